#pragma once
// Typed access to a decoded Document for record decoders: expected classes, members by name
// and type, lists. Every mismatch is a FormatError naming the offset and the expectation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/Document.h"

namespace kh::nrbf {

// A class object together with where its record starts.
struct ClassView {
    const ClassObject* object = nullptr;
    std::size_t offset = 0;
    std::int32_t id = 0;
};

// The member names a decoder reads from one class, looked up once per layout: the objects of a
// list share one layout, so each name is compared once rather than once per object.
class Members {
public:
    static constexpr std::size_t kMax = 32;
    explicit Members(std::span<const std::string_view> names);

private:
    friend class Resolver;
    std::span<const std::string_view> names_;
    const ClassLayout* layout_ = nullptr;
    std::array<std::size_t, kMax> index_{};
};

class Resolver {
public:
    explicit Resolver(const Document& doc);

    // The root object; it must be of class `className` (any library).
    ClassView Root(std::string_view className);

    // Member values by name; `hint` is the index where the member usually stands.
    std::int32_t Int32(const ClassView& c, std::string_view member, std::size_t hint = 0) const;
    float Single(const ClassView& c, std::string_view member, std::size_t hint = 0) const;
    bool Boolean(const ClassView& c, std::string_view member, std::size_t hint = 0) const;
    // A string member: nullopt for null. Copies count against a budget tied to the stream's
    // size, so a long string referenced many times cannot blow up memory.
    std::optional<std::string> String(const ClassView& c, std::string_view member, std::size_t hint = 0);

    // The same by position `k` in `m`'s names; `m` follows c's layout.
    std::int32_t Int32(const ClassView& c, Members& m, std::size_t k) const;
    float Single(const ClassView& c, Members& m, std::size_t k) const;
    bool Boolean(const ClassView& c, Members& m, std::size_t k) const;
    std::optional<std::string> String(const ClassView& c, Members& m, std::size_t k);

    // The elements of a List<elementClass> held in `member`, in order. A null list is empty;
    // a null element, an element of another class or a size beyond the array is refused.
    std::vector<ClassView> List(const ClassView& c, std::string_view member, std::string_view elementClass,
                                std::size_t hint = 0);

private:
    const Value& Get(const ClassView& c, std::string_view member, std::size_t hint) const;
    const Value& Get(const ClassView& c, Members& m, std::size_t k) const;
    std::optional<std::string> StringValue(const Value& v, const ClassView& c, std::string_view member);
    ClassView ClassAt(const Ref& ref, std::string_view className);

    const Document& doc_;
    bool OnPath(std::int32_t id) const;

    // Objects being resolved, to name a cycle as such: a holder, its list and the list's items.
    std::array<std::int32_t, 3> path_{};
    std::size_t pathSize_ = 0;
    std::size_t copyBudget_;
};

}  // namespace kh::nrbf
