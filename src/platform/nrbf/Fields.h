#pragma once
// One field table per saved record: the record's struct declares its members from the table
// (an X-macro of type, name and default), and the codec, the JSON and the command's edits walk
// the same table. A record is a struct with `kClassName` and `Fields()`.
//
//   #define KH_THING_FIELDS(X) X(std::int32_t, Count, 0) X(bool, isOn, false)
//   struct Thing {
//       KH_THING_FIELDS(KH_RECORD_MEMBER)
//       using Self = Thing;
//       static constexpr std::string_view kClassName = "Thing";
//       static constexpr auto Fields() { return kh::nrbf::FieldTable(0 KH_THING_FIELDS(KH_RECORD_FIELD)); }
//   };
//
// Field types: std::int32_t, float, bool, std::optional<std::string> (a string that may be
// null) and std::vector<Element> (a List<Element>, where Element is itself a record).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kh::nrbf {

template <class T>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
    using Class = C;
    using Value = V;
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class V>
inline constexpr bool kIsScalar = std::is_same_v<V, std::int32_t> || std::is_same_v<V, float> || std::is_same_v<V, bool>;

// One member of a record: its name in the stream and its pointer to member.
template <auto M>
struct Field {
    using Class = typename MemberTraits<decltype(M)>::Class;
    using Value = typename MemberTraits<decltype(M)>::Value;
    static_assert(kIsScalar<Value> || std::is_same_v<Value, std::optional<std::string>> || IsList<Value>::value,
                  "a record field is an int32, float, bool, nullable string or list of records");
    static constexpr auto member = M;
    std::string_view name;
};

// The table of a record, from the X-macro expansion `0 , Field<...>{...} , ...`.
template <class... F>
constexpr std::tuple<F...> FieldTable(int, F... fields) {
    return {fields...};
}

// Calls f(field) for each field of Record, in file order.
template <class Record, class F>
constexpr void ForEachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Record::Fields());
}

}  // namespace kh::nrbf

#define KH_RECORD_MEMBER(type, name, init) type name = init;
#define KH_RECORD_FIELD(type, name, init) , ::kh::nrbf::Field<&Self::name>{#name}
