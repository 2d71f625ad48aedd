/*
 * Decodes a serialized object stream in one forward pass and writes its values directly into the
 * caller's record through the schema's offsets and callbacks. Run reads the header, then takes one
 * record at a time until the end marker. Each object read gets a node under its id, and links to
 * strings, lists and later objects are noted by id and left for Finish, since their targets may
 * not have been read yet. Class members are driven by small action tables belonging to each
 * layout, with a quick loop for runs of scalar list elements and a recursive path for everything
 * else. Working storage sits in one Scratch per thread and is reused between reads.
 */
#include "platform/nrbf/RecordReader.h"

#include <algorithm>
#include <cstring>

#include "platform/nrbf/Reader.h"

namespace kh::nrbf {
namespace read {

// maxDirect_ is derived from the stream's length, so the id table that AddOther grows stays in
// proportion to the input, whatever ids the stream claims.
Reader::Reader(std::span<const std::uint8_t> bytes, const Schema& schema, void* root, Scratch& s)
    : bytes_(bytes), c_(bytes), schema_(schema), root_(root), s_(s), maxDirect_(bytes.size() / kMinObjectBytes + 2) {
    // List numbers are carried in one byte and share that slot with kRootOwner in the string
    // links. An oversized schema is a programming error, hence logic_error and not a stream
    // failure.
    if (schema.lists.size() > kMaxLists || schema.root.fields.size() > kMaxFields)
        throw std::logic_error("schema too large for the record reader");
    for (const auto& l : schema.lists)
        if (l.element.fields.size() > kMaxFields) throw std::logic_error("schema too large for the record reader");
    s_.Clear(std::min<std::size_t>(maxDirect_, 64));
}

// Expects the kind byte to be the last byte read, so that the offset less one points at it. The
// numbers 18 to 20 are a gap in the format, and 22 is the highest kind it defines.
void Reader::BadKind(std::uint8_t b) const {
    const std::size_t at = c_.Offset() - 1;
    if (b > 22 || (b >= 18 && b <= 20)) c_.FailAt(at, fmt::format("unknown record kind {}", b));
    const auto kind = static_cast<RecordType>(b);
    if (kind == RecordType::SerializedStreamHeader) c_.FailAt(at, "a second serialization header");
    c_.FailAt(at, fmt::format("record kind {} is not supported", Name(kind)));
}

// ReadHeader must come first because it sets the root id, and Finish last because references can
// be settled only when every object has its node.
std::string_view Reader::Run() {
    ReadHeader();
    for (;;) {
        const std::size_t at = c_.Offset();
        const auto kind = ReadKind();
        if (kind == RecordType::MessageEnd) break;
        // A false return leaves the cursor just past the kind byte, so the switch below can read
        // the same record again by the general path. A true return has consumed one or more whole
        // records.
        if (kind == RecordType::ClassWithId && ReadElementsWithId(at)) continue;
        switch (kind) {
            case RecordType::BinaryLibrary: ReadLibrary(at); break;
            // The records of the standard layout go straight to their reader, the others by ReadObject.
            case RecordType::ClassWithMembersAndTypes: ReadClassWithTypes(at, 0, false); break;
            case RecordType::SystemClassWithMembersAndTypes: ReadClassWithTypes(at, 0, true); break;
            case RecordType::BinaryArray: ReadBinaryArray(at, 0); break;
            case RecordType::ClassWithId: case RecordType::BinaryObjectString: case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject: case RecordType::ArraySingleString:
                ReadObject(kind, at, 0);
                break;
            default:
                c_.FailAt(at, fmt::format("record {} cannot stand at the top level", Name(kind)));
        }
    }
    return Finish();
}

void Reader::ReadHeader() {
    if (c_.Remaining() == 0) c_.Fail("empty stream");
    // The header's kind byte, 0, is consumed here and not in the main loop, which is why BadKind
    // can report a later one as a second header.
    if (c_.U8() != 0) c_.FailAt(0, "stream does not start with a serialization header");
    rootId_ = c_.I32("root id");
    (void)c_.I32("header id");
    const std::int32_t major = c_.I32("major version");
    const std::int32_t minor = c_.I32("minor version");
    if (major != 1 || minor != 0) c_.FailAt(13, fmt::format("unsupported stream version {}.{}", major, minor));
}

// Duplicates are found once all are read (sorted in Finish), which keeps many libraries
// linear in time.
void Reader::ReadLibrary(std::size_t at) {
    const std::int32_t id = c_.I32("library id");
    s_.libraries.push_back({id, c_.String("library name"), static_cast<std::uint32_t>(at)});
}

// Char takes a varying number of UTF-8 bytes and Decimal is stored as a length-prefixed string, so
// both must be parsed to find their end. For the other types the minimum size is the exact size.
void Reader::SkipPrimitive(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Char: (void)c_.Utf8Char(); return;
        case PrimitiveType::Decimal: (void)c_.String("Decimal"); return;
        default: c_.Skip(MinPrimitiveSize(t), Name(t).data()); return;
    }
}

void Reader::SkipPrimitives(std::int64_t count, PrimitiveType t) {
    // Dividing the remaining bytes avoids an overflow that multiplying the count could cause, and
    // the cast turns a negative count into a huge one that fails too. With 10 bytes left and
    // 4-byte elements, 10 / 4 = 2, so a count of 3 is refused.
    if (static_cast<std::uint64_t>(count) > c_.Remaining() / MinPrimitiveSize(t))
        c_.Fail(fmt::format("{} elements of {} do not fit in the {} bytes that remain", count, Name(t), c_.Remaining()));
    if (t == PrimitiveType::Char || t == PrimitiveType::Decimal) {
        for (std::int64_t i = 0; i < count; ++i) SkipPrimitive(t);
    } else {
        c_.Skip(static_cast<std::size_t>(count) * MinPrimitiveSize(t), "array elements");
    }
}

// Files a node index under its id: in the flat table for small positive ids, in the far map for
// negative or widely scattered ones. The second limit ties the table to the nodes read so far:
// with 10 nodes it is 1044, so id 1043 may go in the table and id 1044 goes to the map.
void Reader::AddOther(std::int32_t id, std::uint32_t index) {
    const auto u = static_cast<std::size_t>(id);
    if (id > 0 && u < maxDirect_ && u < 2 * s_.nodes.size() + 1024) {
        // Doubling keeps repeated growth cheap, and u + 1 covers a jump past the doubled size:
        // from 64 slots, id 100 gives 128 and id 300 gives 301, if maxDirect_ allows. Since u is
        // below maxDirect_, the cap still leaves room for slot u.
        s_.direct.resize(std::min(maxDirect_, std::max(2 * s_.direct.size(), u + 1)), 0);
        // Stored one higher than the index, so that the zero filled in by resize means an empty
        // slot.
        s_.direct[u] = index + 1;
    } else {
        s_.far.emplace(id, index);
    }
}

// Reads one member or array slot and returns the id of its object, with 0 for null. A non-null
// nullRun marks the caller as reading array slots; it is written only when a run of nulls is met,
// so a single null leaves it as it was.
Reader::Got Reader::ReadValue(int depth, std::int64_t* nullRun) {
    for (;;) {
        const std::size_t at = c_.Offset();
        const auto kind = ReadKind();
        switch (kind) {
            case RecordType::BinaryLibrary: ReadLibrary(at); continue;  // may precede the value it serves
            case RecordType::ObjectNull: return {};
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!nullRun) c_.FailAt(at, "a run of nulls outside an array");
                const std::int64_t n = kind == RecordType::ObjectNullMultiple256 ? c_.U8() : c_.I32("null count");
                // A run must cover at least one slot, so an array reader that advances by it
                // always makes progress.
                if (n <= 0) c_.FailAt(at, fmt::format("null run of {} elements", n));
                *nullRun = n;
                return {};
            }
            // The boxed value itself is dropped and only the flag is returned. ReadClassValues
            // then refuses it unless the member is one it ignores.
            case RecordType::MemberPrimitiveTyped: SkipPrimitive(ReadPrimitiveType()); return {0, true};
            case RecordType::MemberReference: {
                const std::int32_t id = c_.I32("reference id");
                // Id 0 stands for null in Got, so letting it through would turn a bad reference
                // into a null.
                if (id == 0) c_.FailAt(at, "reference to id 0");
                // Forward: checked at the end (array slots there with their array).
                if (!nullRun && !Find(id)) s_.refs.push_back({id, static_cast<std::uint32_t>(at)});
                return {id, false};
            }
            case RecordType::MessageEnd: c_.FailAt(at, "message ends where a value was expected");
            // Each level of nesting adds one to the depth, which ReadObject checks against
            // kMaxDepth before it recurses further. This bounds the use of the call stack.
            default: return {ReadObject(kind, at, depth + 1), false};
        }
    }
}

