#pragma once
// The front ends draw ASCII only (our bitmap font, terminals without a UTF-8 locale): each
// character beyond it, such as the titles' middle dot, becomes a dash.
#include <algorithm>
#include <string>
#include <vector>

namespace kh::app {

inline std::string AsciiText(const std::string& s) {
    std::string out;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) out += ch;
        else if (b >= 0xc0) out += '-';  // the lead byte; continuation bytes are dropped
    }
    return out;
}

// `s` in lines of at most `width` characters, broken after a space where there is one.
inline std::vector<std::string> WrapText(const std::string& s, std::size_t width) {
    std::vector<std::string> lines;
    if (width == 0) return lines;
    for (std::size_t at = 0; at < s.size();) {
        std::size_t end = std::min(s.size(), at + width);
        if (end < s.size())
            if (const std::size_t space = s.rfind(' ', end); space != std::string::npos && space > at) end = space + 1;
        lines.push_back(s.substr(at, end - at));
        at = end;
    }
    return lines;
}

}  // namespace kh::app
