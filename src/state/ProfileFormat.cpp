#include "state/ProfileFormat.h"

#include "platform/nrbf/RecordReader.h"
#include "platform/nrbf/RecordWriter.h"
#include "state/RecordFile.h"

std::vector<std::uint8_t> EncodeProfile(const PlayerDataSerializeable& d, const std::string& libraryName) {
    return kh::nrbf::WriteRecord(d, libraryName);
}

PlayerDataSerializeable DecodeProfile(std::span<const std::uint8_t> bytes) {
    std::string_view library;
    PlayerDataSerializeable p = kh::nrbf::ReadRecord<PlayerDataSerializeable>(bytes, &library);
    // What loads must save again: a file the reader would refuse next time loses the profile.
    if (!kh::nrbf::FitsWhenWritten(p, library, bytes.size(), kh::state::kMaxRecordFileBytes))
        throw kh::nrbf::FormatError(0, "the profile would not fit in a save file once written back");
    return p;
}
