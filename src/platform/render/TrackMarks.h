#pragma once
// The skid-mark manager's tyre tracks on the GPU: one quad slot per mark of its ring, from the
// mark before it on its track to it (empty when it is joined to none). Only the slots of marks
// added since the last look are written again, into a buffer made once for the whole ring.
#include <cstdint>
#include <epoxy/gl.h>
#include <vector>

#include "platform/render/Geometry.h"

namespace kh {
class Skidmarks;
}

namespace kh::render {

class TrackMarks {
public:
    TrackMarks() = default;
    ~TrackMarks();
    TrackMarks(const TrackMarks&) = delete;
    TrackMarks& operator=(const TrackMarks&) = delete;

    // Brings the slots up to the manager's marks (a new manager starts them all again).
    void Update(const Skidmarks& marks);
    void Draw() const;

private:
    void Slot(const Skidmarks& marks, std::size_t index, Vertex* out) const;
    const Skidmarks* source_ = nullptr;
    std::uint64_t seen_ = 0;  // the serial of the newest mark written
    std::vector<Vertex> staging_;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t slots_ = 0;
};

}  // namespace kh::render
