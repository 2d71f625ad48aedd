#pragma once
// Bounds-checked little-endian reads over a byte span; every failure is a FormatError.
#include <cstdint>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/nrbf/Error.h"

namespace kh::nrbf {

static_assert(std::endian::native == std::endian::little, "streams are read by memcpy on a little-endian host");

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return pos_; }
    // Raw position for a caller's own tight loop of fixed-size reads; it checks against End()
    // and hands the position back with MoveTo().
    const std::uint8_t* Here() const { return bytes_.data() + pos_; }
    const std::uint8_t* End() const { return bytes_.data() + bytes_.size(); }
    void MoveTo(const std::uint8_t* p) { pos_ = static_cast<std::size_t>(p - bytes_.data()); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    [[noreturn]] void Fail(const std::string& what) const { throw FormatError(pos_, what); }
    [[noreturn]] void FailAt(std::size_t offset, const std::string& what) const { throw FormatError(offset, what); }

    void Need(std::size_t n, const char* what) const {
        if (n > Remaining()) [[unlikely]] FailNeed(n, what);
    }

    std::uint8_t U8() {
        Need(1, "byte");
        return bytes_[pos_++];
    }
    template <typename T>
    T Fixed(const char* what) {
        Need(sizeof(T), what);
        T v;
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));  // the stream is little-endian, like the host
        pos_ += sizeof(T);
        return v;
    }
    std::int32_t I32(const char* what) { return Fixed<std::int32_t>(what); }
    // Copies the next n bytes to `to`.
    void CopyTo(void* to, std::size_t n, const char* what) {
        Need(n, what);
        std::memcpy(to, bytes_.data() + pos_, n);
        pos_ += n;
    }
    void Skip(std::size_t n, const char* what) {
        Need(n, what);
        pos_ += n;
    }

    // A count that must be >= 0 and whose items, each at least `minBytes` long, fit in what remains.
    std::int32_t Count(const char* what, std::size_t minBytes);

    // LengthPrefixedString: 7-bit encoded length (at most 5 bytes), then UTF-8 bytes; the view
    // points into the cursor's bytes.
    std::string_view String(const char* what) {
        // Fast path: a one-byte length (names and short strings) that fits.
        if (pos_ < bytes_.size() && bytes_[pos_] < 0x80 && bytes_[pos_] < bytes_.size() - pos_) [[likely]] {
            const std::size_t length = bytes_[pos_];
            const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_ + 1), length);
            pos_ += 1 + length;
            return s;
        }
        return LongString(what);
    }

    // One UTF-8 encoded character, as Char values are written.
    char32_t Utf8Char();

private:
    [[noreturn]] void FailNeed(std::size_t n, const char* what) const;
    std::string_view LongString(const char* what);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace kh::nrbf
