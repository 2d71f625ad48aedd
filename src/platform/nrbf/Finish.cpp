// After MessageEnd: libraries and references checked, the root's strings set and its lists
// made the lists the stream describes.
#include <algorithm>

#include "platform/nrbf/Reader.h"

namespace kh::nrbf::read {
namespace {

// Strings referenced from several places are copied each time: room for shared links in
// ordinary files, and a hard stop for crafted ones.
constexpr std::size_t kMinCopyBudget = 1 << 20;

// Wording for error messages; a kind without a case of its own falls to the text after the switch.
const char* KindName(NodeKind k) {
    switch (k) {
        case NodeKind::String: return "a string";
        case NodeKind::Root: return "the root object";
        case NodeKind::Element: return "a list element";
        case NodeKind::List: return "a list";
        case NodeKind::Array: return "an array";
        case NodeKind::PrimitiveArray: return "an array of primitives";
    }
    return "an object";
}

}  // namespace

// For ids already checked to be defined once the whole stream was read.
const Node& Reader::Defined(std::int32_t id, std::size_t offset) const {
    const Node* n = Find(id);
    if (!n) throw FormatError(offset, fmt::format("reference to object {} that the stream does not define", id));
    return *n;
}

// The order of steps matters. References are checked first, so that later steps find what they
// look up. Strings are set next, while a StringLink's element index still matches the order in
// which elements arrived. Lists are put in their final order last. The result is the library name
// of the root's class, or an empty view when its layout has no library.
std::string_view Reader::Finish() {
    auto& libs = s_.libraries;
    // Within one id the earlier record sorts first, so the error below points at the repeat. The
    // `library` lookup searches by halves and relies on this order too.
    if (libs.size() > 1) std::sort(libs.begin(), libs.end(), [](const auto& x, const auto& y) { return x.id != y.id ? x.id < y.id : x.offset < y.offset; });
    for (std::size_t i = 1; i < libs.size(); ++i)
        if (libs[i].id == libs[i - 1].id) throw FormatError(libs[i].offset, fmt::format("library id {} defined twice", libs[i].id));
    const auto library = [&](std::int32_t id) -> const LibraryEntry* {
        auto it = std::lower_bound(libs.begin(), libs.end(), id, [](const LibraryEntry& e, std::int32_t v) { return e.id < v; });
        return it != libs.end() && it->id == id ? &*it : nullptr;
    };
    const Node* root = Find(rootId_);
    if (!root) throw FormatError(1, fmt::format("root object {} is not in the stream", rootId_));
    for (const auto& p : s_.libraryRefs)
        if (!library(p.id)) throw FormatError(p.offset, fmt::format("library {} is not defined", p.id));
    for (const auto& p : s_.refs)
        if (!Find(p.id)) throw FormatError(p.offset, fmt::format("reference to object {} that the stream does not define", p.id));
    // An array whose slots all matched arriving elements needs no lookup per slot: with begin 10
    // and end 15, `matched` has to be 5.
    for (const ListMatch& m : matches_)
        if (!m.broken && m.array != ListMatch::kNone && m.matched == s_.arrays[m.array].end - s_.arrays[m.array].begin)
            s_.arrays[m.array].matched = true;
    for (const auto& a : s_.arrays) {
        if (a.matched) continue;  // each slot named an element as it arrived
        const std::vector<Entry>& entries = a.nested ? s_.nested : s_.entries;
        // An entry of 0 names no object and passes here; ResolveList refuses it if it lies within
        // the list's size.
        for (std::uint32_t e = a.begin; e < a.end; ++e)
            if (entries[e] && !Find(entries[e]))
                throw FormatError(a.offset, fmt::format("reference to object {} that the stream does not define", entries[e]));
    }
    // Has to come before the resolving steps, which write through root_ as an object of the
    // schema's root class.
    if (root->kind != NodeKind::Root)
        throw FormatError(root->offset, fmt::format("root object {} is {} where class {} was expected", rootId_, KindName(root->kind), schema_.root.name));

    ResolveStrings();
    for (std::size_t i = 0; i < schema_.lists.size(); ++i) ResolveList(static_cast<std::uint8_t>(i));

    const std::int32_t libraryId = s_.layouts[root->layout].libraryId;
    const LibraryEntry* lib = libraryId ? library(libraryId) : nullptr;
    return lib ? lib->name : std::string_view();
}

void Reader::ResolveStrings() {
    // The budget covers all links together. A stream of 102400 bytes gets 1048576 + 204800 =
    // 1253376 bytes, so a string of 2000 bytes can be set 626 times and the next link to it fails.
    std::size_t budget = kMinCopyBudget + 2 * bytes_.size();
    for (const StringLink& link : s_.strings) {
        const ClassSpec& spec = link.list == kRootOwner ? schema_.root : schema_.lists[link.list].element;
        void* object = link.list == kRootOwner ? root_ : schema_.lists[link.list].at(root_, link.element);
        const FieldSpec& field = spec.fields[link.field];
        // Id 0 is a null string: the field is set to null explicitly and costs no budget.
        if (!link.id) {
            field.setString(object, nullptr);
            continue;
        }
        const Node* n = &Defined(link.id, link.offset);
        if (n->kind != NodeKind::String)
            throw FormatError(link.offset, fmt::format("member {} of class {} does not refer to a string", field.name, spec.name));
        // Compared before subtracting, because the unsigned budget would wrap around instead of
        // going below zero.
        if (n->b > budget) throw FormatError(link.offset, "strings referenced more often than a stream of this size can hold");
        budget -= n->b;
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + n->a), n->b);
        field.setString(object, &s);
    }
}

