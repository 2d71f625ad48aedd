/*
 * Decodes a .NET binary-formatted stream into a Document in one forward pass. The input is first
 * copied into the Document's arena and the cursor runs over that copy, so the names and strings it
 * yields are views that live as long as the Document. Top-level records and records nested as
 * values go through the same object reader, which recurses for inline members and elements.
 * Objects are entered in the id table before any record nested in them is read. Ids that may point
 * forward are queued and checked after the end record, so a Document is returned only once they
 * resolve.
 */
#include "platform/nrbf/Reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/nrbf/Cursor.h"

namespace kh::nrbf {
namespace {

// Inline records nest (a class record as a member value); deeper nesting than this is refused
// rather than risking the stack.
constexpr int kMaxDepth = 64;

// The smallest object record (a BinaryObjectString of "") takes this many bytes, so ids of a
// stream numbered densely from 1 stay below size / kMinObjectBytes + 1.
constexpr std::size_t kMinObjectBytes = 6;

// Bytes a primitive value occupies at least; 0 for types that cannot be primitive values.
std::size_t MinPrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte:
        // Char and Decimal vary in length, so 1 is a lower bound: one UTF-8 byte, or the length
        // byte of an empty text.
        case PrimitiveType::Char: case PrimitiveType::Decimal: return 1;
        case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double:
        case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: return 8;
        // ReadPrimitiveType refuses a type whose size is 0, which also keeps 0 from becoming the
        // divisor in ReadPrimitiveElements.
        case PrimitiveType::Null: case PrimitiveType::String: break;
    }
    return 0;
}

// Slice and span share the same arena memory, so a caller can store the slice first and go on
// filling items through its own span.
template <typename T>
Slice<T> Frozen(std::span<T> s) {
    return Slice<T>(std::span<const T>(s));
}

// Reserving first lets the copy and what follows share a chunk. With 8-byte pointers, 6000 bytes
// of input ask for 6000 + 1002 * 8 + 24000 + 512 = 38528 bytes. If that is too little, the arena
// adds another chunk.
std::span<const std::uint8_t> CopyInto(Arena& arena, std::span<const std::uint8_t> bytes) {
    // Estimated need: the copy, the id table and the layouts and values of an ordinary stream.
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the id table holds pointers
    arena.Reserve(bytes.size() + (bytes.size() / kMinObjectBytes + 2) * sizeof(Object*) + 4 * bytes.size() + 512);
    return arena.Copy(bytes);
}

}  // namespace

class Parser {
public:
    // doc_ is declared before c_, so its arena exists by the time this initialiser fills it. The
    // cursor gets the span of the copy, not the caller's bytes.
    explicit Parser(std::span<const std::uint8_t> bytes)
        : c_((doc_.bytes_ = CopyInto(doc_.arena_, bytes))) {
        doc_.size = bytes.size();
        // Slot 0 stays unused, as only positive ids are looked up here. A stream of 600 bytes gets
        // 102 slots: ids 1 to 101 are found by index, any other id through the map.
        doc_.direct_ = doc_.arena_.Make<Object*>(bytes.size() / kMinObjectBytes + 2);
        pending_.reserve(32);
        scratch_.reserve(16);
    }

    // Moves doc_ out at the end, so a Parser is good for a single run.
    Document Run() {
        ReadHeader();
        for (;;) {
            // Taken before the kind byte is read, so that objects and errors carry the start of
            // their record.
            const std::size_t at = c_.Offset();
            const auto kind = ReadKind();
            if (kind == RecordType::MessageEnd) break;
            switch (kind) {
                case RecordType::BinaryLibrary: ReadLibrary(at); break;
                case RecordType::ClassWithId: case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes: case RecordType::BinaryObjectString:
                case RecordType::BinaryArray: case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject: case RecordType::ArraySingleString:
                    ReadObject(kind, at, 0);
                    break;
                default:
                    c_.FailAt(at, fmt::format("record {} cannot stand at the top level", Name(kind)));
            }
        }
        CheckLinks();
        return std::move(doc_);
    }

private:
    // A reference or library id whose target may come later in the stream.
    struct Pending {
        std::int32_t id;
        bool library;
        // Kept for the error message, because the cursor has long moved on when the id is checked.
        std::size_t offset;
    };

