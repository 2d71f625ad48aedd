#pragma once
// A small root record for the stream reader's and writer's tests: a "Holder" with a list of
// "Item" and a number, from library "Lib".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/Fields.h"

namespace kh::nrbf::test {

#define KH_TEST_ITEM_FIELDS(X) X(std::int32_t, v, 0) X(std::optional<std::string>, s, std::nullopt)
struct Item {
    KH_TEST_ITEM_FIELDS(KH_RECORD_MEMBER)
    bool operator==(const Item&) const = default;
    using Self = Item;
    static constexpr std::string_view kClassName = "Item";
    static constexpr auto Fields() { return FieldTable(0 KH_TEST_ITEM_FIELDS(KH_RECORD_FIELD)); }
};

#define KH_TEST_HOLDER_FIELDS(X) X(std::vector<Item>, items, {}) X(std::int32_t, n, 0)
struct Holder {
    KH_TEST_HOLDER_FIELDS(KH_RECORD_MEMBER)
    bool operator==(const Holder&) const = default;
    using Self = Holder;
    static constexpr std::string_view kClassName = "Holder";
    static constexpr auto Fields() { return FieldTable(0 KH_TEST_HOLDER_FIELDS(KH_RECORD_FIELD)); }
};

inline constexpr std::string_view kItemList = "System.Collections.Generic.List`1[[Item, Lib]]";

}  // namespace kh::nrbf::test
