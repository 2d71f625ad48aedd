/*
 * Checks one profile field against the values it may hold and words the complaint. OutOfRange
 * finds the field by name in the record's field table and reads it as a double; RangeOf then gives
 * the bounds and a phrase for the message. An empty answer therefore covers an unknown field, one
 * without a range and a value within its bounds.
 */
#include "ProfileRanges.h"

#include <fmt/format.h>
#include <limits>

#include "content/GarageScene.h"
#include "content/Owners.h"
#include "state/MConstants.h"

namespace kh::app {

namespace {

// Both ends are inclusive; an empty `meaning` marks a field without a range.
struct Range {
    double lowest, highest;
    std::string meaning;
};

constexpr double kNoTop = std::numeric_limits<double>::infinity();

// The range of `field`, or a range with no meaning when it has none.
Range RangeOf(const PlayerDataSerializeable& p, const std::string& field) {
    const double trucks = static_cast<double>(p.CarsList.size());
    const double levels = MConstants::MAX_LEVELS;
    if (field == "CurrentSelectedVehicle" || field == "LastUnlockedVehicle") return {1, trucks, "the profile's trucks"};
    if (field == "CurrentEnvironment") return {1, 3, "level campaign, mountain campaign, free drive"};
    if (field == "SelectedControl") return {0, 2, "buttons, tilt, steering wheel"};
    if (field == "currentSelectLevel" || field == "currentSelectMountainLevel") return {1, levels, "the mode's levels"};
    // Past the last level means every level is open (the test unlocks write 25).
    if (field == "LastUnlockedLevel" || field == "LastUnlockedMountainLevel") return {1, kNoTop, "a level number"};
    if (field == "SensivityValue") {
        const auto garage = content::LoadGarageDesign(content::FirstRunTruckCount());
        return {garage.sensitivityMin, garage.sensitivityMax, "the sensitivity slider"};
    }
    return {0, 0, ""};
}

}  // namespace

std::string OutOfRange(const PlayerDataSerializeable& p, const std::string& field) {
    double value = 0;
    bool found = false;
    kh::nrbf::ForEachField<PlayerDataSerializeable>([&](const auto& f) {
        using V = typename std::decay_t<decltype(f)>::Value;
        // Fields of other types are dropped at compile time, so the cast is not built for them and
        // they end as not found.
        if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, float>)
            if (f.name == field) {
                value = static_cast<double>(p.*(std::decay_t<decltype(f)>::member));
                found = true;
            }
    });
    if (!found) return {};
    const Range r = RangeOf(p, field);
    // Asking for "inside" also catches a NaN, which fails both comparisons.
    if (r.meaning.empty() || (value >= r.lowest && value <= r.highest)) return {};
    // An empty truck list makes the range 1 to 0, which no value fits and which would read as
    // nonsense.
    if (r.highest < r.lowest) return fmt::format("{}: {:g} is out of range: the profile holds no trucks", field, value);
    // Without this case the top would print as "inf".
    if (r.highest == kNoTop)
        return fmt::format("{}: {:g} is out of range: {:g} or more ({})", field, value, r.lowest, r.meaning);
    return fmt::format("{}: {:g} is out of range: {:g} to {:g} ({})", field, value, r.lowest, r.highest, r.meaning);
}

}  // namespace kh::app
