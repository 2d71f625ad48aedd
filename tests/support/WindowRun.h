#pragma once
// The window under Xvfb with Mesa's software GL, run by the test hook's script: its screenshots
// (the picture, which renderer covers each pixel, and the JSON of what was drawn where), kept in
// front-artefacts/ of the build folder (build/<preset>/front-artefacts), which CI keeps.
#include <gtest/gtest.h>

#include <zlib.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kh::test {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Reads the window's own screenshots: 8-bit RGB, unfiltered rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    explicit Picture(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), {});
        auto u32 = [&](std::size_t at) { return (d[at] << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3]; };
        std::vector<unsigned char> packed;
        for (std::size_t at = 8; at + 8 <= d.size();) {
            const std::size_t n = static_cast<std::size_t>(u32(at));
            const std::string type(d.begin() + static_cast<long>(at) + 4, d.begin() + static_cast<long>(at) + 8);
            if (type == "IHDR") {
                width = u32(at + 8);
                height = u32(at + 12);
            }
            if (type == "IDAT")
                packed.insert(packed.end(), d.begin() + static_cast<long>(at) + 8,
                              d.begin() + static_cast<long>(at + 8 + n));
            at += 12 + n;
        }
        std::vector<unsigned char> raw(static_cast<std::size_t>(width * 3 + 1) * static_cast<std::size_t>(height));
        uLongf size = raw.size();
        if (width <= 0 || uncompress(raw.data(), &size, packed.data(), packed.size()) != Z_OK) {
            width = height = 0;
            return;
        }
        for (int y = 0; y < height; ++y) {
            const auto* row = raw.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width * 3 + 1) + 1;
            rgb.insert(rgb.end(), row, row + static_cast<std::ptrdiff_t>(width) * 3);
        }
    }
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const auto* p =
            rgb.data() +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels of colour `c` within `radius` of (x, y).
    int Near(double x, double y, int radius, Rgb c) const {
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) n += At(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == c;
        return n;
    }
    int InRect(const nlohmann::json& r, Rgb c) const {
        return CountIn(r, [c](Rgb p) { return p == c; });
    }
    // Pixels in the rectangle [x, y, w, h] whose colour `pick` accepts.
    template <class Pick>
    int CountIn(const nlohmann::json& r, Pick pick) const {
        int n = 0;
        const int x0 = static_cast<int>(r[0].get<double>()), y0 = static_cast<int>(r[1].get<double>());
        for (int y = y0; y < y0 + static_cast<int>(r[3].get<double>()); ++y)
            for (int x = x0; x < x0 + static_cast<int>(r[2].get<double>()); ++x) n += pick(At(x, y));
        return n;
    }
};

// The 2D pass's palette (the HUD, its minimap, the widgets, the notice).
constexpr Rgb kTruck{220, 30, 30}, kCargo{250, 200, 90}, kRoad{150, 120, 80}, kArmed{255, 60, 220},
    kText{255, 255, 255}, kNotice{150, 20, 20};

inline bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0;
}

// The command in the window under Xvfb (Mesa's software GL), played by `script`; what it
// printed, and its exit status.
inline std::pair<int, std::string> RunWindow(const std::string& args, const std::string& script,
                                             const std::string& dataDir, const std::string& env = "") {
    // The X11 and GL driver libraries keep allocations that LeakSanitizer reports from unloaded
    // modules; our own code's leaks are found by every other test under the sanitizers.
    // -noreset: a server that resets as the app leaves signals xvfb-run again, and if that lands
    // while it cleans up, it exits 5 and leaves the server running.
    const std::string cmd = env +
                            " LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                            "timeout -k 10 240 xvfb-run -a -s '-screen 0 1280x800x24 -noreset' '" +
                            std::string(KH_KRAVENHOLT_EXE) + "' " + args + " --front window --window-script '" +
                            script + "' --data-dir '" + dataDir + "' 2>&1";
    std::string printed;
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) printed.append(buf.data(), n);
        status = pclose(p);
    }
    return {status, printed};
}

inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

inline nlohmann::json Marks(const fs::path& shot) {
    std::ifstream f(shot.string() + ".json");
    return f ? nlohmann::json::parse(f) : nlohmann::json();
}

