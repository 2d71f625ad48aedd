#pragma once
// Lays a record (Fields.h) out as the standard binary formatter does, so that it reads back
// into the game's classes and the formatter, given those objects, writes the very same bytes:
// ids handed out breadth first from the root (1; the library is 2), each List<T> as a system
// class with _items, _size and _version (= the element count, as Add leaves it) over an array
// as long as the capacity Add would have grown, the first element of a class with its layout
// and the later ones by reference to it. Equal strings are written once and referenced after.
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/Fields.h"
#include "platform/nrbf/RecordSchema.h"
#include "platform/nrbf/Writer.h"

namespace kh::nrbf {

// Capacity of a List<T> filled by Add from empty: 0, then 4, doubling as it fills.
inline std::int32_t ListCapacity(std::size_t count) {
    if (count == 0) return 0;
    std::size_t cap = 4;
    while (cap < count) cap *= 2;
    if (cap > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("list too long for a binary stream");
    return static_cast<std::int32_t>(cap);
}

inline constexpr std::string_view kListTypePrefix = "System.Collections.Generic.List`1[[";

// "System.Collections.Generic.List`1[[<element>, <library>]]", as the standard writer names it.
inline TypeName ListTypeName(std::string_view element, std::string_view library) {
    return {kListTypePrefix, element, ", ", library, "]]"};
}

namespace detail {

inline constexpr std::int32_t kRecordRootId = 1;
inline constexpr std::int32_t kRecordLibraryId = 2;

template <class Record>
std::array<MemberDecl, kFieldCount<Record>> MemberDecls(std::string_view library) {
    std::array<MemberDecl, kFieldCount<Record>> out{};
    std::size_t i = 0;
    ForEachField<Record>([&](const auto& f) {
        using V = typename std::decay_t<decltype(f)>::Value;
        MemberDecl& m = out[i++];
        m.name = f.name;
        if constexpr (std::is_same_v<V, std::int32_t>) m.primitive = PrimitiveType::Int32;
        else if constexpr (std::is_same_v<V, float>) m.primitive = PrimitiveType::Single;
        else if constexpr (std::is_same_v<V, bool>) m.primitive = PrimitiveType::Boolean;
        else if constexpr (std::is_same_v<V, std::optional<std::string>>) m.binary = BinaryType::String;
        else {
            m.binary = BinaryType::SystemClass;
            m.className = ListTypeName(IsList<V>::Element::kClassName, library);
        }
    });
    return out;
}

// The class layouts of a record for one library name, rendered once: they are most of the
// bytes and do not change from one save to the next.
template <class Root>
struct RenderedLayouts {
    static constexpr std::size_t kLists = ListCount<Root>();
    std::string library;
    std::vector<std::uint8_t> root;
    std::array<std::vector<std::uint8_t>, kLists> lists, elements;
};

template <class Root>
const RenderedLayouts<Root>& LayoutsFor(std::string_view library) {
    thread_local RenderedLayouts<Root> cache;
    thread_local bool built = false;
    if (built && cache.library == library) return cache;
    built = false;
    cache.library = library;
    const auto render = [](auto&& write) {
        Writer w;
        write(w);
        return w.Take();
    };
    cache.root = render([&](Writer& w) { w.ClassLayout(Root::kClassName, MemberDecls<Root>(library), kRecordLibraryId); });
    std::size_t k = 0;
    ForEachField<Root>([&](const auto& f) {
        using V = typename std::decay_t<decltype(f)>::Value;
        if constexpr (IsList<V>::value) {
            using E = typename IsList<V>::Element;
            const MemberDecl members[] = {
                {"_items", BinaryType::Class, PrimitiveType::Null, TypeName(E::kClassName, "[]"), kRecordLibraryId},
                {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                {"_version", BinaryType::Primitive, PrimitiveType::Int32},
            };
            cache.lists[k] = render([&](Writer& w) { w.ClassLayout(ListTypeName(E::kClassName, library), members, 0); });
            cache.elements[k] = render([&](Writer& w) { w.ClassLayout(E::kClassName, MemberDecls<E>(library), kRecordLibraryId); });
            ++k;
        }
    });
    built = true;
    return cache;
}

template <class W>
class RecordLayout {
public:
    RecordLayout(W& w, std::string_view library) : w_(w), library_(library) {}

    // The member values of one object; list members get the next ids, in field order.
    template <class Record, std::size_t N>
    void Values(const Record& r, std::array<std::int32_t, N>& listIds) {
        std::size_t list = 0;
        ForEachField<Record>([&](const auto& f) {
            const auto& v = r.*(std::decay_t<decltype(f)>::member);
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int32_t>) w_.Int32(v);
            else if constexpr (std::is_same_v<V, float>) w_.Single(v);
            else if constexpr (std::is_same_v<V, bool>) w_.Boolean(v);
            else if constexpr (std::is_same_v<V, std::optional<std::string>>) String(v);
            else {
                listIds[list++] = next_++;
                w_.Reference(listIds[list - 1]);
            }
        });
    }

    template <class Root>
    void Write(const Root& root) {
        constexpr std::size_t kLists = ListCount<Root>();
        std::size_t total = 0;
        ForEachList<Root>(root, [&](const auto& v) { total += v.size(); });
        if (total > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4))
            throw std::length_error("record lists too long for a binary stream");

        const RenderedLayouts<Root>& layouts = LayoutsFor<Root>(library_);
        w_.Header(kRecordRootId);
        w_.Library(kRecordLibraryId, library_);
        w_.ClassWithMembersAndTypes(kRecordRootId, layouts.root, false);
        std::array<std::int32_t, kLists> listIds{}, itemIds{}, firstIds{};
        Values(root, listIds);

        std::size_t k = 0;
        ForEachList<Root>(root, [&](const auto& v) {
            w_.ClassWithMembersAndTypes(listIds[k], layouts.lists[k], true);
            itemIds[k] = next_++;
            w_.Reference(itemIds[k]);
            w_.Int32(static_cast<std::int32_t>(v.size()));
            w_.Int32(static_cast<std::int32_t>(v.size()));
            ++k;
        });
        k = 0;
        ForEachList<Root>(root, [&](const auto& v) {
            using E = typename std::decay_t<decltype(v)>::value_type;
            const std::int32_t capacity = ListCapacity(v.size());
            w_.BinaryArraySingle(itemIds[k], capacity, {"", BinaryType::Class, PrimitiveType::Null, E::kClassName, kRecordLibraryId});
            firstIds[k] = next_;
            for (std::size_t i = 0; i < v.size(); ++i) w_.Reference(next_++);
            w_.Nulls(capacity - static_cast<std::int64_t>(v.size()));
            ++k;
        });
        k = 0;
        ForEachList<Root>(root, [&](const auto& v) {
            std::array<std::int32_t, 0> none{};
            for (std::size_t i = 0; i < v.size(); ++i) {
                const auto id = static_cast<std::int32_t>(firstIds[k] + static_cast<std::int32_t>(i));
                if (i == 0) w_.ClassWithMembersAndTypes(id, layouts.elements[k], false);
                else w_.ClassWithId(id, firstIds[k]);
                Values(v[i], none);
            }
            ++k;
        });
        w_.MessageEnd();
    }

private:
    template <class Root, class F>
    static void ForEachList(const Root& root, F&& f) {
        ForEachField<Root>([&](const auto& field) {
            using Fd = std::decay_t<decltype(field)>;
            if constexpr (IsList<typename Fd::Value>::value) f(root.*(Fd::member));
        });
    }

    void String(const std::optional<std::string>& s) {
        if (!s) return w_.Null();
        if (auto it = strings_.find(*s); it != strings_.end()) return w_.Reference(it->second);
        strings_.emplace(*s, next_);
        w_.String(next_++, *s);
    }

    W& w_;
    std::string_view library_;
    std::int32_t next_ = 3;
    std::unordered_map<std::string_view, std::int32_t> strings_;
};

}  // namespace detail

// The stream of `root`; `library` names the game's code library in the library record and in
// the list type names.
template <class Root>
std::vector<std::uint8_t> WriteRecord(const Root& root, std::string_view library) {
    // Room for the layouts, three copies of the library name and the values: one allocation.
    const detail::RenderedLayouts<Root>& layouts = detail::LayoutsFor<Root>(library);
    std::size_t room = 256 + 3 * library.size() + layouts.root.size() + 2 * detail::kFieldCount<Root>;
    std::size_t k = 0;
    ForEachField<Root>([&](const auto& f) {
        using Fd = std::decay_t<decltype(f)>;
        if constexpr (IsList<typename Fd::Value>::value) {
            const auto& v = root.*(Fd::member);
            room += layouts.lists[k].size() + layouts.elements[k].size() + 32 + v.size() * (14 + 8 * detail::kFieldCount<typename Fd::Value::value_type>);
            ++k;
        }
    });
    Writer w(room);
    detail::RecordLayout<Writer>(w, library).Write(root);
    return w.Take();
}

// The number of bytes WriteRecord(root, library) gives, without writing them.
template <class Root>
std::size_t RecordSize(const Root& root, std::string_view library) {
    SizeCounter c;
    detail::RecordLayout<SizeCounter>(c, library).Write(root);
    return c.sink().Size();
}

// Whether `root`, read from a stream of `streamSize` bytes with this library name, writes back
// within `cap` bytes. Each element written back costs at most twice the bytes its own record
// took in the stream (a reference and a ClassWithId record around the same values), strings
// are written once per distinct value, and the rest is the layouts and three copies of the
// library name; so a stream of up to an eighth of the cap, less room for the layouts, needs no
// counting.
template <class Root>
bool FitsWhenWritten(const Root& root, std::string_view library, std::size_t streamSize, std::size_t cap) {
    constexpr std::size_t kLayoutRoom = 64 << 10;
    if (cap > kLayoutRoom && streamSize <= (cap - kLayoutRoom) / 8) return true;
    return RecordSize(root, library) <= cap;
}

}  // namespace kh::nrbf