// Reads the object whose kind byte has already been consumed and returns its id; at is the offset
// of that byte, kept for error messages.
std::int32_t Reader::ReadObject(RecordType kind, std::size_t at, int depth) {
    if (depth > kMaxDepth) c_.FailAt(at, "records nested too deeply");
    switch (kind) {
        case RecordType::ClassWithId: return ReadClassWithId(at, depth);
        case RecordType::SystemClassWithMembersAndTypes: return ReadClassWithTypes(at, depth, true);
        case RecordType::ClassWithMembersAndTypes: return ReadClassWithTypes(at, depth, false);
        case RecordType::BinaryObjectString: {
            const std::int32_t id = ObjectId("string id");
            const std::string_view s = c_.String("string value");
            // The text is not copied: the node holds its offset and length within the input, in
            // the slots where an element's node holds its list and index.
            AddNode({id, NodeKind::String, static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(s.data()) - bytes_.data()),
                     static_cast<std::uint32_t>(s.size()), static_cast<std::uint32_t>(at)});
            return id;
        }
        case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
        case RecordType::ArraySinglePrimitive: {
            const std::int32_t id = ObjectId("array id");
            const std::int64_t count = c_.Count("array length", 0);
            const PrimitiveType t = ReadPrimitiveType();
            // The values are skipped, but the array still needs a node so that references to its
            // id resolve.
            AddNode({id, NodeKind::PrimitiveArray, 0, 0, static_cast<std::uint32_t>(at)});
            SkipPrimitives(count, t);
            return id;
        }
        case RecordType::ArraySingleObject: return ReadArraySingle(at, depth, BinaryType::Object);
        case RecordType::ArraySingleString: return ReadArraySingle(at, depth, BinaryType::String);
        default: c_.FailAt(at, fmt::format("record {} is not an object", Name(kind)));
    }
}

