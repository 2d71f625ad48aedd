#pragma once
// Store pages of other games, on the store host of this build.
#include <string>

namespace promo {

std::string StorePage(const std::string& bundleId);
// Opens the store page of `bundleId` in the system.
void OpenStorePage(const std::string& bundleId);

}  // namespace promo
