/*
 * Walks from the root of a decoded document to typed member values, strings and lists, throwing a
 * FormatError with a stream offset when the data differs from what the caller expects. A caller
 * starts at Root and hands the ClassView it gets to the value readers or to List, whose elements
 * are ClassViews again. The readers fetch a Value through one of the Get overloads, then check its
 * type in Expect or StringValue. Two pieces of state last between calls: path_, the ids on the way
 * to the current element, and copyBudget_, which shrinks with each string copied. The document
 * must outlive the resolver and its views.
 */
#include "platform/nrbf/Resolver.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "platform/nrbf/Error.h"

namespace kh::nrbf {
namespace {

// Indexed by the variant's position, so the names must stand in the order of Value's alternatives.
// The static_assert catches a missing name but not two swapped ones.
std::string_view KindName(const Value& v) {
    static constexpr std::string_view kNames[] = {"null",  "Boolean", "Byte",   "SByte",  "Char",    "Int16",
                                                  "UInt16", "Int32",   "UInt32", "Int64",  "UInt64",  "Single",
                                                  "Double", "TimeSpan", "DateTime", "Decimal", "an object"};
    static_assert(std::size(kNames) == std::variant_size_v<Value>);
    return kNames[v.index()];
}

std::string_view ObjectKind(const Object& o) {
    if (std::holds_alternative<ArrayObject>(o.body)) return "an array";
    if (std::holds_alternative<StringObject>(o.body)) return "a string";
    return "a class object";
}

// Room for shared strings in ordinary files, and a hard stop for crafted ones.
constexpr std::size_t kMinCopyBudget = 1 << 20;
constexpr std::size_t kCopyBudgetPerByte = 16;

}  // namespace

// The larger bound wins: a 10,000-byte stream gets the minimum of 1,048,576 bytes, a 100,000-byte
// one gets 1,600,000. The budget covers the resolver's whole life and is never refilled.
Resolver::Resolver(const Document& doc)
    : doc_(doc), copyBudget_(std::max(kMinCopyBudget, kCopyBudgetPerByte * doc.size)) {}

ClassView Resolver::ClassAt(const Ref& ref, std::string_view className) {
    const Object* o = doc_.Find(ref.id);
    if (!o) throw FormatError(ref.offset, fmt::format("reference to object {} that the stream does not define", ref.id));
    // Tested before the class, so an element that leads back to its holder is reported as a cycle
    // and not as an object of the wrong class.
    if (OnPath(ref.id))
        throw FormatError(ref.offset, fmt::format("reference cycle: object {} refers back to itself", ref.id));
    const auto* c = std::get_if<ClassObject>(&o->body);
    // From here on the error carries the object's own offset, since the reference resolved and it
    // is the target that does not fit.
    if (!c) throw FormatError(o->offset, fmt::format("object {} is {} where class {} was expected", ref.id, ObjectKind(*o), className));
    if (c->layout->name != className)
        throw FormatError(o->offset, fmt::format("object {} is of class \"{}\" where class {} was expected", ref.id,
                                                 c->layout->name, className));
    return {c, o->offset, ref.id};
}

ClassView Resolver::Root(std::string_view className) {
    // Offset 1 is where the root id stands, right after the header's record type byte, so an
    // undefined root is reported there.
    return ClassAt(Ref{doc_.rootId, 1}, className);
}

// Searches only the first pathSize_ slots; later ones may hold stale ids or the initial zeros.
bool Resolver::OnPath(std::int32_t id) const {
    return std::find(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(pathSize_), id) !=
           path_.begin() + static_cast<std::ptrdiff_t>(pathSize_);
}

// The hint is passed on to the layout's lookup. The index found there also selects the value,
// because values run parallel to the layout's members.
const Value& Resolver::Get(const ClassView& c, std::string_view member, std::size_t hint) const {
    const int i = c.object->layout->Find(member, hint);
    if (i < 0) throw FormatError(c.offset, fmt::format("class {} has no member {}", c.object->layout->name, member));
    return c.object->values[static_cast<std::size_t>(i)];
}

// Matches the exact alternative without converting: an Int16 is refused where an Int32 is wanted,
// even if its value would fit.
template <typename T>
static T Expect(const Value& v, const ClassView& c, std::string_view member, std::string_view want) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw FormatError(c.offset, fmt::format("member {} of class {} is {} where {} was expected", member,
                                            c.object->layout->name, KindName(v), want));
}