// The common case of the standard layout: list elements by reference to the layout of the
// first, every member a scalar. Anything else, or any fault, takes the general path. The
// elements of a list follow one another, so the next ones by the same layout are read here too.
bool Reader::ReadElementsWithId(std::size_t at) {
    if (c_.Remaining() < 8) return false;
    std::int32_t id, metadataId;
    // The ids are peeked without moving the cursor, which is what lets every false return below
    // hand the record over untouched.
    std::memcpy(&id, c_.Here(), 4);
    std::memcpy(&metadataId, c_.Here() + 4, 4);
    if (id == 0 || Find(id)) return false;
    const Node* meta = Find(metadataId);
    if (!meta || meta->kind != NodeKind::Element) return false;
    const std::uint32_t layoutIndex = meta->layout;
    const Layout& l = s_.layouts[layoutIndex];
    // The id must be that of the object recorded as defining the layout; a later element that
    // merely shares the layout does not qualify. A scalars value of zero marks a layout this loop
    // cannot handle.
    if (l.definedBy != metadataId || !l.scalars) return false;
    const std::uint8_t list = l.list;
    const ListSpec& ls = schema_.lists[list];
    // This pointer is held for the whole loop, which relies on no call inside it adding to the
    // action vector.
    const Action* const actions = (l.fixed ? l.fixed : s_.actions.data()) + l.begin;
    const std::uint32_t count = l.end - l.begin;
    const std::uint32_t scalars = l.scalars;
    for (;;) {
        c_.Skip(8, "ids");
        const std::uint8_t* p = c_.Here();
        // One check covers the values of the whole element, so the member loop needs none. It
        // comes before append, so a truncated record adds no element.
        if (static_cast<std::size_t>(c_.End() - p) < scalars) c_.Need(scalars, "member values");  // throws
        std::size_t index = 0;
        // Appending may move the list's vector, so the object pointer is taken afresh for each
        // element and not kept across rounds.
        auto* object = static_cast<std::byte*>(ls.append(root_, index));
        AddNode({id, NodeKind::Element, list, static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(at), layoutIndex});
        MatchElement(list, id, static_cast<std::uint32_t>(index));
        for (std::uint32_t k = 0; k < count; ++k) {
            const Action& a = actions[k];
            if (a.op == Op::Copy) {
                CopyRun(object + a.offset, p, a.index);
                p += a.index;
            } else if (a.op == Op::Boolean) {
                // A bool object may hold only 0 or 1, so the byte is converted first; any nonzero
                // byte counts as true.
                const bool v = *p++ != 0;
                std::memcpy(object + a.offset, &v, sizeof v);
            } else {
                p += a.index;
            }
        }
        c_.MoveTo(p);
        std::int32_t next = 0;
        // Nine bytes are the kind and two ids of a further record. After the last element there
        // may be just the one-byte end marker, which is left for Run.
        if (c_.Remaining() < 9 || *p != static_cast<std::uint8_t>(RecordType::ClassWithId)) return true;
        std::memcpy(&id, p + 1, 4);
        std::memcpy(&next, p + 5, 4);
        // The cursor still stands before the kind byte here, so Run reads the record from its
        // start, and the general path accepts it or reports the fault.
        if (next != metadataId || id == 0 || Find(id)) return true;
        at = c_.Offset();
        c_.Skip(1, "record kind");
    }
}

