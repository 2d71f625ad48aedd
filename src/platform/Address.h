#pragma once
// Which addresses the app hands to the system: web pages over `https` and store-app pages
// (`market`). Anything else (files, other apps' schemes, scripts) is refused.
#include <string>
#include <string_view>

namespace kh {

// True for "https://host..." with a host, and "market://..." with something after it; no
// blanks or control characters anywhere.
bool IsOpenableAddress(std::string_view url);

// The address with control characters written as \xNN, for a log line.
std::string PrintableAddress(std::string_view url);

}  // namespace kh
