#include "platform/ScreenCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fmt/core.h>
#include <vector>

#include "platform/Application.h"
#include "platform/FileIO.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/Skidmarks.h"

namespace kh {

namespace {

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb kLand{96, 140, 64}, kRoad{150, 120, 80}, kWater{40, 90, 200}, kRock{120, 120, 120}, kPlayer{220, 40, 40},
    kComputer{240, 150, 20}, kOther{200, 200, 200}, kCheckpoint{250, 220, 40}, kTrack{40, 30, 25};

class Picture {
public:
    Picture(int w, int h, Vector3 centre, float metresPerPixel)
        : w_(w), h_(h), centre_(centre), mpp_(metresPerPixel), rgb_(static_cast<std::size_t>(w) * h * 3) {
        for (int i = 0; i < w * h; ++i) std::copy(kLand.begin(), kLand.end(), rgb_.begin() + i * 3);
    }

    Vector3 World(int px, int py) const {
        return {centre_.x + (static_cast<float>(px) + 0.5f - w_ / 2.0f) * mpp_, 0,
                centre_.z + (h_ / 2.0f - static_cast<float>(py) - 0.5f) * mpp_};
    }
    void Pixel(const Vector3& world, int& px, int& py) const {
        px = static_cast<int>(std::floor((world.x - centre_.x) / mpp_ + w_ / 2.0f));
        py = static_cast<int>(std::floor(h_ / 2.0f - (world.z - centre_.z) / mpp_));
    }
    void Set(int px, int py, const Rgb& c) {
        if (px < 0 || py < 0 || px >= w_ || py >= h_) return;
        std::copy(c.begin(), c.end(), rgb_.begin() + (static_cast<std::size_t>(py) * w_ + px) * 3);
    }

    // Fills what `inside` (a world point on the ground) says is covered, within a radius of `at`.
    template <class Inside>
    void Fill(const Vector3& at, float radius, const Rgb& c, Inside inside) {
        int x0, y0, x1, y1;
        Pixel(at - Vector3{radius, 0, -radius}, x0, y0);
        Pixel(at + Vector3{radius, 0, -radius}, x1, y1);
        for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x)
                if (inside(World(x, y))) Set(x, y, c);
    }

    std::vector<std::uint8_t> Png() const;

private:
    int w_, h_;
    Vector3 centre_;
    float mpp_;
    std::vector<std::uint8_t> rgb_;
};

std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xffffffffu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// An RGB PNG whose image data is stored in uncompressed deflate blocks.
std::vector<std::uint8_t> Picture::Png() const {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(h_) * (w_ * 3 + 1));
    for (int y = 0; y < h_; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgb_.begin() + static_cast<std::ptrdiff_t>(y) * w_ * 3,
                   rgb_.begin() + static_cast<std::ptrdiff_t>(y + 1) * w_ * 3);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n)), z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n)), z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    Be32(z, (b << 16) | a);
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w_));
    Be32(ihdr, static_cast<std::uint32_t>(h_));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

// Drawing order: roads under water under rocks under vehicles and checkpoints.
int Layer(const GameObject& o, const Collider& c) {
    if (o.CompareTag("Water")) return c.isTrigger ? 1 : -1;
    if (c.isTrigger) return -1;
    if (o.CompareTag("Land")) return 2;
    return 0;
}

Rgb Colour(const GameObject& o, bool moving) {
    if (o.CompareTag("Water")) return kWater;
    if (o.CompareTag("Land")) return kRock;
    if (o.CompareTag("PlayerCollider") || o.CompareTag("PlayerMain")) return kPlayer;
    if (o.CompareTag("AICarCollider")) return kComputer;
    return moving ? kOther : kRoad;
}

void Draw(Picture& pic) {
    for (int pass = 0; pass <= 3; ++pass) {
        for (const auto& obj : GameObject::All()) {
            if (!obj->activeInHierarchy() || obj->IsDestroying()) continue;
            for (BoxCollider* box : obj->GetComponents<BoxCollider>()) {
                if (!box->enabled) continue;
                const bool moving = box->attachedRigidbody() != nullptr;
                const int layer = moving && !box->isTrigger ? 3 : Layer(*obj, *box);
                if (layer != pass) continue;
                const Transform& t = obj->transform();
                const Vector3 half = box->size * 0.5f;
                const float reach = std::sqrt(half.x * half.x + half.z * half.z) + std::fabs(box->center.x) + std::fabs(box->center.z);
                const float top = t.TransformPoint(box->center).y;
                pic.Fill(t.TransformPoint(box->center), reach, Colour(*obj, moving), [&](Vector3 p) {
                    p.y = top;
                    const Vector3 l = t.InverseTransformPoint(p) - box->center;
                    return std::fabs(l.x) <= half.x && std::fabs(l.z) <= half.z;
                });
            }
            if (pass == 3)
                for (SphereCollider* s : obj->GetComponents<SphereCollider>()) {
                    if (!s->enabled || !s->isTrigger || s->radius < 3) continue;  // armed checkpoints, not coins
                    const Vector3 c = obj->transform().TransformPoint(s->center);
                    pic.Fill(c, s->radius, kCheckpoint, [&](Vector3 p) {
                        const float d = std::hypot(p.x - c.x, p.z - c.z);
                        return d <= s->radius && d >= s->radius - 1;
                    });
                }
        }
        if (pass == 1)
            if (auto* marks = GameObject::FindObjectOfType<Skidmarks>())
                for (const auto& m : marks->marks())
                    if (m.serial) {
                        int x, y;
                        pic.Pixel(m.position, x, y);
                        pic.Set(x, y, kTrack);
                    }
    }
}

}  // namespace

bool ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    superSize = std::max(1, superSize);
    const int w = std::max(1, Screen::width() / kScreenDivisor) * superSize;
    const int h = std::max(1, Screen::height() / kScreenDivisor) * superSize;
    Vector3 centre{};
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) centre = cam->transform().position();
    Picture pic(w, h, centre, kMetresAcross / static_cast<float>(w));
    Draw(pic);
    try {
        const auto png = pic.Png();
        WriteFileAtomic(path, png);
        return true;
    } catch (const std::exception& e) {
        Log::Write(fmt::format("Screenshot not written to {}: {}", path, e.what()));
        return false;
    }
}

}  // namespace kh