    // Returns only kinds that a caller can dispatch on. Unassigned numbers, a repeated header and
    // kinds this reader does not decode throw at the offset of the kind byte. FailAt does not
    // return, so the cases do not fall through.
    RecordType ReadKind() {
        const std::size_t at = c_.Offset();
        const std::uint8_t b = c_.U8();
        if (b > 22 || (b >= 18 && b <= 20)) c_.FailAt(at, fmt::format("unknown record kind {}", b));
        const auto kind = static_cast<RecordType>(b);
        switch (kind) {
            case RecordType::SerializedStreamHeader:
                c_.FailAt(at, "a second serialization header");
            case RecordType::SystemClassWithMembers: case RecordType::ClassWithMembers:
            case RecordType::MethodCall: case RecordType::MethodReturn:
                c_.FailAt(at, fmt::format("record kind {} is not supported", Name(kind)));
            default: return kind;
        }
    }

    void ReadHeader() {
        if (c_.Remaining() == 0) c_.Fail("empty stream");
        // Read as a bare byte, because ReadKind refuses a header record wherever it meets one.
        if (c_.U8() != 0) c_.FailAt(0, "stream does not start with a serialization header");
        doc_.rootId = c_.I32("root id");
        doc_.headerId = c_.I32("header id");
        doc_.majorVersion = c_.I32("major version");
        doc_.minorVersion = c_.I32("minor version");
        // Offset 13 is where the minor version starts: one kind byte and three 4-byte integers
        // come before it.
        if (doc_.majorVersion != 1 || doc_.minorVersion != 0)
            c_.FailAt(13, fmt::format("unsupported stream version {}.{}", doc_.majorVersion, doc_.minorVersion));
    }

    // Duplicates are found once all are read (sorted in CheckLinks), which keeps many
    // libraries linear in time.
    void ReadLibrary(std::size_t at) {
        const std::int32_t id = c_.I32("library id");
        doc_.libraries_.push_back({id, c_.String("library name"), at});
    }

    // Queued even if the library has been read already: the list is unsorted until CheckLinks, and
    // Document::Library can search it only when sorted.
    void LibraryRef(std::int32_t id) { pending_.push_back({id, true, c_.Offset()}); }

    // Reads the id that a record defines. The duplicate test sees only objects already registered,
    // so a reader that descends into nested records has to call AddObject first. Negative ids are
    // accepted and end up in the map.
    std::int32_t ObjectId(const char* what) {
        const std::size_t at = c_.Offset();
        const std::int32_t id = c_.I32(what);
        if (id == 0) c_.FailAt(at, fmt::format("{} is 0", what));
        if (doc_.Find(id)) c_.FailAt(at, fmt::format("object id {} defined twice", id));
        return id;
    }

    // Registered as soon as its header is read, so that an inline member cannot reuse the id.
    Object* AddObject(std::int32_t id, std::size_t at, const Object::Body& body) {
        Object* o = doc_.arena_.New<Object>(body, at);
        // This condition has to stay the same as the one in Document::Find. An id stored in one
        // place and sought in the other would count as undefined.
        if (id > 0 && static_cast<std::size_t>(id) < doc_.direct_.size()) doc_.direct_[static_cast<std::size_t>(id)] = o;
        else doc_.other_.emplace(id, o);
        return o;
    }

