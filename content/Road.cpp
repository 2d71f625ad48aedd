#include "content/Road.h"

#include <algorithm>
#include <cmath>

namespace kh::content {

namespace {

constexpr float kSampleStep = 3;       // metres between cross-sections
constexpr float kCornerOff = 3;        // how far a rounded corner may pass from its way point
constexpr float kMinRadius = 10, kMaxRadius = 40;
constexpr float kCurveBank = 0.05f;    // banking into a curve, rise per metre
constexpr float kMaxBank = 0.07f;
constexpr float kShoulderFall = 1.0f / 3;  // a shoulder drops a metre every three across
constexpr float kShoulderUnder = 0.4f;     // and ends this far under the ground
constexpr float kShoulderMax = 12;         // metres out from the edge at most
constexpr float kSmoothing = 6;            // metres either way the surface's height is eased over

struct Flat {
    float x, z;
};
Flat operator-(Flat a, Flat b) { return {a.x - b.x, a.z - b.z}; }
Flat operator+(Flat a, Flat b) { return {a.x + b.x, a.z + b.z}; }
Flat operator*(Flat a, float k) { return {a.x * k, a.z * k}; }
float Length(Flat a) { return std::sqrt(a.x * a.x + a.z * a.z); }
Flat Unit(Flat a) {
    const float l = Length(a);
    return l > 0 ? a * (1 / l) : Flat{0, 1};
}
Flat Right(Flat d) { return {d.z, -d.x}; }  // +z ahead: +x to the right
float Dot(Flat a, Flat b) { return a.x * b.x + a.z * b.z; }
// `v` turned towards its right by `angle` radians.
Flat Turn(Flat v, float angle) { return v * std::cos(angle) + Right(v) * std::sin(angle); }

void Straight(std::vector<Flat>& line, Flat from, Flat to) {
    if (Length(to - from) < 0.01f) return;
    const int n = std::max(1, static_cast<int>(std::ceil(Length(to - from) / kSampleStep)));
    for (int k = line.empty() ? 0 : 1; k <= n; ++k) line.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(n)));
}

// The middle line: straight between the corners, each corner an arc that passes within
// kCornerOff of its point where the road's width allows.
std::vector<Flat> MiddleLine(std::vector<Flat> p, bool loop) {
    std::vector<Flat> line;
    const std::size_t n = p.size();
    // Where each corner's arc starts and ends, and how it turns.
    struct Corner {
        Flat in, out, centre;
        float turn = 0, radius = 0;
    };
    std::vector<Corner> corners(n);
    for (std::size_t i = 0; i < n; ++i) {
        Corner& c = corners[i];
        c.in = c.out = p[i];
        if (!loop && (i == 0 || i + 1 == n)) continue;
        const Flat prev = p[(i + n - 1) % n], next = p[(i + 1) % n];
        const Flat a = Unit(p[i] - prev), b = Unit(next - p[i]);
        const float angle = std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f));
        if (angle < 0.01f) continue;
        const float half = angle / 2;
        float radius = std::clamp(kCornerOff / (1 / std::cos(half) - 1), kMinRadius, kMaxRadius);
        const float room = 0.45f * std::min(Length(p[i] - prev), Length(next - p[i]));
        radius = std::min(radius, room / std::tan(half));
        const float reach = radius * std::tan(half);
        const float side = Dot(b, Right(a)) > 0 ? 1.0f : -1.0f;  // 1: turning right
        c.in = p[i] - a * reach;
        c.out = p[i] + b * reach;
        c.centre = c.in + Right(a) * (side * radius);
        c.turn = side * angle;
        c.radius = radius;
    }
    const std::size_t last = loop ? n : n - 1;
    for (std::size_t i = 0; i < last; ++i) {
        const Corner& c = corners[i];
        if (c.turn != 0) {
            const int steps = std::max(2, static_cast<int>(std::ceil(c.radius * std::fabs(c.turn) / kSampleStep)));
            const Flat spoke = c.in - c.centre;
            for (int k = line.empty() ? 0 : 1; k <= steps; ++k)
                line.push_back(c.centre + Turn(spoke, c.turn * static_cast<float>(k) / static_cast<float>(steps)));
        } else if (line.empty()) {
            line.push_back(c.out);
        }
        Straight(line, c.out, corners[(i + 1) % n].in);
    }
    if (loop) line.pop_back();  // back where it began
    return line;
}

