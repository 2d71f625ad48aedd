/*
 * Builds a store address from the store_host setting and the bundle id, then hands it to the
 * system.
 */
#include "promo/StorePage.h"

#include "platform/Application.h"
#include "platform/Settings.h"
#include "state/MConstants.h"

namespace promo {

std::string StorePage(const std::string& bundleId) { return MConstants::StorePage(kh::Settings::Get("store_host"), bundleId); }

void OpenStorePage(const std::string& bundleId) { kh::Application::OpenURL(StorePage(bundleId)); }

}  // namespace promo
