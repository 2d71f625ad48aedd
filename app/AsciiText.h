#pragma once
// The front ends draw ASCII only (our bitmap font, terminals without a UTF-8 locale): each
// character beyond it, such as the titles' middle dot, becomes a dash.
#include <string>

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

}  // namespace kh::app