// Reads the member values of one object, with the cursor at the first of them and its layout
// already stored. Scalars go straight into the object, while strings and lists are recorded as
// links by id.
std::int32_t Reader::ReadClassValues(std::int32_t id, std::size_t at, std::uint32_t layoutIndex, int depth) {
    // Member by member: the layout was just written, and one wide copy of it would wait for
    // those stores to land.
    const Layout& layout = s_.layouts[layoutIndex];
    // What is needed later is copied out, because nested records can add layouts and leave the
    // reference dangling.
    const ClassRole role = layout.role;
    const std::uint8_t list = layout.list;
    const Action* const fixed = layout.fixed;
    const std::uint32_t first = layout.begin, last = layout.end;
    NodeKind kind = NodeKind::Root;
    std::uint32_t index = 0;  // Element: in the list's vector; List: in listObjects
    void* element = root_;
    switch (role) {
        case ClassRole::Root:
            if (rootSeen_) c_.FailAt(at, fmt::format("a second object of class {}", schema_.root.name));
            rootSeen_ = true;
            break;
        case ClassRole::Element: {
            kind = NodeKind::Element;
            std::size_t i = 0;
            element = schema_.lists[list].append(root_, i);
            index = static_cast<std::uint32_t>(i);
            break;
        }
        case ClassRole::List:
            kind = NodeKind::List;
            index = static_cast<std::uint32_t>(s_.listObjects.size());
            s_.listObjects.emplace_back();
            break;
    }
    // The node is added before the members are read, so that a member or nested record pointing
    // back at this object finds it.
    AddNode({id, kind, list, index, static_cast<std::uint32_t>(at), layoutIndex});
    if (kind == NodeKind::Element) MatchElement(list, id, index);
    auto* object = static_cast<std::byte*>(element);
    // Scalars are copied in a loop of its own over a raw position: most of a record is
    // scalars, and the cursor and action vector would otherwise be reloaded for each one.
    const std::uint8_t* p = c_.Here();
    const std::uint8_t* const end = c_.End();
    const auto need = [&](std::size_t n, const char* what) {
        if (static_cast<std::size_t>(end - p) < n) [[unlikely]] {
            // The cursor lags behind p in this loop, so it is brought up to date for the error to
            // name the right position.
            c_.MoveTo(p);
            c_.Need(n, what);
        }
    };
    const Action* actions = fixed ? fixed : s_.actions.data();
    for (std::uint32_t k = first; k < last; ++k) {
        // Taken by value because a.role and a.index are used after ReadValue, which may have moved
        // the vector the action came from.
        const Action a = actions[k];
        switch (a.op) {
            case Op::Copy:
                need(a.index, "Int32 or Single");
                CopyRun(object + a.offset, p, a.index);
                p += a.index;
                continue;
            case Op::Boolean: {
                need(1, "Boolean");
                const bool v = *p++ != 0;
                std::memcpy(object + a.offset, &v, sizeof v);
                continue;
            }
            case Op::Skip:
                need(a.index, Name(a.primitive).data());
                p += a.index;
                continue;
            case Op::ListSize:
                need(4, "Int32");
                std::memcpy(&s_.listObjects[index].size, p, 4);
                p += 4;
                continue;
            case Op::SkipPrimitive:
                // These types vary in length and are parsed through the cursor, so the position is
                // handed over and then taken back.
                c_.MoveTo(p);
                SkipPrimitive(a.primitive);
                p = c_.Here();
                continue;
            // This leaves only the switch and goes on to the value code below, whereas the other
            // cases continue with the next member.
            case Op::Value: break;
        }
        // A reference, the usual value of a member that is not a scalar, is taken here without
        // the general value path; anything else (or id 0) goes through it.
        c_.MoveTo(p);
        const std::size_t valueAt = c_.Offset();
        const auto offset = static_cast<std::uint32_t>(valueAt);
        Got g;
        std::int32_t ref = 0;
        // A reference is five bytes, the kind and a 32-bit id. If ref stays 0, nothing has been
        // consumed and ReadValue sees the value from its kind byte.
        if (end - p >= 5 && *p == static_cast<std::uint8_t>(RecordType::MemberReference)) std::memcpy(&ref, p + 1, 4);
        if (ref != 0) {
            p += 5;
            if (!Find(ref)) s_.refs.push_back({ref, offset});  // forward: checked at the end
            g.id = ref;
        } else {
            g = ReadValue(depth, nullptr);
            p = c_.Here();
            // Nested records may have added actions and moved this object's vector.
            actions = fixed ? fixed : s_.actions.data();
            // A nested element of the same list may have made its vector grow, so the address is
            // looked up again by index.
            if (role == ClassRole::Element) object = static_cast<std::byte*>(schema_.lists[list].at(root_, index));
            if (g.boxed && a.role != Role::Ignore) c_.FailAt(valueAt, "a primitive value where an object was expected");
        }
        // Null values are recorded too, with id 0. The offset goes with each link so that a fault
        // found after the pass can still name its place in the stream.
        switch (a.role) {
            case Role::Ignore: break;
            case Role::RootList: rootLists_[a.index] = {g.id, offset}; break;
            case Role::ListItems:
                s_.listObjects[index].items = g.id;
                s_.listObjects[index].itemsOffset = offset;
                break;
            case Role::String:
                s_.strings.push_back({role == ClassRole::Root ? kRootOwner : list, a.index, index, g.id, offset});
                break;
        }
    }
    c_.MoveTo(p);
    return id;
}