// Each value raised to the most within `reach` samples either way, then averaged over as many:
// no lower than before anywhere (every average takes in maxima that include its own value),
// and free of the steps a surface laid on each sample alone would have.
std::vector<float> EaseAbove(const std::vector<float>& v, int reach, bool loop) {
    const int n = static_cast<int>(v.size());
    auto at = [&](const std::vector<float>& a, int i) {
        if (loop) return a[static_cast<std::size_t>(((i % n) + n) % n)];
        return a[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    std::vector<float> high(v.size()), out(v.size());
    for (int i = 0; i < n; ++i) {
        float m = v[static_cast<std::size_t>(i)];
        for (int k = -reach; k <= reach; ++k) m = std::max(m, at(v, i + k));
        high[static_cast<std::size_t>(i)] = m;
    }
    for (int i = 0; i < n; ++i) {
        float sum = 0;
        for (int k = -reach; k <= reach; ++k) sum += at(high, i + k);
        out[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * reach + 1);
    }
    return out;
}

}  // namespace

RoadDesign LayRoad(const std::vector<Vector3>& points, bool loop, const TerrainDesign& terrain, float before,
                   float after) {
    RoadDesign road;
    road.loop = loop;
    std::vector<Flat> p;
    for (const Vector3& v : points)
        if (p.empty() || Length(Flat{v.x, v.z} - p.back()) > 0.01f) p.push_back({v.x, v.z});
    if (p.size() < 2) return road;
    if (!loop) {
        std::vector<Flat> reaching;
        reaching.reserve(p.size() + 2);
        reaching.push_back(p[0] - Unit(p[1] - p[0]) * before);
        reaching.insert(reaching.end(), p.begin(), p.end());
        const std::size_t n = p.size();
        reaching.push_back(p[n - 1] + Unit(p[n - 1] - p[n - 2]) * after);
        p = std::move(reaching);
    }
    const std::vector<Flat> line = MiddleLine(p, loop);
    const int n = static_cast<int>(line.size());
    const float half = road.width / 2;
    auto ground = [&](Flat f) { return terrain.HeightAt(f.x, f.z); };
    std::vector<Flat> ahead(line.size());
    std::vector<float> bank(line.size()), need(line.size());
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Flat prev = line[static_cast<std::size_t>(loop ? (i + n - 1) % n : std::max(i - 1, 0))];
        const Flat next = line[static_cast<std::size_t>(loop ? (i + 1) % n : std::min(i + 1, n - 1))];
        ahead[k] = Unit(next - prev);
        const Flat r = Right(ahead[k]);
        // With the ground across, and into a curve (towards the side it turns to).
        const float across = (ground(line[k] + r * half) - ground(line[k] - r * half)) / road.width;
        const Flat in = Unit(line[k] - prev), out = Unit(next - line[k]);
        const float turning = Dot(out, Right(in));
        const float curve = std::fabs(turning) > 0.01f ? (turning > 0 ? -kCurveBank : kCurveBank) : 0;
        bank[k] = std::clamp(across + curve, -kMaxBank, kMaxBank);
    }
    bank = [&] {  // eased in and out over a few sections
        std::vector<float> eased(bank.size());
        for (int i = 0; i < n; ++i) {
            float sum = 0;
            for (int k = -2; k <= 2; ++k)
                sum += bank[static_cast<std::size_t>(loop ? ((i + k) % n + n) % n : std::clamp(i + k, 0, n - 1))];
            eased[static_cast<std::size_t>(i)] = sum / 5;
        }
        return eased;
    }();
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Flat r = Right(ahead[k]);
        float top = -1e30f;
        for (int s = -4; s <= 4; ++s) {
            const float u = (half + 0.5f) * static_cast<float>(s) / 4;
            top = std::max(top, ground(line[k] + r * u) - bank[k] * u);
        }
        need[k] = top + kRoadTop;
    }
    const std::vector<float> height = EaseAbove(need, static_cast<int>(std::ceil(kSmoothing / kSampleStep)), loop);
    road.sections.reserve(line.size());
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        RoadSection s;
        const Flat r = Right(ahead[k]);
        s.centre = {line[k].x, height[k], line[k].z};
        s.right = {r.x, 0, r.z};
        s.bank = bank[k];
        for (float side : {-1.0f, 1.0f}) {
            const float edge = height[k] + bank[k] * half * side;
            float reach = half + kShoulderMax, low = ground(line[k] + r * (side * reach)) - kShoulderUnder;
            for (float out = 0.5f; out <= kShoulderMax; out += 0.5f) {
                const float y = edge - out * kShoulderFall;
                if (y <= ground(line[k] + r * (side * (half + out))) - kShoulderUnder) {
                    reach = half + out;
                    low = y;
                    break;
                }
            }
            (side < 0 ? s.leftReach : s.rightReach) = reach;
            (side < 0 ? s.leftLow : s.rightLow) = low;
        }
        road.sections.push_back(s);
    }
    return road;
}