    // Writes into `out` in place: a variant returned by value costs a store-to-load stall per
    // member, the bulk of a profile's decode time.
    void ReadPrimitive(PrimitiveType t, Value& out) {
        switch (t) {
            case PrimitiveType::Boolean: out.emplace<bool>(c_.U8() != 0); return;
            case PrimitiveType::Byte: out.emplace<std::uint8_t>(c_.U8()); return;
            case PrimitiveType::SByte: out.emplace<std::int8_t>(c_.Fixed<std::int8_t>("SByte")); return;
            case PrimitiveType::Char: out.emplace<char32_t>(c_.Utf8Char()); return;
            // The text goes to the Document's list and the value keeps its position there: the
            // third decimal of a stream gets index 2.
            case PrimitiveType::Decimal:
                doc_.decimals.push_back(c_.String("Decimal"));
                out.emplace<DecimalText>(DecimalText{static_cast<std::uint32_t>(doc_.decimals.size() - 1)});
                return;
            case PrimitiveType::Double: out.emplace<double>(c_.Fixed<double>("Double")); return;
            case PrimitiveType::Int16: out.emplace<std::int16_t>(c_.Fixed<std::int16_t>("Int16")); return;
            case PrimitiveType::Int32: out.emplace<std::int32_t>(c_.Fixed<std::int32_t>("Int32")); return;
            case PrimitiveType::Int64: out.emplace<std::int64_t>(c_.Fixed<std::int64_t>("Int64")); return;
            case PrimitiveType::Single: out.emplace<float>(c_.Fixed<float>("Single")); return;
            case PrimitiveType::TimeSpan: out.emplace<TimeSpan>(TimeSpan{c_.Fixed<std::int64_t>("TimeSpan")}); return;
            case PrimitiveType::DateTime: out.emplace<DateTime>(DateTime{c_.Fixed<std::uint64_t>("DateTime")}); return;
            case PrimitiveType::UInt16: out.emplace<std::uint16_t>(c_.Fixed<std::uint16_t>("UInt16")); return;
            case PrimitiveType::UInt32: out.emplace<std::uint32_t>(c_.Fixed<std::uint32_t>("UInt32")); return;
            case PrimitiveType::UInt64: out.emplace<std::uint64_t>(c_.Fixed<std::uint64_t>("UInt64")); return;
            case PrimitiveType::Null: case PrimitiveType::String: break;
        }
        c_.Fail(fmt::format("primitive type {} cannot hold a value", static_cast<int>(t)));
    }

    PrimitiveType ReadPrimitiveType() {
        const std::size_t at = c_.Offset();
        const std::uint8_t b = c_.U8();
        const auto t = static_cast<PrimitiveType>(b);
        // Besides numbers past the last type, this refuses Null and String, which have no size as
        // primitive values, and any number without a type.
        if (b > 18 || MinPrimitiveSize(t) == 0) c_.FailAt(at, fmt::format("invalid primitive type {}", b));
        return t;
    }

    BinaryType ReadBinaryType() {
        const std::size_t at = c_.Offset();
        const std::uint8_t b = c_.U8();
        if (b > 7) c_.FailAt(at, fmt::format("invalid member type {}", b));
        return static_cast<BinaryType>(b);
    }

    // Reads what follows a type byte, for class members and array elements alike. A class name
    // comes with a library id, which may be defined later and is therefore queued.
    void ReadAdditionalInfo(MemberType& t) {
        switch (t.binary) {
            case BinaryType::Primitive: case BinaryType::PrimitiveArray:
                t.primitive = ReadPrimitiveType();
                break;
            case BinaryType::SystemClass: t.className = c_.String("class name"); break;
            case BinaryType::Class:
                t.className = c_.String("class name");
                t.libraryId = c_.I32("library id");
                LibraryRef(t.libraryId);
                break;
            // The remaining types have no additional information; reading anything for them would
            // shift the rest of the stream.
            default: break;
        }
    }

