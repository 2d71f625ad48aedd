#pragma once
// The saved records as JSON with their own field names (from the records' field tables), and
// typed edits of profile fields.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "promo/PromoDataSrialized.h"
#include "state/PlayerDataSerializeable.h"

namespace kh::app {

// Pretty-printed JSON (two-space indent) in file order, written to `out` as it is made, so
// that a large record costs no copy of itself as text. Floats show as their shortest text.
void PrintJson(std::FILE* out, const PlayerDataSerializeable& p);
void PrintJson(std::FILE* out, const PromoDataSrialized& p);
// The same as one string.
std::string ToJson(const PlayerDataSerializeable& p);
std::string ToJson(const PromoDataSrialized& p);

// `s` as a quoted JSON string appended to `out`; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view s);

// Names of the profile's top-level fields that `SetProfileField` can change, in file order.
std::vector<std::string> EditableProfileFields();

// Sets one top-level field from text; throws std::invalid_argument with a message for the
// player ("unknown field", "expected a whole number", ...). Lists cannot be set this way.
void SetProfileField(PlayerDataSerializeable& p, const std::string& field, const std::string& value);

}  // namespace kh::app
