#pragma once
// The field tables of a root record and its list elements (Fields.h) as plain data for the
// stream reader, which is not a template: names, kinds, where each scalar lives in its object,
// and the few operations on strings and lists that need the real types.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/nrbf/Fields.h"

namespace kh::nrbf {

enum class FieldKind : std::uint8_t { Int32, Single, Boolean, String, List };

struct FieldSpec {
    std::string_view name;
    FieldKind kind = FieldKind::Int32;
    std::uint32_t offset = 0;  // Int32, Single, Boolean: byte offset of the member in its object
    std::uint8_t list = 0;     // List: index into Schema::lists
    // String: sets the member to a copy of *s, or to null when s is nullptr.
    void (*setString)(void* object, const std::string_view* s) = nullptr;
};

struct ClassSpec {
    std::string_view name;
    std::span<const FieldSpec> fields;
};

// A List<element> member of the root. Its vector is also where the reader puts every element
// object of that class as it meets them; Keep() then makes it the list the stream describes.
struct ListSpec {
    ClassSpec element;
    void* (*append)(void* root, std::size_t& index);             // a default element at the end
    void* (*at)(void* root, std::size_t i);                      // element i
    std::size_t (*size)(const void* root);
    void (*reserveMore)(void* root, std::size_t n);  // room for n elements more
    void (*keep)(void* root, std::span<const std::uint32_t> order);  // elements order[0], order[1]...
};

struct Schema {
    ClassSpec root;
    std::span<const ListSpec> lists;
};

namespace detail {

template <auto M>
std::uint32_t OffsetOf() {
    using C = typename Field<M>::Class;
    static const C probe{};
    return static_cast<std::uint32_t>(reinterpret_cast<const std::byte*>(&(probe.*M)) -
                                      reinterpret_cast<const std::byte*>(&probe));
}

template <auto M>
void SetString(void* object, const std::string_view* s) {
    auto& target = static_cast<typename Field<M>::Class*>(object)->*M;
    if (s) target.emplace(*s);
    else target.reset();
}

template <auto M>
struct ListOps {
    using Root = typename Field<M>::Class;
    using Vec = typename Field<M>::Value;
    static Vec& Of(void* r) { return static_cast<Root*>(r)->*M; }
    static void* Append(void* r, std::size_t& index) {
        index = Of(r).size();
        return &Of(r).emplace_back();
    }
    static void* At(void* r, std::size_t i) { return &Of(r)[i]; }
    static std::size_t Size(const void* r) { return (static_cast<const Root*>(r)->*M).size(); }
    static void ReserveMore(void* r, std::size_t n) { Of(r).reserve(Of(r).size() + n); }
    static void Keep(void* r, std::span<const std::uint32_t> order) {
        Vec& v = Of(r);
        Vec out;
        out.reserve(order.size());
        for (std::uint32_t i : order) out.push_back(std::move(v[i]));
        v = std::move(out);
    }
};

template <class Record>
constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(Record::Fields())>;

// The lists of the root, in field order.
template <class Root>
constexpr std::size_t ListCount() {
    std::size_t n = 0;
    ForEachField<Root>([&](const auto& f) {
        if constexpr (IsList<typename std::decay_t<decltype(f)>::Value>::value) ++n;
    });
    return n;
}

template <class Record>
std::array<FieldSpec, kFieldCount<Record>> FieldSpecs() {
    std::array<FieldSpec, kFieldCount<Record>> out{};
    std::size_t i = 0;
    std::uint8_t list = 0;
    ForEachField<Record>([&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        using V = typename F::Value;
        FieldSpec& s = out[i++];
        s.name = f.name;
        if constexpr (std::is_same_v<V, std::int32_t>) s.kind = FieldKind::Int32;
        else if constexpr (std::is_same_v<V, float>) s.kind = FieldKind::Single;
        else if constexpr (std::is_same_v<V, bool>) s.kind = FieldKind::Boolean;
        else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
            s.kind = FieldKind::String;
            s.setString = &SetString<F::member>;
        } else {
            s.kind = FieldKind::List;
            s.list = list++;
        }
        if constexpr (kIsScalar<V>) s.offset = OffsetOf<F::member>();
    });
    return out;
}

template <class Element>
const ClassSpec& ElementClass() {
    static_assert(ListCount<Element>() == 0, "list elements hold no lists of their own");
    static const auto fields = FieldSpecs<Element>();
    static const ClassSpec spec{Element::kClassName, fields};
    return spec;
}

template <class Root>
std::array<ListSpec, ListCount<Root>()> ListSpecs() {
    std::array<ListSpec, ListCount<Root>()> out{};
    std::size_t i = 0;
    ForEachField<Root>([&](const auto& f) {
        using F = std::decay_t<decltype(f)>;
        if constexpr (IsList<typename F::Value>::value) {
            using Ops = ListOps<F::member>;
            out[i++] = {ElementClass<typename IsList<typename F::Value>::Element>(), &Ops::Append, &Ops::At, &Ops::Size,
                        &Ops::ReserveMore, &Ops::Keep};
        }
    });
    for (std::size_t a = 0; a < out.size(); ++a)
        for (std::size_t b = a + 1; b < out.size(); ++b)
            if (out[a].element.name == out[b].element.name) throw std::logic_error("two lists of one element class");
    return out;
}

}  // namespace detail

template <class Root>
const Schema& SchemaOf() {
    static const auto fields = detail::FieldSpecs<Root>();
    static const auto lists = detail::ListSpecs<Root>();
    static const Schema schema{{Root::kClassName, fields}, lists};
    return schema;
}

}  // namespace kh::nrbf