std::int32_t Resolver::Int32(const ClassView& c, std::string_view member, std::size_t hint) const {
    return Expect<std::int32_t>(Get(c, member, hint), c, member, "Int32");
}

float Resolver::Single(const ClassView& c, std::string_view member, std::size_t hint) const {
    return Expect<float>(Get(c, member, hint), c, member, "Single");
}

bool Resolver::Boolean(const ClassView& c, std::string_view member, std::size_t hint) const {
    return Expect<bool>(Get(c, member, hint), c, member, "Boolean");
}

// index_ has kMax slots and is filled by position in names, so a longer list would write past its
// end.
Members::Members(std::span<const std::string_view> names) : names_(names) {
    if (names.size() > kMax) throw std::logic_error("too many member names for one Members");
}

const Value& Resolver::Get(const ClassView& c, Members& m, std::size_t k) const {
    if (k >= m.names_.size()) throw std::logic_error("member position beyond the names given");
    // Compares layout addresses, not contents. Objects sharing a layout skip the lookup, while one
    // with a different layout rebinds all names, even those the caller never reads.
    if (m.layout_ != c.object->layout) {
        m.layout_ = nullptr;  // stays unbound if a name is missing
        for (std::size_t i = 0; i < m.names_.size(); ++i) {
            // The position in names serves as the hint, so listing names in the usual member order
            // suits the lookup best.
            const int at = c.object->layout->Find(m.names_[i], i);
            if (at < 0) throw FormatError(c.offset, fmt::format("class {} has no member {}", c.object->layout->name, m.names_[i]));
            m.index_[i] = static_cast<std::size_t>(at);
        }
        m.layout_ = c.object->layout;
    }
    return c.object->values[m.index_[k]];
}

std::int32_t Resolver::Int32(const ClassView& c, Members& m, std::size_t k) const {
    return Expect<std::int32_t>(Get(c, m, k), c, m.names_[k], "Int32");
}

float Resolver::Single(const ClassView& c, Members& m, std::size_t k) const {
    return Expect<float>(Get(c, m, k), c, m.names_[k], "Single");
}

bool Resolver::Boolean(const ClassView& c, Members& m, std::size_t k) const {
    return Expect<bool>(Get(c, m, k), c, m.names_[k], "Boolean");
}

std::optional<std::string> Resolver::String(const ClassView& c, Members& m, std::size_t k) {
    return StringValue(Get(c, m, k), c, m.names_[k]);
}

std::optional<std::string> Resolver::String(const ClassView& c, std::string_view member, std::size_t hint) {
    return StringValue(Get(c, member, hint), c, member);
}

std::optional<std::string> Resolver::StringValue(const Value& v, const ClassView& c, std::string_view member) {
    if (std::holds_alternative<Null>(v)) return std::nullopt;
    const Ref ref = Expect<Ref>(v, c, member, "a string");
    const Object* o = doc_.Find(ref.id);
    // An undefined id and an object of another kind both end up as null here and share one error.
    const auto* s = o ? std::get_if<StringObject>(&o->body) : nullptr;
    if (!s) throw FormatError(ref.offset, fmt::format("member {} of class {} does not refer to a string", member, c.object->layout->name));
    // Compared before subtracting, as the unsigned budget would otherwise wrap to a huge value.
    // With 1,048,576 bytes left, a 300,000-byte string can be copied three times; the fourth finds
    // 148,576 and is refused.
    if (s->value.size() > copyBudget_)
        throw FormatError(ref.offset, "strings referenced more often than a stream of this size can hold");
    copyBudget_ -= s->value.size();
    return std::string(s->value);
}

