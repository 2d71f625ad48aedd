/*
 * Decodes counts, length-prefixed strings and UTF-8 characters from a byte stream. Lengths are
 * checked against the bytes that remain before they are used, and errors found in a decoded value
 * are reported at the offset where it began.
 */
#include "platform/nrbf/Cursor.h"

#include <fmt/format.h>

namespace kh::nrbf {

void Cursor::FailNeed(std::size_t n, const char* what) const {
    Fail(fmt::format("{} needs {} bytes but only {} remain", what, n, Remaining()));
}

std::int32_t Cursor::Count(const char* what, std::size_t minBytes) {
    const std::size_t at = pos_;
    const std::int32_t n = I32(what);
    if (n < 0) FailAt(at, fmt::format("{} is negative ({})", what, n));
    // Dividing avoids an overflowing product: with 19 bytes left and 2 per item, 19 / 2 allows 9,
    // so a count of 10 is refused.
    if (minBytes > 0 && static_cast<std::size_t>(n) > Remaining() / minBytes)
        FailAt(at, fmt::format("{} {} is larger than the {} bytes that remain allow", what, n, Remaining()));
    return n;
}

std::string_view Cursor::LongString(const char* what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    // At most 5 bytes: a fifth byte with more than 3 bits (or a continuation) is refused.
    for (int i = 0;; ++i) {
        const std::uint8_t b = U8();
        // Seven bits per byte, lowest first: AC 02 gives 44 + (2 << 7) = 300.
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if (i == 4 && (b & 0xF8) != 0) FailAt(at, fmt::format("{}: length does not fit in 31 bits", what));
        if ((b & 0x80) == 0) break;
    }
    if (length > Remaining())
        FailAt(at, fmt::format("{}: length {} is larger than the {} bytes that remain", what, length, Remaining()));
    // A view into the input, not a copy, so it is valid only while those bytes are.
    const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
}

char32_t Cursor::Utf8Char() {
    const std::size_t at = pos_;
    const std::uint8_t b0 = U8();
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) return b0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; c = b0 & 0x07; }
    else FailAt(at, "Char value is not UTF-8");
    for (int i = 0; i < extra; ++i) {
        const std::uint8_t b = U8();
        if ((b & 0xC0) != 0x80) FailAt(at, "Char value is not UTF-8");
        // E2 82 AC goes from 2 to 0x82 to 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

}  // namespace kh::nrbf