// The surface height at (x, z) over the stretch from section i to the next, if it lies on it.
bool RoadDesign::OnStretch(std::size_t i, float x, float z, float& height) const {
    const std::size_t n = sections.size();
    const RoadSection& a = sections[i];
    const RoadSection& b = sections[(i + 1) % n];
    const float dx = b.centre.x - a.centre.x, dz = b.centre.z - a.centre.z, len2 = dx * dx + dz * dz;
    if (len2 <= 0) return false;
    // A little past either end too: on the outside of a curve, a point may lie beyond both of
    // its neighbouring stretches' ends.
    const float t = ((x - a.centre.x) * dx + (z - a.centre.z) * dz) / len2;
    if (t < -0.25f || t > 1.25f) return false;
    const float cx = a.centre.x + dx * t, cz = a.centre.z + dz * t;
    const float rx = a.right.x + (b.right.x - a.right.x) * t, rz = a.right.z + (b.right.z - a.right.z) * t;
    const float u = (x - cx) * rx + (z - cz) * rz;
    if (std::fabs(u) > width / 2) return false;
    height = a.centre.y + (b.centre.y - a.centre.y) * t + (a.bank + (b.bank - a.bank) * t) * u;
    return true;
}

std::size_t RoadDesign::Stretches() const {
    const std::size_t n = sections.size();
    return loop ? n : (n > 0 ? n - 1 : 0);
}

bool RoadDesign::SurfaceAt(float x, float z, float& height) const {
    bool found = false;
    for (std::size_t i = 0; i < Stretches(); ++i)
        if (float h = 0; OnStretch(i, x, z, h) && (!found || h > height)) height = h, found = true;
    return found;
}

bool RoadDesign::SurfaceNear(float x, float z, RoadHint& hint, float& height) const {
    const std::size_t pairs = Stretches();
    if (pairs == 0) return false;
    if (hint.clear > 0) {
        const float dx = x - hint.x, dz = z - hint.z;
        if (dx * dx + dz * dz < hint.clear * hint.clear) return false;
        hint.clear = 0;
    }
    // A few stretches either way of the last one found, then the whole road once the point has
    // left them (a car that came off the road, or first asks).
    constexpr std::size_t kReach = 4;
    if (hint.stretch < pairs)
        for (std::size_t k = 0; k <= 2 * kReach; ++k) {
            const std::size_t i = hint.stretch + pairs + k - kReach;
            if (!loop && (i < pairs || i >= 2 * pairs)) continue;
            if (OnStretch(i % pairs, x, z, height)) {
                hint.stretch = i % pairs;
                return true;
            }
        }
    const std::size_t nearest = Nearest(x, z);
    hint.stretch = std::min(nearest, pairs - 1);
    if (SurfaceAt(x, z, height)) return true;
    // Off the road: every point of its surface lies within half its width and a few metres of a
    // section's middle, so none is nearer than this to (x, z).
    const float dx = sections[nearest].centre.x - x, dz = sections[nearest].centre.z - z;
    hint.x = x;
    hint.z = z;
    hint.clear = std::sqrt(dx * dx + dz * dz) - width / 2 - 2 * kSampleStep;
    return false;
}

std::size_t RoadDesign::Nearest(float x, float z) const {
    std::size_t best = 0;
    float bestD = 1e30f;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const float dx = sections[i].centre.x - x, dz = sections[i].centre.z - z, d = dx * dx + dz * dz;
        if (d < bestD) bestD = d, best = i;
    }
    return best;
}

float RoadDesign::GradeAt(float x, float z, float span) const {
    if (sections.size() < 2) return 0;
    const std::size_t i = Nearest(x, z);
    const int reach = std::max(1, static_cast<int>(std::round(span / 2 / kSampleStep)));
    const int n = static_cast<int>(sections.size());
    auto at = [&](int k) -> const RoadSection& {
        return sections[static_cast<std::size_t>(loop ? ((k % n) + n) % n : std::clamp(k, 0, n - 1))];
    };
    const RoadSection& a = at(static_cast<int>(i) - reach);
    const RoadSection& b = at(static_cast<int>(i) + reach);
    const float run = std::sqrt((b.centre.x - a.centre.x) * (b.centre.x - a.centre.x) +
                                (b.centre.z - a.centre.z) * (b.centre.z - a.centre.z));
    return run > 0 ? (b.centre.y - a.centre.y) / run : 0;
}

}  // namespace kh::content
