#include "platform/render/TrackMarks.h"

#include <cmath>

#include "platform/vehicle/Skidmarks.h"

namespace kh::render {

namespace {

constexpr float kHalfWidth = 0.22f;  // a tyre's track, half across
constexpr float kLift = 0.03f;       // over the surface, against flicker
constexpr int kPerSlot = 6;

}  // namespace

TrackMarks::~TrackMarks() {
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
    }
}

// Two triangles from the previous mark to this one, across the surface; all at one point
// (nothing drawn) when the mark starts its track or its predecessor was overwritten.
void TrackMarks::Slot(const Skidmarks& marks, std::size_t index, Vertex* out) const {
    const auto& all = marks.marks();
    const Skidmarks::Mark& m = all[index];
    const bool joined = m.serial && m.previous >= 0 && marks.JoinedToPrevious(static_cast<int>(index));
    const Vector3 b = m.position + m.normal * kLift;
    Vector3 a = b;
    if (joined) a = all[static_cast<std::size_t>(m.previous)].position + m.normal * kLift;
    Vector3 side = Vector3::Cross(m.normal, b - a).normalized() * kHalfWidth;
    if (!joined || (b - a).sqrMagnitude() > 4) side = Vector3::zero();  // a jump is no track
    const Vector3 p[4] = {a - side, a + side, b + side, b - side};
    const int order[kPerSlot] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < kPerSlot; ++k) out[k] = {p[order[k]].x, p[order[k]].y, p[order[k]].z, m.normal.x, m.normal.y, m.normal.z};
}

void TrackMarks::Update(const Skidmarks& marks) {
    const std::size_t n = marks.marks().size();
    if (!vao_ || source_ != &marks || slots_ != n) {
        if (!vao_) {
            glGenVertexArrays(1, &vao_);
            glGenBuffers(1, &vbo_);
        }
        staging_.assign(n * kPerSlot, Vertex{});
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(3 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr): GL's buffer offset
        glBindVertexArray(0);
        source_ = &marks;
        slots_ = n;
        seen_ = 0;
    }
    if (marks.added() == seen_) return;
    // The slots written since: those whose mark is newer than the last look.
    std::size_t lo = n, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& m = marks.marks()[i];
        if (m.serial <= seen_) continue;
        Slot(marks, i, &staging_[i * kPerSlot]);
        lo = std::min(lo, i);
        hi = std::max(hi, i + 1);
    }
    seen_ = marks.added();
    if (lo >= hi) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(lo * kPerSlot * sizeof(Vertex)),
                    static_cast<GLsizeiptr>((hi - lo) * kPerSlot * sizeof(Vertex)), &staging_[lo * kPerSlot]);
}

void TrackMarks::Draw() const {
    if (!vao_ || !slots_) return;
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(slots_ * kPerSlot));
}

}  // namespace kh::render