// The last widget of that name the shot's JSON lists (the topmost drawn), or null.
inline const nlohmann::json* WidgetIn(const nlohmann::json& marks, const std::string& name) {
    const nlohmann::json* found = nullptr;
    for (const auto& w : marks["widgets"])
        if (w["name"] == name) found = &w;
    return found;
}

// The painter's colours: a button's orange plate, a panel's night blue.
inline bool Orange(Rgb c) { return c.r > 190 && c.g > 90 && c.g < 200 && c.b < 90; }
inline bool NightBlue(Rgb c) { return c.b > c.r + 15 && c.b < 140; }

// A scene's widget names a player could not take for a word ("PlayButton", "Level12").
inline bool CompoundName(const std::string& n) {
    for (std::size_t i = 1; i < n.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(n[i])) || std::isdigit(static_cast<unsigned char>(n[i])))
            return true;
    return false;
}

// The texts a shot shows (not those under an opaque cover).
inline std::vector<std::string> ShownTexts(const nlohmann::json& marks) {
    std::vector<std::string> shown;
    for (const auto& t : marks["texts"])
        if (!t["hidden"].get<bool>()) shown.push_back(t["text"]);
    return shown;
}

inline bool Shows(const nlohmann::json& marks, const std::string& text) {
    for (const auto& s : ShownTexts(marks))
        if (s.find(text) != std::string::npos) return true;
    return false;
}

// Every text the shots show, checked against every compound widget name any of them drew.
inline void ExpectNoWidgetNameDrawn(const std::vector<nlohmann::json>& shots) {
    std::set<std::string> names;
    for (const auto& m : shots)
        for (const auto& w : m["widgets"])
            if (CompoundName(w["name"])) names.insert(w["name"]);
    ASSERT_GT(names.size(), 10U) << "the shots drew the screens' widgets";
    for (const auto& m : shots)
        for (const auto& text : ShownTexts(m))
            for (const auto& name : names)
                EXPECT_EQ(text.find(name), std::string::npos) << m["screen"] << " draws \"" << text << "\"";
}

inline fs::path Artefacts() {
    fs::path out = fs::path(KH_KRAVENHOLT_EXE).parent_path().parent_path() / "front-artefacts";
    fs::create_directories(out);
    return out;
}

// A shot of the scene: the picture, which renderer covers each pixel, and what each renderer is.
struct Shot {
    Picture colour, ids;
    nlohmann::json marks;
    std::unordered_map<int, const nlohmann::json*> byId;  // into `marks`: a shot is never copied
    explicit Shot(const fs::path& p) : colour(p.string()), ids(p.string() + ".ids.png"), marks(Marks(p)) {
        if (marks.contains("renderers"))
            for (const auto& r : marks["renderers"]) byId[r["id"].get<int>()] = &r;
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // The renderer drawn at a pixel, or null for none (the sky).
    const nlohmann::json* At(int x, int y) const {
        const Rgb c = ids.At(x, y);
        const int id = (c.r << 16) | (c.g << 8) | c.b;
        const auto found = id > 0 ? byId.find(id) : byId.end();
        return found == byId.end() ? nullptr : found->second;
    }
    // The pixels whose renderer `pick` accepts: how many, and their middle.
    template <class Pick>
    std::tuple<int, double, double> Where(Pick pick, int y0 = 0, int y1 = -1) const {
        int n = 0;
        double sx = 0, sy = 0;
        for (int y = y0; y < (y1 < 0 ? ids.height : y1); ++y)
            for (int x = 0; x < ids.width; ++x)
                if (const auto* r = At(x, y); r && pick(*r)) ++n, sx += x, sy += y;
        return {n, n ? sx / n : -1, n ? sy / n : -1};
    }
    // The average colour of the pixels whose renderer `pick` accepts.
    template <class Pick>
    std::array<double, 3> Mean(Pick pick) const {
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = 0; y < ids.height; ++y)
            for (int x = 0; x < ids.width; ++x)
                if (const auto* r = At(x, y); r && pick(*r)) {
                    const Rgb c = colour.At(x, y);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                    ++n;
                }
        for (auto& v : sum) v /= std::max(n, 1);
        return sum;
    }
};

}  // namespace kh::test
