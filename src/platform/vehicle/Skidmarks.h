#pragma once
// The car package's skid-mark manager, one per scene: tyre marks kept as data (a fixed ring
// of marks, each joined to the mark before it on its track) for whatever draws them.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Script.h"

namespace kh {

class Skidmarks : public Script {
public:
    struct Mark {
        Vector3 position;
        Vector3 normal;
        float intensity = 0;
        int previous = -1;           // the mark before this one on its track, or -1
        std::uint64_t serial = 0;    // 0 for a slot never used
        std::uint64_t previousSerial = 0;
    };

    explicit Skidmarks(std::size_t capacity = 4096) : marks_(capacity) {}

    // Adds a mark joined to the mark `lastIndex` (−1 starts a new track); answers its index,
    // or −1 when it adds nothing (no strength, or no surface under the wheel: a zero normal).
    // The oldest marks are overwritten when full.
    int AddSkidMark(const Vector3& position, const Vector3& normal, float intensity, int lastIndex);

    // The marks in their slots; a slot's serial is 0 until first used.
    const std::vector<Mark>& marks() const { return marks_; }
    // The mark joined before `index` still holds that mark (it was not overwritten since).
    bool JoinedToPrevious(int index) const;
    std::uint64_t added() const { return serial_; }

private:
    std::vector<Mark> marks_;
    std::size_t next_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace kh
