#include "platform/vehicle/Skidmarks.h"

#include <algorithm>

namespace kh {

int Skidmarks::AddSkidMark(const Vector3& position, const Vector3& normal, float intensity, int lastIndex) {
    // A wheel in the air reports no surface (a zero normal): no mark, and the track breaks there.
    if (!(intensity > 0) || marks_.empty() || normal.sqrMagnitude() < 1e-6f) return -1;
    const int index = static_cast<int>(next_);
    Mark& m = marks_[next_];
    const bool joined = lastIndex >= 0 && static_cast<std::size_t>(lastIndex) < marks_.size() && lastIndex != index;
    m.previousSerial = joined ? marks_[static_cast<std::size_t>(lastIndex)].serial : 0;
    m.previous = joined && m.previousSerial != 0 ? lastIndex : -1;
    m.position = position;
    m.normal = normal;
    m.intensity = std::min(intensity, 1.0f);
    m.serial = ++serial_;
    if (++next_ == marks_.size()) next_ = 0;  // round the ring
    return index;
}

bool Skidmarks::JoinedToPrevious(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= marks_.size()) return false;
    const Mark& m = marks_[static_cast<std::size_t>(index)];
    return m.previous >= 0 && marks_[static_cast<std::size_t>(m.previous)].serial == m.previousSerial;
}

}  // namespace kh
