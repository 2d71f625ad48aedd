/*
 * Checks an address by its scheme and characters before it is opened, and escapes one for the log.
 */
#include "platform/Address.h"

#include <algorithm>
#include <cctype>
#include <fmt/core.h>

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

}  // namespace

bool IsOpenableAddress(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), Unsafe)) return false;
    if (StartsWithScheme(url, "https")) {
        const std::string_view rest = url.substr(8);
        return rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    }
    return StartsWithScheme(url, "market");
}

std::string PrintableAddress(std::string_view url) {
    std::string out;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

}  // namespace kh
