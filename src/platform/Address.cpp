#include "platform/Address.h"

#include <fmt/core.h>
#include <algorithm>
#include <cctype>
#include <cstdint>

namespace kh {

namespace {

bool Unsafe(char c) {
    // Through a signed char, bytes of 0x80 and up would be negative and count as unsafe; they pass
    // here.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

// Scheme names compare without regard to case.
bool StartsWithScheme(std::string_view url, std::string_view scheme) {
    // The strict bound leaves at least one character after "://", so front() below has something
    // to read.
    if (url.size() <= scheme.size() + 3) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return url.substr(scheme.size(), 3) == "://";
}

// The host of what follows "scheme://": the authority without its user part and its port.
std::string_view Host(std::string_view rest) {
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);  // an IPv6 literal
    return authority.substr(0, authority.find(':'));
}

// One UTF-8 sequence at the front of `s`: its code point and length, or length 0 when the
// bytes are no valid sequence.
std::pair<std::uint32_t, std::size_t> Decode(std::string_view s) {
    const auto b = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return {lead, 1};
    const std::size_t n = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (n == 0 || lead > 0xf4 || s.size() < n) return {0, 0};
    std::uint32_t cp = lead & (0x3f >> (n - 1));
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b(i) & 0x3f);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {0, 0};
    return {cp, n};
}

// Characters that steer a terminal or the direction of the text around them, or hide.
bool Steering(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x061c || (cp >= 0x200b && cp <= 0x200f) ||
           (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xfeff;
}

}  // namespace

bool IsOpenableAddress(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), Unsafe)) return false;
    if (StartsWithScheme(url, "https")) return !Host(url.substr(8)).empty();
    return StartsWithScheme(url, "market");
}

std::string PrintableAddress(std::string_view url) {
    std::string out;
    while (!url.empty()) {
        const auto [cp, n] = Decode(url);
        if (n == 0) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(url.front()));
            url.remove_prefix(1);
            continue;
        }
        if (cp < 0x80 && Steering(cp))
            out += fmt::format("\\x{:02x}", cp);
        else if (Steering(cp))
            out += fmt::format("\\u{{{:04x}}}", cp);
        else
            out.append(url.substr(0, n));
        url.remove_prefix(n);
    }
    return out;
}

}  // namespace kh
