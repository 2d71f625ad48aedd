/*
 * Raises the shared ad limit on Android 8.1 or with system memory below 1024, and never lowers it
 * again.
 */
#include "analytics/TaldoDeviceSettings.h"

#include "ads/AdConstants.h"
#include "platform/Application.h"

void TaldoDeviceSettings::LowDeviceCheck() {
    const bool lowEnd = kh::SystemInfo::operatingSystem().find("Android OS 8.1") != std::string::npos ||
                        kh::SystemInfo::systemMemorySize() < 1024;
    if (lowEnd) AdConstants::limitAds = true;
}