namespace {

// Past this, a read's storage is given back rather than kept for the next one.
constexpr std::size_t kKeepScratchBelow = 256 << 10;

// Counts capacity and not size, since cleared vectors keep their memory. The far map is estimated
// at 32 bytes an entry. A container added to Scratch needs its own term here, or its memory goes
// unnoticed.
std::size_t Footprint(const Scratch& s) {
    return s.direct.capacity() * sizeof(std::uint32_t) + s.nodes.capacity() * sizeof(Node) + s.entries.capacity() * sizeof(Entry) +
           s.stack.capacity() * sizeof(Entry) + s.nested.capacity() * sizeof(Entry) + s.strings.capacity() * sizeof(StringLink) + s.refs.capacity() * sizeof(Pending) +
           s.actions.capacity() * sizeof(Action) + s.far.size() * 32 + s.order.capacity() * 4 + s.used.capacity() +
           s.libraries.capacity() * sizeof(LibraryEntry) + s.libraryRefs.capacity() * sizeof(Pending) +
           s.layouts.capacity() * sizeof(Layout) + s.listObjects.capacity() * sizeof(ListObject) +
           s.arrays.capacity() * sizeof(ArrayInfo) + s.members.capacity() * sizeof(MemberInfo);
}

}  // namespace
}  // namespace read

// If reading throws, root may already hold some values and appended elements, so the caller should
// discard it.
std::string_view ReadRecord(std::span<const std::uint8_t> bytes, const Schema& schema, void* root) {
    using read::kKeepScratchBelow;
    thread_local read::Scratch scratch;
    // The storage grows with the stream; a small one cannot have made it large.
    struct Trim {
        read::Scratch& s;
        bool large;
        // Runs on a throw as well, so a failed large read also gives its memory back. The
        // threshold is 262144 / 64 = 4096 bytes; shorter streams skip the footprint sum.
        ~Trim() {
            if (large && read::Footprint(s) > kKeepScratchBelow) s = read::Scratch{};
        }
    } trim{scratch, bytes.size() > kKeepScratchBelow / 64};
    // The Reader is a temporary, destroyed before trim may replace the scratch it refers to. The
    // returned view points into bytes, so it outlives both.
    return read::Reader(bytes, schema, root, scratch).Run();
}

}  // namespace kh::nrbf
