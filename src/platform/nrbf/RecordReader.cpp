#include "platform/nrbf/RecordReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/Cursor.h"
#include "platform/nrbf/Types.h"

namespace kh::nrbf {
namespace {

// Inline records nest (a class record as a member value); deeper nesting than this is refused
// rather than risking the stack.
constexpr int kMaxDepth = 64;

// The smallest object record (a BinaryObjectString of "") takes this many bytes, so ids of a
// stream numbered densely from 1 stay below size / kMinObjectBytes + 1.
constexpr std::size_t kMinObjectBytes = 6;

// Strings referenced from several places are copied each time: room for shared links in
// ordinary files, and a hard stop for crafted ones.
constexpr std::size_t kMinCopyBudget = 1 << 20;

constexpr std::size_t kMaxLists = 8;
constexpr std::size_t kMaxFields = 64;
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// Bytes a primitive value occupies at least; 0 for types that cannot be primitive values.
std::size_t MinPrimitiveSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte:
        case PrimitiveType::Char: case PrimitiveType::Decimal: return 1;
        case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double:
        case PrimitiveType::TimeSpan: case PrimitiveType::DateTime: return 8;
        case PrimitiveType::Null: case PrimitiveType::String: break;
    }
    return 0;
}

// "System.Collections.Generic.List`1[[<element>, <library>]]" or "...[[<element>]]".
bool IsListOf(std::string_view name, std::string_view element) {
    const std::size_t end = kListPrefix.size() + element.size();
    return name.starts_with(kListPrefix) && name.size() > end && name.substr(kListPrefix.size(), element.size()) == element &&
           (name[end] == ',' || name[end] == ']');
}

enum class NodeKind : std::uint8_t { String, Root, Element, List, Array, PrimitiveArray };

// One object of the stream, by what the record needs of it.
struct Node {
    std::int32_t id;
    NodeKind kind;
    std::uint32_t a = 0;  // String: start in the stream; Element, List: list index; Array: array index
    std::uint32_t b = 0;  // String: length; Element: index in the list's vector; List: list object index
    std::uint32_t offset = 0;
    std::uint32_t layout = 0;  // class objects
};

enum class ClassRole : std::uint8_t { Root, Element, List };
// Copy: `index` bytes of Int32 and Single values that lie next to each other in the stream and
// in the object, merged from one action per member.
enum class Op : std::uint8_t { Copy, Boolean, SkipPrimitive, Value, ListSize };
enum class Role : std::uint8_t { Ignore, RootList, String, ListItems };

// What to do with one member value of a class layout, decided once per layout.
struct Action {
    Op op;
    PrimitiveType primitive = PrimitiveType::Null;  // SkipPrimitive
    Role role = Role::Ignore;                       // Value
    std::uint8_t index = 0;                         // RootList: list; String: field; Copy: bytes
    std::uint32_t offset = 0;                       // Int32, Single, Boolean
};

struct Layout {
    ClassRole role;
    std::uint8_t list;
    std::uint32_t begin, end;  // actions
    std::int32_t libraryId;    // 0 for system classes
    std::int32_t definedBy;
    std::uint32_t scalars = 0;  // bytes of values when every action is Copy or Boolean, else 0
};

struct MemberInfo {
    std::string_view name;
    BinaryType binary;
    PrimitiveType primitive;
    std::string_view className;
    std::int32_t libraryId = 0;  // Class members
};

struct ListObject {
    std::int32_t items = 0;  // 0: null
    std::uint32_t itemsOffset = 0;
    std::int32_t size = 0;
};

struct ArrayInfo {
    std::uint32_t begin, end;  // in entries, or in nested
    std::uint32_t leading;     // slots from the first on that are not null
    std::int64_t count;
    bool oneDimension;
    BinaryType elementBinary;
    std::string_view elementClass;
    bool nested = false;
    std::uint32_t offset = 0;
};

// A non-null array slot: the object's id, or 0 for a boxed primitive.
using Entry = std::int32_t;

struct RootList {
    std::int32_t id = 0;  // 0: null
    std::uint32_t offset = 0;
};

constexpr std::uint8_t kRootOwner = 0xFF;
struct StringLink {
    std::uint8_t list;  // kRootOwner for a field of the root
    std::uint8_t field;
    std::uint32_t element;
    std::int32_t id;  // 0: null
    std::uint32_t offset;
};

struct Pending {
    std::int32_t id;
    std::uint32_t offset;
};

struct LibraryEntry {
    std::int32_t id;
    std::string_view name;
    std::uint32_t offset;
};

