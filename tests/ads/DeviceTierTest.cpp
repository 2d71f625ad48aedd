/*
 * Checks how the operating system text and the memory size decide the low-end flag at start, and
 * where those two facts come from. A case goes in as settings, ReadDeviceFacts picks it up,
 * ApplyDeviceFacts puts it on the engine's app, and instantiating the device settings prefab runs
 * the check, which answers through the static AdConstants::limitAds. Settings and flag outlive a
 * test, so both are reset afterwards.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ads/AdConstants.h"
#include "content/AdObjects.h"
#include "platform/DeviceFacts.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"

namespace {

using namespace kh;

struct TierCase {
    const char* name;
    const char* os;
    const char* memoryMb;
    bool raisedBefore;  // the flag as the check finds it
    bool lowEnd;
};

void PrintTo(const TierCase& c, std::ostream* os) { *os << c.name; }

class DeviceTier : public ::testing::TestWithParam<TierCase> {
protected:
    void TearDown() override { Settings::ClearOverrides(); }
};

TEST_P(DeviceTier, TheCheckAtStartRaisesTheLowEndFlagFromTheDeviceFacts) {
    const auto& c = GetParam();
    Settings::Set("device_os", c.os);
    Settings::Set("device_memory_mb", c.memoryMb);
    Engine engine;
    ApplyDeviceFacts(engine.app(), ReadDeviceFacts());
    // Set after the facts and before the prefab: the instantiation runs the check, so this is the
    // last moment to choose the flag it finds.
    AdConstants::limitAds = c.raisedBefore;
    GameObject::Instantiate(content::DeviceSettingsPrefab());
    EXPECT_EQ(AdConstants::limitAds, c.lowEnd);
    AdConstants::limitAds = false;
}

// Memory decides between 1023 and 1024: on Android 9 the first raises the flag, the second does
// not. Version 8.1 raises it even with 4096 MB, while 8.0.0 with 3072 MB leaves it down.
const TierCase kTiers[] = {
    {"Android81At4GB", "Android OS 8.1.0 / API-27 (OPM1.171019.011)", "4096", false, true},
    {"Android9At1024MB", "Android OS 9 / API-28 (PPR1.180610.011)", "1024", false, false},
    {"Android9At1023MB", "Android OS 9 / API-28 (PPR1.180610.011)", "1023", false, true},
    {"Android80At3GB", "Android OS 8.0.0 / API-26 (OPR6.170623.013)", "3072", false, false},
    {"Android81WithoutAPatchNumber", "Android OS 8.1 / API-27", "4096", false, true},
    {"Android81AnywhereInTheText", "Custom ROM on Android OS 8.1.0", "4096", false, true},
    {"LowerCaseIsNotAMatch", "android os 8.1.0", "4096", false, false},
    {"AnotherSystemsOS81IsNotAMatch", "iPhone OS 8.1.2", "4096", false, false},
    // The check only ever raises the flag.
    {"ARaisedFlagStaysOnAHighEndDevice", "Android OS 9 / API-28 (PPR1.180610.011)", "4096", true, true},
    {"ARaisedFlagStaysOnALowEndDevice", "Android OS 9 / API-28 (PPR1.180610.011)", "512", true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeviceTier, ::testing::ValuesIn(kTiers),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DeviceFacts, AreReadFromThisMachineUnlessASettingGivesThem) {
    const auto machine = ReadMachineFacts();
    EXPECT_NE(machine.operatingSystem.find("Linux"), std::string::npos) << machine.operatingSystem;
    EXPECT_GT(machine.systemMemoryMb, 0);
    EXPECT_EQ(ReadDeviceFacts().operatingSystem, machine.operatingSystem);
    // The unit makes the whole value invalid; the read throws instead of taking the leading 512.
    Settings::Set("device_memory_mb", "512MB");
    EXPECT_THROW(ReadDeviceFacts(), std::invalid_argument);
    Settings::ClearOverrides();
}

}  // namespace
