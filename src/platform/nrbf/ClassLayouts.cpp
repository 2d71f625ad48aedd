// Class records: a layout met before is matched by its bytes; a new one is bound to the
// schema's tables once, deciding what each member value is for.
#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

#include "platform/nrbf/Reader.h"

namespace kh::nrbf::read {
namespace {

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// "System.Collections.Generic.List`1[[<element>, <library>]]" or "...[[<element>]]".
bool IsListOf(std::string_view name, std::string_view element) {
    // The strict length check makes name[end] readable. The delimiter there keeps element "Item"
    // from matching a list of "ItemGroup".
    const std::size_t end = kListPrefix.size() + element.size();
    return name.starts_with(kListPrefix) && name.size() > end && name.substr(kListPrefix.size(), element.size()) == element &&
           (name[end] == ',' || name[end] == ']');
}

}  // namespace

// Compares the unread bytes, from the class name through the library id if there is one, with
// layouts already bound. The first eight bytes are tested as one integer, so a differing entry is
// usually dropped without a memcmp; shorter layouts go straight to the memcmp. Returns nullptr
// when the layout has to be parsed.
const CachedLayout* Reader::Cached(bool system) const {
    const std::span<const std::uint8_t> rest = bytes_.subspan(c_.Offset());
    std::uint64_t head = 0;
    if (rest.size() >= sizeof head) std::memcpy(&head, rest.data(), sizeof head);
    for (const auto& e : s_.cache) {
        if (e.bytes.size() > rest.size() || (e.bytes.size() >= sizeof head && e.head != head)) continue;
        // Equal bytes are not enough: the actions hold field offsets of one schema, and a system
        // class carries no library id after its members.
        if (e.schema == &schema_ && e.system == system && std::memcmp(e.bytes.data(), rest.data(), e.bytes.size()) == 0) return &e;
    }
    return nullptr;
}

// Reads a class record that carries its own layout, then its values. A cache hit skips parsing and
// binding, but both paths add a Layout defined by this id, because later ClassWithId records look
// it up through that object.
std::int32_t Reader::ReadClassWithTypes(std::size_t at, int depth, bool system) {
    const std::int32_t id = ObjectId("object id");
    const std::size_t layoutAt = c_.Offset();
    if (const CachedLayout* hit = Cached(system)) {
        c_.Skip(hit->bytes.size(), "class layout");
        // Skipping the layout also skips the parse that notes its library ids, so they are noted
        // here. Only neighbours are merged: 2, 2, 3 adds 2 and 3, while 2, 3, 2 adds all three.
        for (std::int32_t lib : hit->libraryRefs)
            if (s_.libraryRefs.empty() || s_.libraryRefs.back().id != lib) s_.libraryRefs.push_back({lib, static_cast<std::uint32_t>(layoutAt)});
        s_.layouts.push_back({hit->role, hit->list, hit->actions.data(), 0, static_cast<std::uint32_t>(hit->actions.size()), hit->libraryId, id, hit->scalars});
        return ReadClassValues(id, at, static_cast<std::uint32_t>(s_.layouts.size() - 1), depth);
    }
    const std::string_view name = c_.String("class name");
    // Each member costs a name length byte and a type byte at least.
    const auto n = static_cast<std::size_t>(c_.Count("member count", 2));
    auto& members = s_.members;
    members.assign(n, MemberInfo{});
    // The stream groups these by kind: all names, then all type bytes, then the extra type
    // details, so one loop per group is needed.
    for (auto& m : members) m.name = c_.String("member name");
    for (auto& m : members) m.binary = ReadBinaryType();
    for (auto& m : members) ReadAdditionalInfo(m);
    std::int32_t libraryId = 0;
    if (!system) {
        libraryId = c_.I32("library id");
        LibraryRef(libraryId);
    }
    const std::uint32_t layout = Bind(id, at, name, libraryId);
    if (s_.cache.size() < kCachedLayouts) {
        // The layout moves to the cache: its actions stay put there while nested records add theirs.
        Layout& l = s_.layouts[layout];
        CachedLayout e{&schema_, system, 0, {bytes_.begin() + static_cast<std::ptrdiff_t>(layoutAt), bytes_.begin() + static_cast<std::ptrdiff_t>(c_.Offset())},
                       l.role, l.list, l.libraryId, {s_.actions.begin() + l.begin, s_.actions.begin() + l.end}, l.scalars, {}};
        if (e.bytes.size() >= sizeof e.head) std::memcpy(&e.head, e.bytes.data(), sizeof e.head);
        // Collected before the values are read, since a nested class record with a new layout
        // refills s_.members.
        for (const auto& m : s_.members)
            if (m.binary == BinaryType::Class) e.libraryRefs.push_back(m.libraryId);
        if (!system) e.libraryRefs.push_back(libraryId);
        // Bind has just appended this layout's actions at the tail, so cutting back to its start
        // removes nothing else.
        s_.actions.resize(l.begin);
        l.fixed = e.actions.data();
        // The range becomes relative to the cached copy: 12 to 17 turns into 0 to 5. The end must
        // be adjusted while begin still holds its old value.
        l.end -= l.begin;
        l.begin = 0;
        // l.fixed already points into e.actions, so the move has to keep that buffer's address, as
        // moving a std::vector does.
        s_.cache.push_back(std::move(e));
    }
    return ReadClassValues(id, at, layout, depth);
}

// Reads an object that borrows the layout of an earlier one. The metadata id must name the object
// that defined the layout: if 5 defines it and 9 borrows it, a later record may refer to 5 but not
// to 9.
std::int32_t Reader::ReadClassWithId(std::size_t at, int depth) {
    const std::int32_t id = ObjectId("object id");
    const std::size_t metaAt = c_.Offset();
    const std::int32_t metadataId = c_.I32("metadata id");
    const Node* meta = Find(metadataId);
    const bool isClass = meta && (meta->kind == NodeKind::Root || meta->kind == NodeKind::Element || meta->kind == NodeKind::List);
    if (!isClass || s_.layouts[meta->layout].definedBy != metadataId)
        c_.FailAt(metaAt, fmt::format("class layout {} is not defined before object {}", metadataId, id));
    return ReadClassValues(id, at, meta->layout, depth);
}

void Reader::Mismatch(std::size_t at, std::string_view member, std::string_view cls, const MemberInfo& m,
                           std::string_view want) const {
    const std::string got = m.binary == BinaryType::Primitive ? std::string(Name(m.primitive)) : fmt::format("of member type {}", static_cast<int>(m.binary));
    c_.FailAt(at, fmt::format("member {} of class {} is {} where {} was expected", member, cls, got, want));
}

// Decides once per class record what each member's value is for.
std::uint32_t Reader::Bind(std::int32_t id, std::size_t at, std::string_view name, std::int32_t libraryId) {
    ClassRole role = ClassRole::Root;  // set below on every path that does not fail
    std::uint8_t list = 0;
    if (name == schema_.root.name) {
        role = ClassRole::Root;
    } else {
        std::size_t i = 0;
        for (; i < schema_.lists.size(); ++i) {
            if (name == schema_.lists[i].element.name) { role = ClassRole::Element; break; }
            if (IsListOf(name, schema_.lists[i].element.name)) { role = ClassRole::List; break; }
        }
        if (i == schema_.lists.size()) {
            if (id == rootId_)
                c_.FailAt(at, fmt::format("object {} is of class \"{}\" where class {} was expected", id, name, schema_.root.name));
            c_.FailAt(at, fmt::format("object {} is of unexpected class \"{}\"", id, name));
        }
        list = static_cast<std::uint8_t>(i);
    }
    const auto begin = static_cast<std::uint32_t>(s_.actions.size());
    // Chooses how to pass over an unwanted member. Non-primitive values still go through the
    // general value path, because they are records of their own. Char and Decimal vary in length
    // and need decoding; for the others the byte size goes in the action's index slot.
    const auto skip = [](const MemberInfo& m) {
        if (m.binary != BinaryType::Primitive) return Action{Op::Value};
        if (m.primitive == PrimitiveType::Char || m.primitive == PrimitiveType::Decimal) return Action{Op::SkipPrimitive, m.primitive};
        return Action{Op::Skip, m.primitive, Role::Ignore, static_cast<std::uint8_t>(MinPrimitiveSize(m.primitive))};
    };
    if (role == ClassRole::List) {
        bool items = false, size = false;
        for (const auto& m : s_.members) {
            // A primitive member called _items cannot refer to an array, so it is skipped and the
            // check after the loop reports _items as missing.
            if (m.name == "_items" && !items && m.binary != BinaryType::Primitive) {
                s_.actions.push_back({Op::Value, PrimitiveType::Null, Role::ListItems});
                items = true;
            } else if (m.name == "_size" && !size) {
                if (m.binary != BinaryType::Primitive || m.primitive != PrimitiveType::Int32) Mismatch(at, m.name, name, m, "Int32");
                s_.actions.push_back({Op::ListSize});
                size = true;
            } else {
                s_.actions.push_back(skip(m));
            }
        }
        if (!items || !size) c_.FailAt(at, fmt::format("class {} has no member {}", name, items ? "_size" : "_items"));
    } else {
        const ClassSpec& spec = SpecOf(role, list);
        std::bitset<kMaxFields> seen;
        for (std::size_t k = 0; k < s_.members.size(); ++k) {
            const MemberInfo& m = s_.members[k];
            // Tries the field at the member's own position first, so a class stored in schema
            // order needs no search. Reordered or extra members fall back to the scan by name.
            std::size_t f = k < spec.fields.size() && spec.fields[k].name == m.name ? k : spec.fields.size();
            if (f == spec.fields.size())
                f = static_cast<std::size_t>(std::find_if(spec.fields.begin(), spec.fields.end(), [&](const FieldSpec& x) { return x.name == m.name; }) - spec.fields.begin());
            if (f == spec.fields.size()) {
                s_.actions.push_back(skip(m));  // a member the record does not keep
                continue;
            }
            if (seen[f]) c_.FailAt(at, fmt::format("member {} appears twice in class {}", m.name, name));
            seen[f] = true;
            const FieldSpec& field = spec.fields[f];
            const bool primitive = m.binary == BinaryType::Primitive;
            switch (field.kind) {
                case FieldKind::Int32:
                case FieldKind::Single: {
                    const bool isInt = field.kind == FieldKind::Int32;
                    if (!primitive || m.primitive != (isInt ? PrimitiveType::Int32 : PrimitiveType::Single))
                        Mismatch(at, m.name, name, m, isInt ? "Int32" : "Single");
                    Action* last = s_.actions.size() > begin ? &s_.actions.back() : nullptr;
                    // Joins neighbouring four-byte fields into one copy, with index as the byte
                    // count. A field at offset 8 followed by one at 12 gives 8 + 4 == 12, so the
                    // copy grows to 8 bytes. Any other action between them breaks the run, as the
                    // stream bytes are then no longer adjacent. Growth stops at 252, because 256
                    // would wrap to 0 in eight bits.
                    if (last && last->op == Op::Copy && last->offset + last->index == field.offset && last->index < 252) last->index += 4;
                    else s_.actions.push_back({Op::Copy, PrimitiveType::Null, Role::Ignore, 4, field.offset});
                    break;
                }
                case FieldKind::Boolean:
                    if (!primitive || m.primitive != PrimitiveType::Boolean) Mismatch(at, m.name, name, m, "Boolean");
                    s_.actions.push_back({Op::Boolean, PrimitiveType::Null, Role::Ignore, 0, field.offset});
                    break;
                case FieldKind::String:
                    if (m.binary != BinaryType::String && m.binary != BinaryType::Object) Mismatch(at, m.name, name, m, "a string");
                    // For a string the index slot holds the field's number in the class spec; for
                    // a list, below, it holds the schema's list number.
                    s_.actions.push_back({Op::Value, PrimitiveType::Null, Role::String, static_cast<std::uint8_t>(f)});
                    break;
                case FieldKind::List:
                    if (m.binary != BinaryType::SystemClass && m.binary != BinaryType::Class && m.binary != BinaryType::Object)
                        Mismatch(at, m.name, name, m, "a list");
                    s_.actions.push_back({Op::Value, PrimitiveType::Null, Role::RootList, field.list});
                    break;
            }
        }
        // Extra members are tolerated but missing ones are not, so each field of the spec has
        // exactly one source in a bound layout.
        for (std::size_t f = 0; f < spec.fields.size(); ++f)
            if (!seen[f]) c_.FailAt(at, fmt::format("class {} has no member {}", name, spec.fields[f].name));
    }
    // The null pointer means the actions still lie in s_.actions between begin and end; it is
    // replaced if the layout moves to the cache.
    s_.layouts.push_back({role, list, nullptr, begin, static_cast<std::uint32_t>(s_.actions.size()), libraryId, id,
                          ScalarBytes(s_.actions.data() + begin, s_.actions.size() - begin)});
    return static_cast<std::uint32_t>(s_.layouts.size() - 1);
}

}  // namespace kh::nrbf::read