// A class layout met before, by its bytes from the class name to the record's values: a file
// carries the same few layouts every time, and matching their bytes is far cheaper than
// reading and binding their names again.
struct CachedLayout {
    const Schema* schema;
    bool system;
    std::vector<std::uint8_t> bytes;
    ClassRole role;
    std::uint8_t list;
    std::int32_t libraryId;
    std::vector<Action> actions;
    std::vector<std::int32_t> libraryRefs;
};
constexpr std::size_t kCachedLayouts = 16;

// Working storage, kept per thread between reads so that a read allocates only the record.
struct Scratch {
    std::vector<std::uint32_t> direct;  // node index + 1 by dense id
    std::unordered_map<std::int32_t, std::uint32_t> far;
    std::vector<Node> nodes;
    std::vector<Layout> layouts;
    std::vector<Action> actions;
    std::vector<MemberInfo> members;
    std::vector<ListObject> listObjects;
    std::vector<ArrayInfo> arrays;
    std::vector<Entry> entries, stack, nested;
    std::vector<StringLink> strings;
    std::vector<Pending> refs, libraryRefs;
    std::vector<LibraryEntry> libraries;
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> used;
    std::vector<CachedLayout> cache;  // kept across reads

    // The id table is kept zeroed between reads: only the slots a read set are reset.
    void Clear(std::size_t directSize) {
        for (const Node& n : nodes)
            if (n.id > 0 && static_cast<std::size_t>(n.id) < direct.size()) direct[static_cast<std::size_t>(n.id)] = 0;
        if (direct.size() < directSize) direct.resize(directSize, 0);
        if (!far.empty()) far.clear();
        nodes.clear();
        layouts.clear();
        actions.clear();
        members.clear();
        listObjects.clear();
        arrays.clear();
        entries.clear();
        stack.clear();
        nested.clear();
        strings.clear();
        refs.clear();
        libraryRefs.clear();
        libraries.clear();
        order.clear();
        used.clear();
    }
};

