#include "RecordJson.h"

#include <charconv>
#include <cmath>
#include <fmt/core.h>
#include <functional>
#include <stdexcept>
#include <variant>

namespace kh::app {

namespace {

// Floats as their shortest text, so 0.45f shows as 0.45 and not 0.449999988.
nlohmann::ordered_json Num(float f) {
    if (!std::isfinite(f)) return fmt::format("{}", f);
    return std::stod(fmt::format("{}", f));
}

using Member = std::variant<std::int32_t PlayerDataSerializeable::*, float PlayerDataSerializeable::*,
                            bool PlayerDataSerializeable::*>;

struct FieldInfo {
    const char* name;
    Member member;
};

// Top-level scalar fields in file order; the two lists sit between xpoints and
// CurrentSelectedVehicle and are handled on their own.
const std::vector<FieldInfo>& Scalars() {
    using P = PlayerDataSerializeable;
    static const std::vector<FieldInfo> fields{
        {"PlayerGold", &P::PlayerGold},
        {"PlayerCash", &P::PlayerCash},
        {"Rank", &P::Rank},
        {"xpoints", &P::xpoints},
        {"CurrentSelectedVehicle", &P::CurrentSelectedVehicle},
        {"LastUnlockedVehicle", &P::LastUnlockedVehicle},
        {"CurrentMode", &P::CurrentMode},
        {"CurrentEnvironment", &P::CurrentEnvironment},
        {"SelectedControl", &P::SelectedControl},
        {"isSoundOn", &P::isSoundOn},
        {"isPromoClicked", &P::isPromoClicked},
        {"currentSelectMountainLevel", &P::currentSelectMountainLevel},
        {"currentSelectLevel", &P::currentSelectLevel},
        {"isRateUSDone", &P::isRateUSDone},
        {"LastUnlockedLevel", &P::LastUnlockedLevel},
        {"LastUnlockedMountainLevel", &P::LastUnlockedMountainLevel},
        {"BestTime", &P::BestTime},
        {"isNotFirstTime", &P::isNotFirstTime},
        {"SensivityValue", &P::SensivityValue},
        {"isHighQuality", &P::isHighQuality},
    };
    return fields;
}

nlohmann::ordered_json ScalarJson(const PlayerDataSerializeable& p, const Member& m) {
    return std::visit(
        [&](auto member) -> nlohmann::ordered_json {
            const auto& v = p.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                return Num(v);
            else
                return v;
        },
        m);
}

std::int32_t ParseInt(const std::string& field, const std::string& text) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range)
        throw std::invalid_argument(field + ": " + text + " is out of range for a 32-bit whole number");
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(field + ": expected a whole number, got \"" + text + "\"");
    return v;
}

float ParseFloat(const std::string& field, const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        throw std::invalid_argument(field + ": expected a finite number, got \"" + text + "\"");
    return v;
}

bool ParseBool(const std::string& field, const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    throw std::invalid_argument(field + ": expected true or false, got \"" + text + "\"");
}

}  // namespace

nlohmann::ordered_json ProfileToJson(const PlayerDataSerializeable& p) {
    nlohmann::ordered_json j;
    const auto& scalars = Scalars();
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        if (std::string(scalars[i].name) == "CurrentSelectedVehicle") {
            j["CarsList"] = nlohmann::ordered_json::array();
            for (const auto& c : p.CarsList)
                j["CarsList"].push_back({{"ID", c.ID},
                                         {"UnlockPrice", c.UnlockPrice},
                                         {"UpgradePrice", c.UpgradePrice},
                                         {"UpgradeLevel", c.UpgradeLevel},
                                         {"Speed", Num(c.Speed)},
                                         {"Acceleration", Num(c.Acceleration)},
                                         {"Control", Num(c.Control)},
                                         {"N2O", Num(c.N2O)},
                                         {"isLocked", c.isLocked},
                                         {"isFullyUpgraded", c.isFullyUpgraded}});
            j["envioronmentList"] = nlohmann::ordered_json::array();
            for (const auto& e : p.envioronmentList)
                j["envioronmentList"].push_back({{"ID", e.ID}, {"UnlockPrice", e.UnlockPrice}, {"isLocked", e.isLocked}});
        }
        j[scalars[i].name] = ScalarJson(p, scalars[i].member);
    }
    return j;
}

nlohmann::ordered_json PromoToJson(const PromoDataSrialized& p) {
    nlohmann::ordered_json j;
    j["PromoListList"] = nlohmann::ordered_json::array();
    for (const auto& e : p.PromoListList) {
        nlohmann::ordered_json item;
        item["Id"] = e.Id;
        item["gameLink"] = e.gameLink ? nlohmann::ordered_json(*e.gameLink) : nlohmann::ordered_json(nullptr);
        item["isPromoClicked"] = e.isPromoClicked;
        j["PromoListList"].push_back(item);
    }
    return j;
}

std::vector<std::string> EditableProfileFields() {
    std::vector<std::string> out;
    for (const auto& f : Scalars()) out.emplace_back(f.name);
    return out;
}

void SetProfileField(PlayerDataSerializeable& p, const std::string& field, const std::string& value) {
    if (field == "CarsList" || field == "envioronmentList")
        throw std::invalid_argument(field + " is a list and cannot be set from the command line");
    for (const auto& f : Scalars()) {
        if (field != f.name) continue;
        std::visit(
            [&](auto member) {
                auto& target = p.*member;
                using T = std::decay_t<decltype(target)>;
                if constexpr (std::is_same_v<T, bool>)
                    target = ParseBool(field, value);
                else if constexpr (std::is_same_v<T, float>)
                    target = ParseFloat(field, value);
                else
                    target = ParseInt(field, value);
            },
            f.member);
        return;
    }
    throw std::invalid_argument("unknown field \"" + field + "\"");
}

}  // namespace kh::app
