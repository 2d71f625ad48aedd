#pragma once
// Decodes an [MS-NRBF] stream into a Document, refusing anything malformed with FormatError.
#include <cstdint>
#include <span>

#include "platform/nrbf/Document.h"

namespace kh::nrbf {

// Reads one stream: header, records up to MessageEnd. Bytes after MessageEnd are ignored,
// as the standard reader leaves them unread. Every id, count and length is checked against
// the bytes that remain; all references must name objects that the stream defines.
Document Read(std::span<const std::uint8_t> bytes);

}  // namespace kh::nrbf
