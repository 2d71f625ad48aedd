#pragma once
// One promoted game: its number, store link (may be null) and whether it was opened.
#include <cstdint>
#include <optional>
#include <string>

struct PromoDataSerializeableScript {
    std::int32_t Id = 0;
    std::optional<std::string> gameLink;  // nullopt is a null string in the file
    bool isPromoClicked = false;

    bool operator==(const PromoDataSerializeableScript&) const = default;
};
