#pragma once
// The save file's bytes: the profile as the standard binary formatter lays it out.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/nrbf/Error.h"
#include "state/PlayerDataSerializeable.h"

// Encodes the profile; `libraryName` goes into the library record and both list type names.
// Lists get the capacity that Add would have grown them to, and _version = element count.
std::vector<std::uint8_t> EncodeProfile(const PlayerDataSerializeable& data, const std::string& libraryName);

// Decodes a save file of any library name. Throws kh::nrbf::FormatError on anything that is
// not a PlayerDataSerializeable stream, on a truck or environment object used by two list
// slots, and on a profile that written back would pass the record-file cap. A null list reads
// as an empty one.
PlayerDataSerializeable DecodeProfile(std::span<const std::uint8_t> bytes);