    // One record where a member value or an array element stands. Object records register
    // themselves and yield a Ref. Null runs are allowed only in arrays (`nullRun` non-null).
    void ReadValue(int depth, std::int64_t* nullRun, Value& out) {
        // Goes round again only after a library record; every other kind returns a value or
        // throws.
        for (;;) {
            const std::size_t at = c_.Offset();
            const auto kind = ReadKind();
            switch (kind) {
                case RecordType::BinaryLibrary: ReadLibrary(at); continue;  // may precede the value it serves
                case RecordType::ObjectNull: out.emplace<Null>(); return;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nullRun) c_.FailAt(at, "a run of nulls outside an array");
                    const std::int64_t n = kind == RecordType::ObjectNullMultiple256 ? c_.U8() : c_.I32("null count");
                    // A run of 0 has to be refused here, because ReadElements takes a zero run to
                    // mean a single value and would count one null slot.
                    if (n <= 0) c_.FailAt(at, fmt::format("null run of {} elements", n));
                    *nullRun = n;
                    out.emplace<Null>();
                    return;
                }
                case RecordType::MemberPrimitiveTyped: ReadPrimitive(ReadPrimitiveType(), out); return;
                case RecordType::MemberReference: {
                    const std::int32_t id = c_.I32("reference id");
                    if (id == 0) c_.FailAt(at, "reference to id 0");
                    if (!doc_.Find(id)) pending_.push_back({id, false, at});  // forward: checked at the end
                    out.emplace<Ref>(Ref{id, static_cast<std::uint32_t>(at)});
                    return;
                }
                case RecordType::MessageEnd: c_.FailAt(at, "message ends where a value was expected");
                // The inline object is stored under its own id and the slot keeps just a Ref to
                // it. This is the one place where depth grows, so any path into nested records is
                // counted.
                default: out.emplace<Ref>(Ref{ReadObject(kind, at, depth + 1), static_cast<std::uint32_t>(at)}); return;
            }
        }
    }

    std::int32_t ReadObject(RecordType kind, std::size_t at, int depth) {
        // Top-level records come in with depth 0, so 64 nested levels are read and the 65th is
        // refused.
        if (depth > kMaxDepth) c_.FailAt(at, "records nested too deeply");
        switch (kind) {
            case RecordType::ClassWithId: return ReadClassWithId(at, depth);
            case RecordType::SystemClassWithMembersAndTypes: return ReadClassWithTypes(at, depth, true);
            case RecordType::ClassWithMembersAndTypes: return ReadClassWithTypes(at, depth, false);
            case RecordType::BinaryObjectString: {
                const std::int32_t id = ObjectId("string id");
                AddObject(id, at, StringObject{c_.String("string value")});
                return id;
            }
            case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
            case RecordType::ArraySinglePrimitive: return ReadArraySinglePrimitive(at);
            case RecordType::ArraySingleObject: return ReadArraySingle(at, depth, BinaryType::Object);
            case RecordType::ArraySingleString: return ReadArraySingle(at, depth, BinaryType::String);
            default: c_.FailAt(at, fmt::format("record {} is not an object", Name(kind)));
        }
    }

    std::int32_t ReadClassWithTypes(std::size_t at, int depth, bool system) {
        const std::int32_t id = ObjectId("object id");
        // Placed in the arena because this object and later ClassWithId objects keep a pointer to
        // it.
        ClassLayout& layout = *doc_.arena_.New<ClassLayout>();
        layout.systemClass = system;
        layout.definedBy = id;
        layout.name = c_.String("class name");
        // Each member costs a name length byte and a type byte at least.
        const std::int32_t n = c_.Count("member count", 2);
        const std::span<Member> members = doc_.arena_.Make<Member>(static_cast<std::size_t>(n));
        // The stream holds all names, then all type bytes, then all additional information, so the
        // three loops cannot be merged.
        for (auto& m : members) m.name = c_.String("member name");
        for (auto& m : members) m.type.binary = ReadBinaryType();
        for (auto& m : members) ReadAdditionalInfo(m.type);
        layout.members = Frozen(members);
        // A system class has no library id in the stream; reading one would consume the first
        // bytes of its values.
        if (!system) {
            layout.libraryId = c_.I32("library id");
            LibraryRef(layout.libraryId);
        }
        return ReadClassValues(id, at, depth, layout);
    }

    std::int32_t ReadClassWithId(std::size_t at, int depth) {
        const std::int32_t id = ObjectId("object id");
        const std::size_t metaAt = c_.Offset();
        const std::int32_t metadataId = c_.I32("metadata id");
        const Object* meta = doc_.Find(metadataId);
        const auto* c = meta ? std::get_if<ClassObject>(&meta->body) : nullptr;
        // The metadata id has to name the object whose record carried the layout. If object 1
        // defined it and object 5 reused it, a record naming 5 is refused, since definedBy is 1.
        if (!c || c->layout->definedBy != metadataId)
            c_.FailAt(metaAt, fmt::format("class layout {} is not defined before object {}", metadataId, id));
        return ReadClassValues(id, at, depth, *c->layout);
    }

    std::int32_t ReadClassValues(std::int32_t id, std::size_t at, int depth, const ClassLayout& layout) {
        // The layout's member count was checked against the bytes when it was read.
        const std::span<Value> values = doc_.arena_.Make<Value>(layout.members.size());
        // Registered with its values still empty, so that a member can refer back to this object
        // and an inline member can already reuse its layout. The stored slice shows each value
        // once the loop has written it.
        AddObject(id, at, ClassObject{&layout, Frozen(values)});
        for (std::size_t i = 0; i < values.size(); ++i) {
            const MemberType& t = layout.members[i].type;
            // A member declared primitive is stored as bare bytes, while any other starts with a
            // record kind. Taking the wrong branch would misread everything after it.
            if (t.binary == BinaryType::Primitive) ReadPrimitive(t.primitive, values[i]);
            else ReadValue(depth, nullptr, values[i]);
        }
        return id;
    }

    // Elements of object and string arrays: records, with null runs for empty slots. Nested
    // arrays stack their entries above ours in scratch_ and take them off before we go on.
    Slice<ArrayObject::Entry> ReadElements(std::int64_t count, int depth) {
        const std::size_t start = scratch_.size();
        // The loop counts slots, not records. With count 5 and the records reference, null run of
        // 3, reference, i goes 0, 1, 4, 5 and the entries kept have indexes 0 and 4.
        for (std::int64_t i = 0; i < count;) {
            const std::size_t at = c_.Offset();
            std::int64_t run = 0;
            Value v;
            ReadValue(depth, &run, v);
            if (run > 0) {
                // At i = 3 of 5 slots a run of 2 just fits and a run of 3 is refused, so the entry
                // indexes stay below count.
                if (run > count - i)
                    c_.FailAt(at, fmt::format("null run of {} passes the array's end ({} slots left)", run, count - i));
                i += run;
                continue;
            }
            if (!std::holds_alternative<Null>(v)) scratch_.push_back({i, v});
            ++i;
        }
        // Nested arrays have cut scratch_ back to the length they found, so everything from
        // `start` belongs to this array. Copying at the end gives an exact size in the arena, and
        // the vector's memory serves the next array.
        const auto entries = doc_.arena_.Copy(std::span<const ArrayObject::Entry>(scratch_).subspan(start));
        scratch_.resize(start);
        return Frozen(entries);
    }

    Slice<ArrayObject::Entry> ReadPrimitiveElements(std::int64_t count, PrimitiveType t) {
        // Checked before allocating, so a false length cannot claim memory that the stream does
        // not back: with 39 bytes left, 39 / 4 = 9, and 10 Int32 elements are refused.
        if (static_cast<std::uint64_t>(count) > c_.Remaining() / MinPrimitiveSize(t))
            c_.Fail(fmt::format("{} elements of {} do not fit in the {} bytes that remain", count, Name(t), c_.Remaining()));
        const auto entries = doc_.arena_.Make<ArrayObject::Entry>(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].index = static_cast<std::int64_t>(i);
            ReadPrimitive(t, entries[i].value);
        }
        return Frozen(entries);
    }

    // Lengths are a slice for arrays of any rank, so a one-dimensional array gets a run of one
    // item.
    Slice<std::int32_t> SingleLength(std::int32_t n) {
        const auto lengths = doc_.arena_.Make<std::int32_t>(1);
        lengths[0] = n;
        return Frozen(lengths);
    }

    std::int32_t ReadArraySingle(std::size_t at, int depth, BinaryType element) {
        const std::int32_t id = ObjectId("array id");
        ArrayObject a;
        // A minimum of 0 bytes per element, because one null run of a few bytes can fill any
        // number of slots.
        a.count = c_.Count("array length", 0);
        a.lengths = SingleLength(static_cast<std::int32_t>(a.count));
        a.elementType.binary = element;
        Object* o = AddObject(id, at, a);
        const auto entries = ReadElements(a.count, depth);
        // The body received its copy of `a` before the elements were read, so the entries have to
        // be set on the registered object. The pointer is still good after nested reads, as the
        // arena does not move its items.
        std::get<ArrayObject>(o->body).entries = entries;
        return id;
    }

    std::int32_t ReadArraySinglePrimitive(std::size_t at) {
        const std::int32_t id = ObjectId("array id");
        ArrayObject a;
        a.count = c_.Count("array length", 0);
        a.lengths = SingleLength(static_cast<std::int32_t>(a.count));
        a.elementType.binary = BinaryType::Primitive;
        a.elementType.primitive = ReadPrimitiveType();
        a.entries = ReadPrimitiveElements(a.count, a.elementType.primitive);
        // Registering last is enough here: primitive elements contain no records, so nothing read
        // in between can refer to this id or claim it.
        AddObject(id, at, a);
        return id;
    }

    std::int32_t ReadBinaryArray(std::size_t at, int depth) {
        const std::int32_t id = ObjectId("array id");
        ArrayObject a;
        const std::size_t typeAt = c_.Offset();
        const std::uint8_t type = c_.U8();
        if (type > 5) c_.FailAt(typeAt, fmt::format("invalid array kind {}", type));
        a.arrayType = static_cast<BinaryArrayType>(type);
        const std::size_t rankAt = c_.Offset();
        const std::int32_t rank = c_.Count("array rank", 4);
        const bool single = a.arrayType == BinaryArrayType::Single || a.arrayType == BinaryArrayType::SingleOffset ||
                            a.arrayType == BinaryArrayType::Jagged || a.arrayType == BinaryArrayType::JaggedOffset;
        // Only the rectangular kinds may have more than one dimension, and a rank of 0 is refused
        // for all of them.
        if (rank < 1 || (single && rank != 1)) c_.FailAt(rankAt, fmt::format("array rank {} for array kind {}", rank, type));
        const auto lengths = doc_.arena_.Make<std::int32_t>(static_cast<std::size_t>(rank));
        a.count = 1;
        for (auto& len : lengths) {
            len = c_.Count("array length", 0);
            a.count *= len;
            // Tested after each factor, so the product stays within 64 bits: both operands of the
            // next multiplication fit in 31 bits. Lengths 3 and 4 give 12; 70000 and 70000 give
            // 4900000000 and fail.
            if (a.count > std::numeric_limits<std::int32_t>::max()) c_.Fail("array has more than 2^31 elements");
        }
        a.lengths = Frozen(lengths);
        // Kinds from 3 up are the ones with lower bounds; for the others the slice stays empty.
        if (type >= 3) {
            // The rank was checked only against the bytes of the lengths, so the bounds need a
            // check of their own before they are allocated.
            c_.Need(static_cast<std::size_t>(rank) * 4, "array lower bounds");
            const auto bounds = doc_.arena_.Make<std::int32_t>(static_cast<std::size_t>(rank));
            for (auto& lb : bounds) lb = c_.I32("array lower bound");
            a.lowerBounds = Frozen(bounds);
        }
        a.elementType.binary = ReadBinaryType();
        ReadAdditionalInfo(a.elementType);
        // An empty array holds the id while the elements are read, so they can refer to it but not
        // define it again. The full body replaces it below.
        Object* o = AddObject(id, at, ArrayObject{});
        a.entries = a.elementType.binary == BinaryType::Primitive ? ReadPrimitiveElements(a.count, a.elementType.primitive)
                                                                   : ReadElements(a.count, depth);
        o->body = a;
        return id;
    }

    // Needs the whole stream to have been read. The sort comes first, since it brings equal ids
    // together, earlier record first, and Document::Library depends on it.
    void CheckLinks() {
        auto& libs = doc_.libraries_;
        std::sort(libs.begin(), libs.end(),
                  [](const auto& x, const auto& y) { return x.id != y.id ? x.id < y.id : x.offset < y.offset; });
        for (std::size_t i = 1; i < libs.size(); ++i)
            if (libs[i].id == libs[i - 1].id)
                throw FormatError(libs[i].offset, fmt::format("library id {} defined twice", libs[i].id));
        // Offset 1 is where the header stores the root id, right after its kind byte.
        if (!doc_.Find(doc_.rootId)) throw FormatError(1, fmt::format("root object {} is not in the stream", doc_.rootId));
        for (const auto& p : pending_) {
            if (p.library) {
                if (!doc_.Library(p.id)) throw FormatError(p.offset, fmt::format("library {} is not defined", p.id));
            } else if (!doc_.Find(p.id)) {
                throw FormatError(p.offset, fmt::format("reference to object {} that the stream does not define", p.id));
            }
        }
    }

    Document doc_;
    Cursor c_;
    std::vector<Pending> pending_;
    // A stack shared by nested arrays: each ReadElements call uses the part above the length it
    // found and removes it before returning.
    std::vector<ArrayObject::Entry> scratch_;
};

// The caller's bytes are needed only during the call, since the Document keeps its own copy.
Document Read(std::span<const std::uint8_t> bytes) { return Parser(bytes).Run(); }

}  // namespace kh::nrbf
