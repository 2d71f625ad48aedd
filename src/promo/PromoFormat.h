#pragma once
// The promo file's bytes: the promo record as the standard binary formatter lays it out.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/nrbf/Error.h"
#include "promo/PromoDataSrialized.h"

// Encodes the record; equal links are written once and referenced after that.
std::vector<std::uint8_t> EncodePromo(const PromoDataSrialized& data, const std::string& libraryName);

// Decodes a promo file of any library name; throws kh::nrbf::FormatError on anything that is
// not a PromoDataSrialized stream, on an entry object used by two list slots and on a record
// that written back would pass the record-file cap. A null list reads as an empty one.
PromoDataSrialized DecodePromo(std::span<const std::uint8_t> bytes);
