// The test hook's screenshots: the picture as shown (PNG), which renderer covers each pixel
// (a second PNG, "<shot>.ids.png", each renderer's id as its colour) and a JSON of what was
// drawn where: the widgets with their states, every text drawn, pictures that had no art, the
// focus, the minimap's marks, the camera, and the renderers by id.
#include <fmt/core.h>
#include <fstream>

#include "WindowImpl.h"
#include "platform/GameObject.h"
#include "platform/PngFile.h"

namespace kh::app {

namespace {

// Rows top first, as the PNG writer takes them.
std::vector<std::uint8_t> ReadBack(int width, int height) {
    // Three bytes a pixel with no gap between rows; the pack alignment and the flip below both
    // count on that layout.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3), rgb(rows.size());
    // GL pads each row to a multiple of 4 bytes by default: a picture 5 wide has rows of 15 bytes,
    // which would be stored as 16 and run past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t line = static_cast<std::size_t>(width) * 3;
    // GL hands back the bottom row first, so output row 0 is copied from row height - 1, and the
    // last from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - y) * line, line, rgb.data() + static_cast<std::size_t>(y) * line);
    return rgb;
}

// Climbs the parents to the topmost transform; an object without a parent gives its own name.
std::string RootName(const GameObject& o) {
    const Transform* t = &o.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().name;
}

nlohmann::ordered_json Renderers(const render::DrawList& list) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    auto add = [&](const render::DrawItem& item) {
        const GameObject& o = item.renderer->gameObject();
        all.push_back({{"id", item.id},
                       {"name", o.name},
                       {"root", RootName(o)},
                       {"material", item.renderer->material.name},
                       {"opacity", item.renderer->material.colour.a},
                       {"layer", o.layer},
                       {"distance", item.distance}});
    };
    // Solid items come before translucent ones, so an entry is to be looked up by its "id", not by
    // its place in the array.
    for (const auto& item : list.solid()) add(item);
    for (const auto& item : list.translucent()) add(item);
    return all;
}

// A world point on the screen, or null when it is behind the camera.
nlohmann::ordered_json Projected(const render::CameraView& v, float x, float y, float z, int width, int height) {
    const glm::vec4 clip = v.viewProjection * glm::vec4(x, y, z, 1);
    // Stops before the division by w, which would blow up near zero and mirror points with a
    // negative w.
    if (clip.w <= 0.01f) return nullptr;
    // Clip space runs -1 to 1 with y up, pixels from the top left with y down: at 1280 by 720, x/w
    // = 0.5 and y/w = 0.5 give (960, 180).
    return {(clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(height)};
}

nlohmann::ordered_json Box(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

nlohmann::ordered_json Widgets(const render::CanvasPass& c) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& d : c.widgets()) {
        nlohmann::ordered_json j{{"name", d.object->name},
                                 {"kind", render::KindName(d.kind)},
                                 {"rect", Box(d.rect)},
                                 {"visible", Box(d.visible)},
                                 {"reachable", d.reachable}};
        // A state is written only when it holds, so a missing key means false.
        for (auto [flag, key] :
             {std::pair{d.pressed, "pressed"}, {d.disabled, "disabled"}, {d.focused, "focused"}, {d.chosen, "chosen"}})
            if (flag) j[key] = true;
        if (d.kind == render::WidgetKind::Toggle) j["on"] = d.on;
        if (d.kind == render::WidgetKind::Slider || d.kind == render::WidgetKind::Image) j["value"] = d.value;
        if (d.kind == render::WidgetKind::Slider) j["handle"] = {d.grab.x, d.grab.y};
        all.push_back(std::move(j));
    }
    return all;
}

nlohmann::ordered_json Texts(const render::CanvasPass& c) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& t : c.texts())
        all.push_back({{"text", t.text->text},
                       {"widget", t.text->gameObject().name},
                       {"ink", Box(t.ink)},
                       {"box", Box(t.box)},
                       {"clip", Box(t.clip)},
                       {"hidden", t.hidden}});
    return all;
}

}  // namespace

// Runs while the frame is still in the back buffer, and after the drawing that fills the marks.
void WindowFront::TakeShot(const ViewModel& m, int width, int height) {
    Impl& w = *impl_;
    // Read before DrawIds, so nothing that pass draws can get into the picture.
    const std::vector<std::uint8_t> rgb = ReadBack(width, height);
    std::vector<std::uint8_t> ids;
    if (w.sceneDrawn) w.scene->DrawIds(width, height, ids);
    // Without a scene, ids stays empty and the second PNG is skipped.
    if (!WritePng(w.shot, width, height, rgb) || (w.sceneDrawn && !WritePng(w.shot + ".ids.png", width, height, ids))) {
        fmt::print(stderr, "window: the screenshot {} failed\n", w.shot);
        // Cleared on failure too: RunScript runs no further line while a shot is pending.
        w.shot.clear();
        return;
    }
    nlohmann::ordered_json j = w.marks;
    j["screen"] = m.screen.Title();
    j["overlay"] = OverlayName(m.overlay);
    j["size"] = {width, height};
    j["speedKmh"] = m.hud.speedKmh;
    j["widgets"] = Widgets(*w.canvas);
    j["texts"] = Texts(*w.canvas);
    j["missingPictures"] = nlohmann::ordered_json::array();
    for (const auto& s : w.canvas->missingPictures()) j["missingPictures"].push_back(std::string(s));
    // Null unless the focus is being shown; a press of the mouse or a finger that takes the
    // widgets' pointer turns it off.
    j["focus"] = w.showFocus && w.focus ? nlohmann::ordered_json(w.focus->name) : nlohmann::ordered_json();
    if (w.sceneDrawn) {
        const render::CameraView& v = w.scene->list().view();
        j["camera"] = {{"name", v.camera->gameObject().name}, {"eye", {v.eye.x, v.eye.y, v.eye.z}}, {"forward", {v.forward.x, v.forward.y, v.forward.z}}};
        j["renderers"] = Renderers(w.scene->list());
        // If several checkpoints are armed the last one stands, and one behind the camera gives
        // null.
        for (const auto& cp : m.driving.checkpoints)
            if (cp.armed) j["armedCheckpoint"] = Projected(v, cp.x, 1.5f, cp.z, width, height);
    }
    std::ofstream(w.shot + ".json") << j.dump(1) << "\n";
    w.shot.clear();
}

}  // namespace kh::app
