#pragma once
// The one error type of the stream reader and of the record decoders built on it.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kh::nrbf {

// A stream that is not what it claims to be; the message names the byte offset and the fault.
class FormatError : public std::runtime_error {
public:
    FormatError(std::size_t offset, const std::string& what);
    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

}  // namespace kh::nrbf