// Past this, a read's storage is given back rather than kept for the next one.
constexpr std::size_t kKeepScratchBelow = 256 << 10;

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

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const Schema& schema, void* root, Scratch& s)
        : bytes_(bytes), c_(bytes), schema_(schema), root_(root), s_(s), maxDirect_(bytes.size() / kMinObjectBytes + 2) {
        if (schema.lists.size() > kMaxLists || schema.root.fields.size() > kMaxFields)
            throw std::logic_error("schema too large for the record reader");
        for (const auto& l : schema.lists)
            if (l.element.fields.size() > kMaxFields) throw std::logic_error("schema too large for the record reader");
        s_.Clear(std::min<std::size_t>(maxDirect_, 64));
    }

    std::string_view Run() {
        ReadHeader();
        for (;;) {
            const std::size_t at = c_.Offset();
            const auto kind = ReadKind();
            if (kind == RecordType::MessageEnd) break;
            if (kind == RecordType::ClassWithId && ReadElementWithId(at)) continue;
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
        return Finish();
    }

private:
    // ---- records ----

    RecordType ReadKind() {
        const std::size_t at = c_.Offset();
        const std::uint8_t b = c_.U8();
        if (b > 22 || (b >= 18 && b <= 20)) c_.FailAt(at, fmt::format("unknown record kind {}", b));
        const auto kind = static_cast<RecordType>(b);
        switch (kind) {
            case RecordType::SerializedStreamHeader: c_.FailAt(at, "a second serialization header");
            case RecordType::SystemClassWithMembers: case RecordType::ClassWithMembers:
            case RecordType::MethodCall: case RecordType::MethodReturn:
                c_.FailAt(at, fmt::format("record kind {} is not supported", Name(kind)));
            default: return kind;
        }
    }

    void ReadHeader() {
        if (c_.Remaining() == 0) c_.Fail("empty stream");
        if (c_.U8() != 0) c_.FailAt(0, "stream does not start with a serialization header");
        rootId_ = c_.I32("root id");
        (void)c_.I32("header id");
        const std::int32_t major = c_.I32("major version");
        const std::int32_t minor = c_.I32("minor version");
        if (major != 1 || minor != 0) c_.FailAt(13, fmt::format("unsupported stream version {}.{}", major, minor));
    }

    // Duplicates are found once all are read (sorted in Finish), which keeps many libraries
    // linear in time.
    void ReadLibrary(std::size_t at) {
        const std::int32_t id = c_.I32("library id");
        s_.libraries.push_back({id, c_.String("library name"), static_cast<std::uint32_t>(at)});
    }

    // Every class of a stream names the same library or two: one entry per run of equal ids.
    void LibraryRef(std::int32_t id) {
        if (s_.libraryRefs.empty() || s_.libraryRefs.back().id != id) s_.libraryRefs.push_back({id, static_cast<std::uint32_t>(c_.Offset())});
    }

    PrimitiveType ReadPrimitiveType() {
        const std::size_t at = c_.Offset();
        const std::uint8_t b = c_.U8();
        const auto t = static_cast<PrimitiveType>(b);
        if (b > 18 || MinPrimitiveSize(t) == 0) c_.FailAt(at, fmt::format("invalid primitive type {}", b));
        return t;
    }

    BinaryType ReadBinaryType() {
        const std::size_t at = c_.Offset();
        const std::uint8_t b = c_.U8();
        if (b > 7) c_.FailAt(at, fmt::format("invalid member type {}", b));
        return static_cast<BinaryType>(b);
    }

    void ReadAdditionalInfo(MemberInfo& m) {
        switch (m.binary) {
            case BinaryType::Primitive: case BinaryType::PrimitiveArray: m.primitive = ReadPrimitiveType(); break;
            case BinaryType::SystemClass: m.className = c_.String("class name"); break;
            case BinaryType::Class:
                m.className = c_.String("class name");
                m.libraryId = c_.I32("library id");
                LibraryRef(m.libraryId);
                break;
            default: break;
        }
    }

    void SkipPrimitive(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Char: (void)c_.Utf8Char(); return;
            case PrimitiveType::Decimal: (void)c_.String("Decimal"); return;
            default: c_.Skip(MinPrimitiveSize(t), Name(t).data()); return;
        }
    }

    void SkipPrimitives(std::int64_t count, PrimitiveType t) {
        if (static_cast<std::uint64_t>(count) > c_.Remaining() / MinPrimitiveSize(t))
            c_.Fail(fmt::format("{} elements of {} do not fit in the {} bytes that remain", count, Name(t), c_.Remaining()));
        if (t == PrimitiveType::Char || t == PrimitiveType::Decimal) {
            for (std::int64_t i = 0; i < count; ++i) SkipPrimitive(t);
        } else {
            c_.Skip(static_cast<std::size_t>(count) * MinPrimitiveSize(t), "array elements");
        }
    }

    // ---- ids ----

    // Dense ids index a table that grows with the objects read (never past what the stream's
    // size allows); any other id goes to the map.
    // For ids already checked to be defined once the whole stream was read.
    const Node& Defined(std::int32_t id, std::size_t offset) const {
        const Node* n = Find(id);
        if (!n) throw FormatError(offset, fmt::format("reference to object {} that the stream does not define", id));
        return *n;
    }

    const Node* Find(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < s_.direct.size()) {
            if (const std::uint32_t n = s_.direct[static_cast<std::size_t>(id)]) return &s_.nodes[n - 1];
        }
        if (s_.far.empty()) return nullptr;
        auto it = s_.far.find(id);
        return it == s_.far.end() ? nullptr : &s_.nodes[it->second];
    }

    std::int32_t ObjectId(const char* what) {
        const std::size_t at = c_.Offset();
        const std::int32_t id = c_.I32(what);
        if (id == 0) c_.FailAt(at, fmt::format("{} is 0", what));
        if (Find(id)) c_.FailAt(at, fmt::format("object id {} defined twice", id));
        return id;
    }

    // Registered as soon as its header is read, so that an inline member cannot reuse the id.
    std::uint32_t AddNode(const Node& n) {
        const auto index = static_cast<std::uint32_t>(s_.nodes.size());
        s_.nodes.push_back(n);
        const auto id = static_cast<std::size_t>(n.id);
        if (n.id > 0 && id < s_.direct.size()) [[likely]] s_.direct[id] = index + 1;
        else AddOther(n.id, index);
        return index;
    }

    [[gnu::noinline]] void AddOther(std::int32_t id, std::uint32_t index) {
        const auto u = static_cast<std::size_t>(id);
        if (id > 0 && u < maxDirect_ && u < 2 * s_.nodes.size() + 1024) {
            s_.direct.resize(std::min(maxDirect_, std::max(2 * s_.direct.size(), u + 1)), 0);
            s_.direct[u] = index + 1;
        } else {
            s_.far.emplace(id, index);
        }
    }

    // ---- values ----

    struct Got {
        std::int32_t id = 0;  // the object's id, or 0
        bool boxed = false;   // a boxed primitive rather than an object or null
    };

    // One record where a member value or an array element stands. Null runs are allowed only
    // in arrays (`nullRun` non-null).
    Got ReadValue(int depth, std::int64_t* nullRun) {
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
                    if (n <= 0) c_.FailAt(at, fmt::format("null run of {} elements", n));
                    *nullRun = n;
                    return {};
                }
                case RecordType::MemberPrimitiveTyped: SkipPrimitive(ReadPrimitiveType()); return {0, true};
                case RecordType::MemberReference: {
                    const std::int32_t id = c_.I32("reference id");
                    if (id == 0) c_.FailAt(at, "reference to id 0");
                    // Forward: checked at the end (array slots there with their array).
                    if (!nullRun && !Find(id)) s_.refs.push_back({id, static_cast<std::uint32_t>(at)});
                    return {id, false};
                }
                case RecordType::MessageEnd: c_.FailAt(at, "message ends where a value was expected");
                default: return {ReadObject(kind, at, depth + 1), false};
            }
        }
    }

    std::int32_t ReadObject(RecordType kind, std::size_t at, int depth) {
        if (depth > kMaxDepth) c_.FailAt(at, "records nested too deeply");
        switch (kind) {
            case RecordType::ClassWithId: return ReadClassWithId(at, depth);
            case RecordType::SystemClassWithMembersAndTypes: return ReadClassWithTypes(at, depth, true);
            case RecordType::ClassWithMembersAndTypes: return ReadClassWithTypes(at, depth, false);
            case RecordType::BinaryObjectString: {
                const std::int32_t id = ObjectId("string id");
                const std::string_view s = c_.String("string value");
                AddNode({id, NodeKind::String, static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(s.data()) - bytes_.data()),
                         static_cast<std::uint32_t>(s.size()), static_cast<std::uint32_t>(at)});
                return id;
            }
            case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
            case RecordType::ArraySinglePrimitive: {
                const std::int32_t id = ObjectId("array id");
                const std::int64_t count = c_.Count("array length", 0);
                const PrimitiveType t = ReadPrimitiveType();
                AddNode({id, NodeKind::PrimitiveArray, 0, 0, static_cast<std::uint32_t>(at)});
                SkipPrimitives(count, t);
                return id;
            }
            case RecordType::ArraySingleObject: return ReadArraySingle(at, depth, BinaryType::Object);
            case RecordType::ArraySingleString: return ReadArraySingle(at, depth, BinaryType::String);
            default: c_.FailAt(at, fmt::format("record {} is not an object", Name(kind)));
        }
    }

    // ---- classes ----

    // The common case of the standard layout: a list element by reference to the layout of the
    // first, every member a scalar. Anything else, or any fault, takes the general path.
    bool ReadElementWithId(std::size_t at) {
        if (c_.Remaining() < 8) return false;
        std::int32_t id, metadataId;
        std::memcpy(&id, c_.Here(), 4);
        std::memcpy(&metadataId, c_.Here() + 4, 4);
        if (id == 0 || Find(id)) return false;
        const Node* meta = Find(metadataId);
        if (!meta || meta->kind != NodeKind::Element) return false;
        const std::uint32_t layoutIndex = meta->layout;
        const Layout& l = s_.layouts[layoutIndex];
        if (l.definedBy != metadataId || !l.scalars) return false;
        const std::uint8_t list = l.list;
        std::size_t index = 0;
        c_.Skip(8, "ids");
        auto* object = static_cast<std::byte*>(schema_.lists[list].append(root_, index));
        AddNode({id, NodeKind::Element, list, static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(at), layoutIndex});
        const std::uint8_t* p = c_.Here();
        if (static_cast<std::size_t>(c_.End() - p) < l.scalars) c_.Need(l.scalars, "member values");  // throws
        for (std::uint32_t k = l.begin; k < l.end; ++k) {
            const Action& a = s_.actions[k];
            if (a.op == Op::Copy) {
                std::memcpy(object + a.offset, p, a.index);
                p += a.index;
            } else {
                const bool v = *p++ != 0;
                std::memcpy(object + a.offset, &v, sizeof v);
            }
        }
        c_.MoveTo(p);
        return true;
    }

    const CachedLayout* Cached(bool system) const {
        const std::span<const std::uint8_t> rest = bytes_.subspan(c_.Offset());
        for (const auto& e : s_.cache)
            if (e.schema == &schema_ && e.system == system && e.bytes.size() <= rest.size() &&
                std::memcmp(e.bytes.data(), rest.data(), e.bytes.size()) == 0)
                return &e;
        return nullptr;
    }

    std::int32_t ReadClassWithTypes(std::size_t at, int depth, bool system) {
        const std::int32_t id = ObjectId("object id");
        const std::size_t layoutAt = c_.Offset();
        if (const CachedLayout* hit = Cached(system)) {
            c_.Skip(hit->bytes.size(), "class layout");
            for (std::int32_t lib : hit->libraryRefs)
                if (s_.libraryRefs.empty() || s_.libraryRefs.back().id != lib) s_.libraryRefs.push_back({lib, static_cast<std::uint32_t>(layoutAt)});
            const auto begin = static_cast<std::uint32_t>(s_.actions.size());
            s_.actions.insert(s_.actions.end(), hit->actions.begin(), hit->actions.end());
            s_.layouts.push_back({hit->role, hit->list, begin, static_cast<std::uint32_t>(s_.actions.size()), hit->libraryId, id, ScalarBytes(begin)});
            return ReadClassValues(id, at, static_cast<std::uint32_t>(s_.layouts.size() - 1), depth);
        }
        const std::string_view name = c_.String("class name");
        // Each member costs a name length byte and a type byte at least.
        const auto n = static_cast<std::size_t>(c_.Count("member count", 2));
        auto& members = s_.members;
        members.assign(n, MemberInfo{});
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
            const Layout& l = s_.layouts[layout];
            CachedLayout e{&schema_, system, {bytes_.begin() + static_cast<std::ptrdiff_t>(layoutAt), bytes_.begin() + static_cast<std::ptrdiff_t>(c_.Offset())},
                           l.role, l.list, l.libraryId, {s_.actions.begin() + l.begin, s_.actions.begin() + l.end}, {}};
            for (const auto& m : s_.members)
                if (m.binary == BinaryType::Class) e.libraryRefs.push_back(m.libraryId);
            if (!system) e.libraryRefs.push_back(libraryId);
            s_.cache.push_back(std::move(e));
        }
        return ReadClassValues(id, at, layout, depth);
    }

    std::int32_t ReadClassWithId(std::size_t at, int depth) {
        const std::int32_t id = ObjectId("object id");
        const std::size_t metaAt = c_.Offset();
        const std::int32_t metadataId = c_.I32("metadata id");
        const Node* meta = Find(metadataId);
        const bool isClass = meta && (meta->kind == NodeKind::Root || meta->kind == NodeKind::Element || meta->kind == NodeKind::List);
        if (!isClass || s_.layouts[meta->layout].definedBy != metadataId)
            c_.FailAt(metaAt, fmt::format("class layout {} is not defined before object {}", metadataId, id));
        return ReadClassValues(id, at, meta->layout, depth);
    }

    const ClassSpec& SpecOf(ClassRole role, std::uint8_t list) const {
        return role == ClassRole::Root ? schema_.root : schema_.lists[list].element;
    }

    [[noreturn]] void Mismatch(std::size_t at, std::string_view member, std::string_view cls, const MemberInfo& m,
                               std::string_view want) const {
        const std::string got = m.binary == BinaryType::Primitive ? std::string(Name(m.primitive)) : fmt::format("of member type {}", static_cast<int>(m.binary));
        c_.FailAt(at, fmt::format("member {} of class {} is {} where {} was expected", member, cls, got, want));
    }

    // Decides once per class record what each member's value is for.
    std::uint32_t Bind(std::int32_t id, std::size_t at, std::string_view name, std::int32_t libraryId) {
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
        const auto skip = [](const MemberInfo& m) {
            return m.binary == BinaryType::Primitive ? Action{Op::SkipPrimitive, m.primitive} : Action{Op::Value};
        };
        if (role == ClassRole::List) {
            bool items = false, size = false;
            for (const auto& m : s_.members) {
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
                        s_.actions.push_back({Op::Value, PrimitiveType::Null, Role::String, static_cast<std::uint8_t>(f)});
                        break;
                    case FieldKind::List:
                        if (m.binary != BinaryType::SystemClass && m.binary != BinaryType::Class && m.binary != BinaryType::Object)
                            Mismatch(at, m.name, name, m, "a list");
                        s_.actions.push_back({Op::Value, PrimitiveType::Null, Role::RootList, field.list});
                        break;
                }
            }
            for (std::size_t f = 0; f < spec.fields.size(); ++f)
                if (!seen[f]) c_.FailAt(at, fmt::format("class {} has no member {}", name, spec.fields[f].name));
        }
        s_.layouts.push_back({role, list, begin, static_cast<std::uint32_t>(s_.actions.size()), libraryId, id, ScalarBytes(begin)});
        return static_cast<std::uint32_t>(s_.layouts.size() - 1);
    }

    std::uint32_t ScalarBytes(std::uint32_t begin) const {
        std::uint32_t n = 0;
        for (std::size_t k = begin; k < s_.actions.size(); ++k) {
            const Action& a = s_.actions[k];
            if (a.op == Op::Copy) n += a.index;
            else if (a.op == Op::Boolean) n += 1;
            else return 0;
        }
        return n;
    }

    void* ObjectOf(const Layout& l, std::uint32_t element) const {
        return l.role == ClassRole::Root ? root_ : schema_.lists[l.list].at(root_, element);
    }

    std::int32_t ReadClassValues(std::int32_t id, std::size_t at, std::uint32_t layoutIndex, int depth) {
        const Layout l = s_.layouts[layoutIndex];
        Node node{id, NodeKind::Root, l.list, 0, static_cast<std::uint32_t>(at), layoutIndex};
        void* element = nullptr;
        switch (l.role) {
            case ClassRole::Root:
                if (rootSeen_) c_.FailAt(at, fmt::format("a second object of class {}", schema_.root.name));
                rootSeen_ = true;
                break;
            case ClassRole::Element: {
                node.kind = NodeKind::Element;
                std::size_t index = 0;
                element = schema_.lists[l.list].append(root_, index);
                node.b = static_cast<std::uint32_t>(index);
                break;
            }
            case ClassRole::List:
                node.kind = NodeKind::List;
                node.b = static_cast<std::uint32_t>(s_.listObjects.size());
                s_.listObjects.emplace_back();
                break;
        }
        AddNode(node);
        auto* object = static_cast<std::byte*>(l.role == ClassRole::Root ? root_ : element);
        // Scalars are copied in a loop of its own over a raw position: most of a record is
        // scalars, and the cursor and action vector would otherwise be reloaded for each one.
        const std::uint8_t* p = c_.Here();
        const std::uint8_t* const end = c_.End();
        const Action* actions = s_.actions.data();
        for (std::uint32_t k = l.begin; k < l.end; ++k) {
            const Action a = actions[k];
            switch (a.op) {
                case Op::Copy:
                    if (end - p < a.index) [[unlikely]] {
                        c_.MoveTo(p);
                        c_.Need(a.index, "Int32 or Single");
                    }
                    std::memcpy(object + a.offset, p, a.index);
                    p += a.index;
                    continue;
                case Op::Boolean: {
                    if (p == end) [[unlikely]] {
                        c_.MoveTo(p);
                        c_.Need(1, "Boolean");
                    }
                    const bool v = *p++ != 0;
                    std::memcpy(object + a.offset, &v, sizeof v);
                    continue;
                }
                default: break;
            }
            c_.MoveTo(p);
            switch (a.op) {
                case Op::SkipPrimitive: SkipPrimitive(a.primitive); break;
                case Op::ListSize: s_.listObjects[node.b].size = c_.I32("Int32"); break;
                default: {
                    const std::size_t valueAt = c_.Offset();
                    const Got g = ReadValue(depth, nullptr);
                    if (g.boxed && a.role != Role::Ignore) c_.FailAt(valueAt, "a primitive value where an object was expected");
                    const auto offset = static_cast<std::uint32_t>(valueAt);
                    switch (a.role) {
                        case Role::Ignore: break;
                        case Role::RootList: rootLists_[a.index] = {g.id, offset}; break;
                        case Role::ListItems:
                            s_.listObjects[node.b].items = g.id;
                            s_.listObjects[node.b].itemsOffset = offset;
                            break;
                        case Role::String:
                            s_.strings.push_back({l.role == ClassRole::Root ? kRootOwner : l.list, a.index, node.b, g.id, offset});
                            break;
                    }
                    // Nested records may have added actions and moved this object's vector.
                    actions = s_.actions.data();
                    if (l.role != ClassRole::List) object = static_cast<std::byte*>(ObjectOf(l, node.b));
                    break;
                }
            }
            p = c_.Here();
        }
        c_.MoveTo(p);
        return id;
    }

    // ---- arrays ----

    // Elements of object and string arrays: records, with null runs for empty slots. The
    // outermost array reads straight into `entries`; an array nested in its elements collects
    // on a stack above any that encloses it and moves to `nested` when it ends.
    std::pair<std::uint32_t, std::uint32_t> ReadElements(std::int64_t count, int depth, bool& nested, std::uint32_t& leading) {
        nested = readingArray_;
        auto& out = nested ? s_.stack : s_.entries;
        const std::size_t start = out.size();
        // Each non-null slot takes a record of at least five bytes.
        out.reserve(start + static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(c_.Remaining() / 5))));
        const bool outer = !readingArray_;
        readingArray_ = true;
        leading = 0;
        bool gap = false;
        for (std::int64_t i = 0; i < count;) {
            const std::size_t at = c_.Offset();
            // The slots of a list: a reference each, then nulls; read here without the
            // general value path.
            if (c_.Remaining() >= 5 && *c_.Here() == static_cast<std::uint8_t>(RecordType::MemberReference)) {
                std::int32_t id;
                std::memcpy(&id, c_.Here() + 1, 4);
                if (id != 0) {
                    c_.Skip(5, "reference");
                    (nested ? s_.stack : s_.entries).push_back(id);
                    if (!gap) ++leading;
                    ++i;
                    continue;
                }
            }
            std::int64_t run = 0;
            const Got g = ReadValue(depth, &run);
            if (run > 0) {
                if (run > count - i) c_.FailAt(at, fmt::format("null run of {} passes the array's end ({} slots left)", run, count - i));
                i += run;
                gap = true;
                continue;
            }
            if (g.id || g.boxed) {
                (nested ? s_.stack : s_.entries).push_back(g.id);
                if (!gap) ++leading;
            } else {
                gap = true;
            }
            ++i;
        }
        if (outer) readingArray_ = false;
        if (!nested) return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(s_.entries.size())};
        const auto begin = static_cast<std::uint32_t>(s_.nested.size());
        s_.nested.insert(s_.nested.end(), s_.stack.begin() + static_cast<std::ptrdiff_t>(start), s_.stack.end());
        s_.stack.resize(start);
        return {begin, static_cast<std::uint32_t>(s_.nested.size())};
    }

    // A list whose items this array is can take the objects still to come without growing:
    // as many as the slots hold, at most one per ClassWithId record the bytes left can carry.
    void ReserveFor(std::int32_t arrayId, std::size_t slots) {
        constexpr std::size_t kMinElementBytes = 9;
        for (std::size_t n = 0; n < s_.nodes.size() && n < 64; ++n) {
            const Node& list = s_.nodes[n];
            if (list.kind != NodeKind::List || s_.listObjects[list.b].items != arrayId) continue;
            const ListSpec& ls = schema_.lists[list.a];
            ls.reserve(root_, ls.size(root_) + std::min(slots, c_.Remaining() / kMinElementBytes));
            return;
        }
    }

    std::int32_t AddArray(std::int32_t id, std::size_t at, ArrayInfo info, int depth) {
        AddNode({id, NodeKind::Array, static_cast<std::uint32_t>(s_.arrays.size()), 0, static_cast<std::uint32_t>(at)});
        const std::size_t index = s_.arrays.size();
        s_.arrays.push_back(info);
        bool nested = false;
        std::uint32_t leading = 0;
        const auto [begin, end] = ReadElements(info.count, depth, nested, leading);
        s_.arrays[index].leading = leading;
        s_.arrays[index].begin = begin;
        s_.arrays[index].end = end;
        s_.arrays[index].nested = nested;
        ReserveFor(id, end - begin);
        return id;
    }

    std::int32_t ReadArraySingle(std::size_t at, int depth, BinaryType element) {
        const std::int32_t id = ObjectId("array id");
        const std::int64_t count = c_.Count("array length", 0);
        return AddArray(id, at, {0, 0, 0, count, true, element, {}, false, static_cast<std::uint32_t>(at)}, depth);
    }

    std::int32_t ReadBinaryArray(std::size_t at, int depth) {
        const std::int32_t id = ObjectId("array id");
        const std::size_t typeAt = c_.Offset();
        const std::uint8_t type = c_.U8();
        if (type > 5) c_.FailAt(typeAt, fmt::format("invalid array kind {}", type));
        const auto arrayType = static_cast<BinaryArrayType>(type);
        const std::size_t rankAt = c_.Offset();
        const std::int32_t rank = c_.Count("array rank", 4);
        const bool single = arrayType == BinaryArrayType::Single || arrayType == BinaryArrayType::SingleOffset ||
                            arrayType == BinaryArrayType::Jagged || arrayType == BinaryArrayType::JaggedOffset;
        if (rank < 1 || (single && rank != 1)) c_.FailAt(rankAt, fmt::format("array rank {} for array kind {}", rank, type));
        std::int64_t count = 1;
        for (std::int32_t r = 0; r < rank; ++r) {
            count *= c_.Count("array length", 0);
            if (count > std::numeric_limits<std::int32_t>::max()) c_.Fail("array has more than 2^31 elements");
        }
        if (type >= 3) c_.Skip(static_cast<std::size_t>(rank) * 4, "array lower bounds");
        MemberInfo element{{}, ReadBinaryType(), PrimitiveType::Null, {}};
        ReadAdditionalInfo(element);
        if (element.binary == BinaryType::Primitive) {
            AddNode({id, NodeKind::PrimitiveArray, 0, 0, static_cast<std::uint32_t>(at)});
            SkipPrimitives(count, element.primitive);
            return id;
        }
        return AddArray(id, at, {0, 0, 0, count, rank == 1, element.binary, element.className, false, static_cast<std::uint32_t>(at)}, depth);
    }

    // ---- after MessageEnd ----

    std::string_view Finish() {
        auto& libs = s_.libraries;
        std::sort(libs.begin(), libs.end(), [](const auto& x, const auto& y) { return x.id != y.id ? x.id < y.id : x.offset < y.offset; });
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
        for (const auto& a : s_.arrays) {
            const std::vector<Entry>& entries = a.nested ? s_.nested : s_.entries;
            for (std::uint32_t e = a.begin; e < a.end; ++e)
                if (entries[e] && !Find(entries[e]))
                    throw FormatError(a.offset, fmt::format("reference to object {} that the stream does not define", entries[e]));
        }
        if (root->kind != NodeKind::Root)
            throw FormatError(root->offset, fmt::format("root object {} is {} where class {} was expected", rootId_, KindName(root->kind), schema_.root.name));

        ResolveStrings();
        for (std::size_t i = 0; i < schema_.lists.size(); ++i) ResolveList(static_cast<std::uint8_t>(i));

        const std::int32_t libraryId = s_.layouts[root->layout].libraryId;
        const LibraryEntry* lib = libraryId ? library(libraryId) : nullptr;
        return lib ? lib->name : std::string_view();
    }

    void ResolveStrings() {
        std::size_t budget = kMinCopyBudget + 2 * bytes_.size();
        for (const StringLink& link : s_.strings) {
            const ClassSpec& spec = link.list == kRootOwner ? schema_.root : schema_.lists[link.list].element;
            void* object = link.list == kRootOwner ? root_ : schema_.lists[link.list].at(root_, link.element);
            const FieldSpec& field = spec.fields[link.field];
            if (!link.id) {
                field.setString(object, nullptr);
                continue;
            }
            const Node* n = &Defined(link.id, link.offset);
            if (n->kind != NodeKind::String)
                throw FormatError(link.offset, fmt::format("member {} of class {} does not refer to a string", field.name, spec.name));
            if (n->b > budget) throw FormatError(link.offset, "strings referenced more often than a stream of this size can hold");
            budget -= n->b;
            const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + n->a), n->b);
            field.setString(object, &s);
        }
    }

    void ResolveList(std::uint8_t i) {
        const ListSpec& ls = schema_.lists[i];
        const std::string_view elem = ls.element.name;
        auto& order = s_.order;
        order.clear();
        const RootList rl = rootLists_[i];
        if (rl.id) {
            const Node* ln = &Defined(rl.id, 1);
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
            const bool elementsFit = ao.elementBinary == BinaryType::Object || (ao.elementBinary == BinaryType::Class && ao.elementClass == elem);
            if (!ao.oneDimension || !elementsFit)
                throw FormatError(an->offset, fmt::format("the items of a list of {} are not a one-dimensional array of {}", elem, elem));
            if (lo.size < 0 || lo.size > ao.count)
                throw FormatError(ln->offset, fmt::format("list size {} outside its array of {} slots", lo.size, ao.count));
            if (static_cast<std::uint32_t>(lo.size) > ao.leading)
                throw FormatError(an->offset, fmt::format("list of {} has a null element at index {}", elem, ao.leading));
            const std::vector<Entry>& entries = ao.nested ? s_.nested : s_.entries;
            const auto n = static_cast<std::uint32_t>(lo.size);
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
        bool identity = order.size() == ls.size(root_);
        for (std::size_t k = 0; identity && k < order.size(); ++k) identity = order[k] == k;
        if (!identity) ls.keep(root_, order);
    }

    std::span<const std::uint8_t> bytes_;
    Cursor c_;
    const Schema& schema_;
    void* root_;
    Scratch& s_;
    std::size_t maxDirect_;
    std::int32_t rootId_ = 0;
    bool rootSeen_ = false;
    bool readingArray_ = false;
    std::array<RootList, kMaxLists> rootLists_{};
};