// Checks the list object first, then its backing array, then each element through ClassAt. Nothing
// is returned unless all of them pass.
std::vector<ClassView> Resolver::List(const ClassView& c, std::string_view member, std::string_view elementClass,
                                      std::size_t hint) {
    const Value& v = Get(c, member, hint);
    if (std::holds_alternative<Null>(v)) return {};
    const Ref ref = Expect<Ref>(v, c, member, "a list");
    const Object* o = doc_.Find(ref.id);
    if (!o) throw FormatError(ref.offset, fmt::format("reference to object {} that the stream does not define", ref.id));
    if (OnPath(ref.id))
        throw FormatError(ref.offset, fmt::format("reference cycle: object {} refers back to itself", ref.id));
    const auto* list = std::get_if<ClassObject>(&o->body);
    constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
    const std::string_view name = list ? list->layout->name : std::string_view();
    // Position just after the element class in the list's type name. The prefix has 35 characters,
    // so for "PlayerCar" this is 44, and name[44] must be ',' or ']'; that keeps "PlayerCarX" from
    // matching. The size test ahead of it keeps the index in range.
    const std::size_t end = kListPrefix.size() + elementClass.size();
    if (!list || !name.starts_with(kListPrefix) || name.size() <= end ||
        name.substr(kListPrefix.size(), elementClass.size()) != elementClass || (name[end] != ',' && name[end] != ']'))
        throw FormatError(o->offset, fmt::format("member {} of class {} is not a list of {}", member,
                                                 c.object->layout->name, elementClass));
    const ClassView lv{list, o->offset, ref.id};

    const std::size_t depth = pathSize_;
    // Each list takes three slots and path_ has three, so a list can only be resolved from an
    // empty path.
    if (depth + 3 > path_.size()) throw std::logic_error("lists resolved inside lists");
    path_[pathSize_++] = c.id;
    path_[pathSize_++] = ref.id;
    const std::int32_t size = Int32(lv, "_size", 1);
    const Ref items = Expect<Ref>(Get(lv, "_items", 0), lv, "_items", "an array");
    const Object* ao = doc_.Find(items.id);
    const auto* array = ao ? std::get_if<ArrayObject>(&ao->body) : nullptr;
    if (!array) throw FormatError(items.offset, fmt::format("the items of a list of {} are not an array", elementClass));
    // An Object array says nothing about its elements, which is acceptable because ClassAt checks
    // the class of each one below.
    const bool elementsFit = array->elementType.binary == BinaryType::Object ||
                             (array->elementType.binary == BinaryType::Class && array->elementType.className == elementClass);
    if (array->lengths.size() != 1 || !elementsFit)
        throw FormatError(ao->offset, fmt::format("the items of a list of {} are not a one-dimensional array of {}",
                                                  elementClass, elementClass));
    // The array may have spare slots: size 3 with count 8 is fine. Ruling out negatives here also
    // makes the cast to size_t below valid.
    if (size < 0 || size > array->count)
        throw FormatError(lv.offset, fmt::format("list size {} outside its array of {} slots", size, array->count));
    const auto n = static_cast<std::size_t>(size);
    // Entries hold non-null elements only, in index order: the first `size` must be 0..size-1.
    for (std::size_t i = 0; i < n; ++i)
        if (i >= array->entries.size() || array->entries[i].index != static_cast<std::int64_t>(i))
            throw FormatError(ao->offset, fmt::format("list of {} has a null element at index {}", elementClass, i));
    path_[pathSize_++] = items.id;
    std::vector<ClassView> out;
    // The loop above has shown that at least n entries exist, so a large declared size alone
    // cannot cause a large allocation.
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Value& e = array->entries[i].value;
        const Ref* er = std::get_if<Ref>(&e);
        if (!er) throw FormatError(ao->offset, fmt::format("element {} of a list of {} is {}", i, elementClass, KindName(e)));
        out.push_back(ClassAt(*er, elementClass));
    }
    // Drops the holder, list and array ids, leaving the path as it was for the next call.
    pathSize_ = depth;
    return out;
}

}  // namespace kh::nrbf
