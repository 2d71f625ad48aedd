/*
 * Starts the profile owner in an empty temporary folder and compares its first-run profile, field
 * by field, with a table of expected values. Each row holds a value and a function that reads the
 * same field from a profile, so one table checks both the live profile and the one read back from
 * disk. The values are compared as JSON, which lets numbers, flags and whole lists share one loop.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/ContentDir.h"
#include "content/Owners.h"
#include "platform/Engine.h"
#include "state/PlayerDataController.h"
#include "support/SavedProfile.h"
#include "support/TempDir.h"

namespace {

using json = nlohmann::json;
using Profile = PlayerDataSerializeable;

// Fractions as the profile keeps them (32-bit floats), so 0.45 in the file meets 0.45f.
json AsStored(json j) {
    // Narrowing to float and widening again turns 0.45 into about 0.449999988, the value a float
    // member gives when it becomes JSON. Integers are not number_float and pass through unchanged.
    if (j.is_number_float()) return static_cast<double>(static_cast<float>(j.get<double>()));
    // Structured means array or object; iterating an object visits its values, so the keys stay
    // and nested fractions are narrowed too.
    if (j.is_structured())
        for (auto& item : j) item = AsStored(item);
    return j;
}

// Cars are compared as whole objects, so a key added to or missing from the designers' file fails
// the test as well as a wrong value; key order does not matter.
json Cars(const Profile& p) {
    // Starting from an array matters for an empty list: a default json is null and would not equal
    // [].
    json out = json::array();
    for (const PlayerCar& c : p.CarsList)
        out.push_back({{"ID", c.ID}, {"UnlockPrice", c.UnlockPrice}, {"UpgradePrice", c.UpgradePrice},
                       {"UpgradeLevel", c.UpgradeLevel}, {"Speed", c.Speed}, {"Acceleration", c.Acceleration},
                       {"Control", c.Control}, {"N2O", c.N2O}, {"isLocked", c.isLocked},
                       {"isFullyUpgraded", c.isFullyUpgraded}});
    return out;
}

json Environments(const Profile& p) {
    json out = json::array();
    for (const PlayerEnvironment& e : p.envioronmentList)
        out.push_back({{"ID", e.ID}, {"UnlockPrice", e.UnlockPrice}, {"isLocked", e.isLocked}});
    return out;
}

TEST(FirstRunProfile, EveryFieldHasItsDefaultOrTheDesignersValueAndIsSavedAtOnce) {
    std::ifstream in(kh::content::ContentDir() + "/data/player_defaults.json");
    // Stops here when the file cannot be opened, before json::parse would throw on it.
    ASSERT_TRUE(in) << "the designers' first-run values";
    const json designer = AsStored(json::parse(in));

    kh::test::TempDir dir;
    kh::Engine engine;
    // Set before the prefab is instantiated, so that the first load and save use the temporary
    // folder.
    engine.app().persistentDataPath = dir.path();
    kh::GameObject::Instantiate(kh::content::ProfileOwnerPrefab());
    // Must hold before Instance is dereferenced below.
    ASSERT_TRUE(PlayerDataController::Instance);

    struct Field {
        const char* name;
        json expected;
        // std::function lets the lambdas and the named Cars and Environments functions share this
        // column.
        std::function<json(const Profile&)> actual;
    };
    // In declaration order; gold, cash and the two lists come from the designers' file.
    const Field fields[] = {
        {"PlayerGold", designer["PlayerGold"], [](const Profile& p) { return json(p.PlayerGold); }},
        {"PlayerCash", designer["PlayerCash"], [](const Profile& p) { return json(p.PlayerCash); }},
        {"Rank", 1, [](const Profile& p) { return json(p.Rank); }},
        {"xpoints", 0, [](const Profile& p) { return json(p.xpoints); }},
        {"CarsList", designer["CarsList"], Cars},
        {"envioronmentList", designer["envioronmentList"], Environments},
        {"CurrentSelectedVehicle", 1, [](const Profile& p) { return json(p.CurrentSelectedVehicle); }},
        {"LastUnlockedVehicle", 1, [](const Profile& p) { return json(p.LastUnlockedVehicle); }},
        {"CurrentMode", 1, [](const Profile& p) { return json(p.CurrentMode); }},
        {"CurrentEnvironment", 1, [](const Profile& p) { return json(p.CurrentEnvironment); }},
        {"SelectedControl", 0, [](const Profile& p) { return json(p.SelectedControl); }},
        {"isSoundOn", true, [](const Profile& p) { return json(p.isSoundOn); }},
        {"isPromoClicked", false, [](const Profile& p) { return json(p.isPromoClicked); }},
        {"currentSelectMountainLevel", 1, [](const Profile& p) { return json(p.currentSelectMountainLevel); }},
        {"currentSelectLevel", 1, [](const Profile& p) { return json(p.currentSelectLevel); }},
        {"isRateUSDone", false, [](const Profile& p) { return json(p.isRateUSDone); }},
        {"LastUnlockedLevel", 1, [](const Profile& p) { return json(p.LastUnlockedLevel); }},
        {"LastUnlockedMountainLevel", 1, [](const Profile& p) { return json(p.LastUnlockedMountainLevel); }},
        {"BestTime", 500000.0, [](const Profile& p) { return json(p.BestTime); }},
        {"isNotFirstTime", false, [](const Profile& p) { return json(p.isNotFirstTime); }},
        {"SensivityValue", 1.0, [](const Profile& p) { return json(p.SensivityValue); }},
        {"isHighQuality", false, [](const Profile& p) { return json(p.isHighQuality); }},
    };
    const Profile& live = PlayerDataController::Instance->playerData;
    // The test never calls Save, so what is read here must have been written by the first run
    // itself.
    const Profile saved = kh::test::SavedProfile(dir);
    for (const Field& f : fields) {
        // Equality is exact, without a tolerance: 500000.0 and 1.0 fit a 32-bit float unchanged,
        // and the designers' fractions were narrowed beforehand. EXPECT keeps the loop going, so
        // one run reports every field that differs.
        EXPECT_EQ(f.actual(live), f.expected) << f.name;
        EXPECT_EQ(f.actual(saved), f.expected) << f.name << " in the save file";
    }
}

}  // namespace