std::size_t Footprint(const Scratch& s) {
    return s.direct.capacity() * sizeof(std::uint32_t) + s.nodes.capacity() * sizeof(Node) + s.entries.capacity() * sizeof(Entry) +
           s.stack.capacity() * sizeof(Entry) + s.nested.capacity() * sizeof(Entry) + s.strings.capacity() * sizeof(StringLink) + s.refs.capacity() * sizeof(Pending) +
           s.actions.capacity() * sizeof(Action) + s.far.size() * 32 + s.order.capacity() * 4 + s.used.capacity() +
           s.libraries.capacity() * sizeof(LibraryEntry) + s.libraryRefs.capacity() * sizeof(Pending) +
           s.layouts.capacity() * sizeof(Layout) + s.listObjects.capacity() * sizeof(ListObject) +
           s.arrays.capacity() * sizeof(ArrayInfo) + s.members.capacity() * sizeof(MemberInfo);
}

}  // namespace

std::string_view ReadRecord(std::span<const std::uint8_t> bytes, const Schema& schema, void* root) {
    thread_local Scratch scratch;
    // The storage grows with the stream; a small one cannot have made it large.
    struct Trim {
        Scratch& s;
        bool large;
        ~Trim() {
            if (large && Footprint(s) > kKeepScratchBelow) s = Scratch{};
        }
    } trim{scratch, bytes.size() > kKeepScratchBelow / 64};
    return Reader(bytes, schema, root, scratch).Run();
}

}  // namespace kh::nrbf
