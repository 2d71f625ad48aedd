/*
 * Builds the error text from offset and fault, and keeps the offset for callers.
 */
#include "platform/nrbf/Error.h"

#include <fmt/format.h>

namespace kh::nrbf {

FormatError::FormatError(std::size_t offset, const std::string& what)
    : std::runtime_error(fmt::format("binary stream, offset {}: {}", offset, what)), offset_(offset) {}

}  // namespace kh::nrbf
