#pragma once
// The profile as the save file in a test's data folder holds it once the saves made so far
// are written.
#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "state/RecordWriter.h"
#include "support/TempDir.h"

namespace kh::test {

inline PlayerDataSerializeable SavedProfile(const TempDir& dir) {
    kh::state::RecordWriter::WaitForAll();
    return DecodeProfile(ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
}

}  // namespace kh::test
