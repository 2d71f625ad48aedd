#pragma once
// The saved records as JSON with their own field names, and typed edits of profile fields.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "promo/PromoDataSrialized.h"
#include "state/PlayerDataSerializeable.h"

namespace kh::app {

nlohmann::ordered_json ProfileToJson(const PlayerDataSerializeable& p);
nlohmann::ordered_json PromoToJson(const PromoDataSrialized& p);

// Names of the profile's top-level fields that `SetProfileField` can change, in file order.
std::vector<std::string> EditableProfileFields();

// Sets one top-level field from text; throws std::invalid_argument with a message for the
// player ("unknown field", "expected a whole number", ...). Lists cannot be set this way.
void SetProfileField(PlayerDataSerializeable& p, const std::string& field, const std::string& value);

}  // namespace kh::app