// Collects in s_.order the arrival index of the element that each slot names, then brings the
// vector into line with it. The buffer is shared by all lists, hence the clear. A list id of 0
// leaves the order empty, which differs from a vector that did receive elements.
void Reader::ResolveList(std::uint8_t i) {
    const ListSpec& ls = schema_.lists[i];
    const std::string_view elem = ls.element.name;
    auto& order = s_.order;
    order.clear();
    const RootList rl = rootLists_[i];
    if (rl.id) {
        const Node* ln = &Defined(rl.id, 1);
        // What a and b of a Node mean depends on its kind. For a list they are its index in the
        // schema and its place in s_.listObjects; for an array, a is its place in s_.arrays; for
        // an element they are the list's index and the arrival index within that list.
        if (ln->kind != NodeKind::List || ln->a != i) {
            std::string_view member;
            for (const auto& f : schema_.root.fields)
                if (f.kind == FieldKind::List && f.list == i) member = f.name;
            throw FormatError(ln->offset, fmt::format("member {} of class {} is not a list of {}", member, schema_.root.name, elem));
        }
        const ListObject lo = s_.listObjects[ln->b];
        const Node* an = lo.items ? Find(lo.items) : nullptr;
        if (!an || an->kind != NodeKind::Array)
            throw FormatError(lo.itemsOffset, fmt::format("the items of a list of {} are not an array", elem));
        const ArrayInfo& ao = s_.arrays[an->a];
        // An array declared as Object says nothing about its contents, so it is let through and
        // the elements themselves decide.
        const bool elementsFit = ao.elementBinary == BinaryType::Object || (ao.elementBinary == BinaryType::Class && ao.elementClass == elem);
        if (!ao.oneDimension || !elementsFit)
            throw FormatError(an->offset, fmt::format("the items of a list of {} are not a one-dimensional array of {}", elem, elem));
        // Spare capacity is normal: size 5 in an array of 8 slots passes, and the last 3 slots are
        // not part of the list. Refusing negative sizes here also lets the cast in the next test
        // keep its value.
        if (lo.size < 0 || lo.size > ao.count)
            throw FormatError(ln->offset, fmt::format("list size {} outside its array of {} slots", lo.size, ao.count));
        // `leading` is the index of the first null slot: with size 5 and leading 3, slots 0 to 2
        // are filled and slot 3 breaks the list.
        if (static_cast<std::uint32_t>(lo.size) > ao.leading)
            throw FormatError(an->offset, fmt::format("list of {} has a null element at index {}", elem, ao.leading));
        const auto n = static_cast<std::uint32_t>(lo.size);
        // Every element arrived in slot order, each where its slot names it (see ListMatch): the
        // list is the vector as it stands.
        const ListMatch& m = matches_[i];
        if (!m.broken && m.array == an->a && m.matched == n) return;
        const std::vector<Entry>& entries = ao.nested ? s_.nested : s_.entries;
        // The record holds each element by value: an object in two slots would be two trucks
        // after a load and many times the file's size once written back. Slots in the
        // standard order refer to ascending objects; any other order is checked for repeats.
        bool marking = false;
        for (std::uint32_t k = 0; k < n; ++k) {
            const Entry id = entries[ao.begin + k];
            if (!id) throw FormatError(an->offset, fmt::format("element {} of a list of {} is not an object", k, elem));
            const Node* en = &Defined(id, an->offset);
            if (en->kind != NodeKind::Element || en->a != i)
                throw FormatError(en->offset, fmt::format("object {} is {} where class {} was expected", en->id,
                                                          en->kind == NodeKind::Element ? "an element of another list" : KindName(en->kind), elem));
            // While indexes rise no repeat is possible, so nothing is marked. For 0, 1, 3, 2 the
            // last step starts marking, enters 0, 1 and 3 as used and accepts 2; another 3 would
            // then fail. The test includes equality so that 1 straight after 1 is caught.
            if (!marking && !order.empty() && en->b <= order.back()) {
                marking = true;
                s_.used.assign(ls.size(root_), 0);
                for (std::uint32_t b : order) s_.used[b] = 1;
            }
            if (marking) {
                if (s_.used[en->b])
                    throw FormatError(an->offset, fmt::format("element {} of a list of {} is the same object as an earlier one", k, elem));
                s_.used[en->b] = 1;
            }
            order.push_back(en->b);
        }
    }
    // With three elements, only the order 0, 1, 2 needs no change; 0, 1 fails on its size and 0,
    // 2, 1 on its second index.
    bool identity = order.size() == ls.size(root_);
    for (std::size_t k = 0; identity && k < order.size(); ++k) identity = order[k] == k;
    if (!identity) ls.keep(root_, order);
}

}  // namespace kh::nrbf::read
