// libFuzzer target: the replay reader on arbitrary bytes. Each input is read twice: as it is,
// and with its checksum made right, so that mutations reach every part behind it. A refusal
// (ReplayError) is expected; anything else (crash, sanitizer report, another exception, a
// replay read that does not write back to the same bytes) is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "replay/ReplayFile.h"

namespace {

using namespace kh::app::replay;

void Read(const std::vector<std::uint8_t>& bytes) {
    try {
        const Replay r = DecodeReplay(bytes);
        // What reads must be what its writer lays out: a reader that let anything else by
        // would play a replay no game wrote.
        if (EncodeReplay(r) != bytes) std::abort();
        FrameReader frames(r.frames);
        FrameInput in;
        std::uint32_t run = 0;
        std::vector<Event> events;
        while (frames.Next(in, run, events)) {
        }
    } catch (const ReplayError&) {
    }
}

// The checksum the file ends with, made right for what comes before it.
void MendChecksum(std::vector<std::uint8_t>& b) {
    if (b.size() < 8) return;
    const std::uint64_t h = Checksum({b.data(), b.size() - 8});
    for (int i = 0; i < 8; ++i) b[b.size() - 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    Read(bytes);
    MendChecksum(bytes);
    Read(bytes);
    return 0;
}
