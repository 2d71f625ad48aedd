#pragma once
// Which addresses the app hands to the system: web pages over `https` and store-app pages
// (`market`). Anything else (files, other apps' schemes, scripts) is refused.
#include <string>
#include <string_view>

namespace kh {

// True for "https://host..." with a host (not only a user part or a port), and "market://..."
// with something after it; no blanks or control characters anywhere.
bool IsOpenableAddress(std::string_view url);

// The address for a log line or a terminal: control characters and bytes that are no UTF-8
// written as \xNN, direction marks and overrides and invisible format characters as \u{NNNN},
// so an address cannot rewrite what is printed around it.
std::string PrintableAddress(std::string_view url);

}  // namespace kh
