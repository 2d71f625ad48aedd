#pragma once
// Hand-laid save files the game never writes but a reader must survive: one truck object in
// every slot of the car list, and trucks written inline in their slots.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/nrbf/RecordWriter.h"
#include "state/PlayerDataSerializeable.h"

namespace kh::test {

inline constexpr std::string_view kGameLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A default profile whose car list has `slots` slots; each slot is written by `slot(w, i)`,
// then `after(w)` writes what follows the environment list's empty array.
template <class Slot, class After>
std::vector<std::uint8_t> ProfileStream(std::int32_t slots, Slot slot, After after) {
    using namespace kh::nrbf;
    Writer w(64 + 5 * static_cast<std::size_t>(slots));
    w.Header(1);
    w.Library(2, kGameLibrary);
    w.ClassWithMembersAndTypes(1, PlayerDataSerializeable::kClassName, detail::MemberDecls<PlayerDataSerializeable>(kGameLibrary), 2);
    const PlayerDataSerializeable p;
    std::int32_t list = 3;
    ForEachField<PlayerDataSerializeable>([&](const auto& f) {
        const auto& v = p.*(std::decay_t<decltype(f)>::member);
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::int32_t>) w.Int32(v);
        else if constexpr (std::is_same_v<V, float>) w.Single(v);
        else if constexpr (std::is_same_v<V, bool>) w.Boolean(v);
        else w.Reference(list++);
    });
    const auto listRecord = [&](std::int32_t id, std::string_view element, std::int32_t items, std::int32_t size) {
        const MemberDecl members[] = {{"_items", BinaryType::Class, PrimitiveType::Null, TypeName(element, "[]"), 2},
                                      {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                                      {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
        w.ClassWithMembersAndTypes(id, ListTypeName(element, kGameLibrary), members, 0);
        w.Reference(items);
        w.Int32(size);
        w.Int32(size);
    };
    listRecord(3, "PlayerCar", 5, slots);
    listRecord(4, "PlayerEnvironment", 6, 0);
    w.BinaryArraySingle(5, slots, {"", BinaryType::Class, PrimitiveType::Null, "PlayerCar", 2});
    for (std::int32_t i = 0; i < slots; ++i) slot(w, i);
    w.BinaryArraySingle(6, 0, {"", BinaryType::Class, PrimitiveType::Null, "PlayerEnvironment", 2});
    after(w);
    w.MessageEnd();
    return w.Take();
}

inline void WriteCarValues(kh::nrbf::Writer& w, std::int32_t id) {
    w.Int32(id), w.Int32(1000), w.Int32(300), w.Int32(1);
    w.Single(0.5f), w.Single(0.5f), w.Single(0.5f), w.Single(0.5f);
    w.Boolean(true), w.Boolean(false);
}

// Every slot refers to the one truck object 7.
inline std::vector<std::uint8_t> SharedCarStream(std::int32_t slots) {
    return ProfileStream(
        slots, [](kh::nrbf::Writer& w, std::int32_t) { w.Reference(7); },
        [](kh::nrbf::Writer& w) {
            w.ClassWithMembersAndTypes(7, "PlayerCar", kh::nrbf::detail::MemberDecls<PlayerCar>(kGameLibrary), 2);
            WriteCarValues(w, 1);
        });
}

// Each slot holds its own truck record (43 bytes), where the standard writer puts a reference
// in the slot and the record later (48 bytes in all).
inline std::vector<std::uint8_t> InlineCarsStream(std::int32_t cars) {
    return ProfileStream(
        cars,
        [](kh::nrbf::Writer& w, std::int32_t i) {
            if (i == 0) w.ClassWithMembersAndTypes(7, "PlayerCar", kh::nrbf::detail::MemberDecls<PlayerCar>(kGameLibrary), 2);
            else w.ClassWithId(7 + i, 7);
            WriteCarValues(w, i + 1);
        },
        [](kh::nrbf::Writer&) {});
}

}  // namespace kh::test
