#pragma once
// The stream reader behind ReadRecord, shared by its parts: the record loop, values and class
// values (RecordReader.cpp), class layouts bound to the schema (ClassLayouts.cpp), arrays
// (Arrays.cpp) and the checks and resolution after MessageEnd (Finish.cpp).
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nrbf/Cursor.h"
#include "platform/nrbf/RecordSchema.h"
#include "platform/nrbf/Types.h"

namespace kh::nrbf::read {

// Inline records nest (a class record as a member value); deeper nesting than this is refused
// rather than risking the stack.
constexpr int kMaxDepth = 64;

// The smallest object record (a BinaryObjectString of "") takes this many bytes, so ids of a
// stream numbered densely from 1 stay below size / kMinObjectBytes + 1.
constexpr std::size_t kMinObjectBytes = 6;

constexpr std::size_t kMaxLists = 8;
constexpr std::size_t kMaxFields = 64;

// Bytes a primitive value occupies at least; 0 for types that cannot be primitive values.
inline std::size_t MinPrimitiveSize(PrimitiveType t) {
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
// in the object, merged from one action per member. Skip: a primitive of `index` bytes the
// record does not keep; SkipPrimitive: one of variable size (Char, Decimal).
enum class Op : std::uint8_t { Copy, Boolean, Skip, ListSize, SkipPrimitive, Value };
enum class Role : std::uint8_t { Ignore, RootList, String, ListItems };

// What to do with one member value of a class layout, decided once per layout.
struct Action {
    Op op;
    PrimitiveType primitive = PrimitiveType::Null;  // SkipPrimitive
    Role role = Role::Ignore;                       // Value
    std::uint8_t index = 0;                         // RootList: list; String: field; Copy, Skip: bytes
    std::uint32_t offset = 0;                       // Int32, Single, Boolean
};

struct Layout {
    ClassRole role;
    std::uint8_t list;
    // The actions are fixed[begin, end) of a cached layout, or Scratch::actions[begin, end)
    // when fixed is null (that vector may move as nested records add theirs).
    const Action* fixed;
    std::uint32_t begin, end;
    std::int32_t libraryId;  // 0 for system classes
    std::int32_t definedBy;
    std::uint32_t scalars = 0;  // bytes of values when every action is Copy, Boolean or Skip, else 0
};

// Bytes of values the actions read when each is of fixed size, else 0.
inline std::uint32_t ScalarBytes(const Action* a, std::size_t n) {
    std::uint32_t bytes = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (a[k].op == Op::Copy || a[k].op == Op::Skip) bytes += a[k].index;
        else if (a[k].op == Op::Boolean) bytes += 1;
        else return 0;
    }
    return bytes;
}

// A run of Int32 and Single values (a multiple of 4 bytes, below 256) by fixed-size moves: a
// memcpy of variable length becomes `rep movs`, which is slow to start for runs this short.
inline void CopyRun(std::byte* to, const std::uint8_t* from, std::size_t n) {
    if (n >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
        if (i < n) std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        std::memcpy(to, from, 4);
    }
}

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
    bool matched = false;  // set by Finish: each slot was matched by an element on arrival (see ListMatch)
    std::uint32_t offset = 0;
};

// The elements of a list as they arrive, against the slots of the array that holds its items:
// in the standard order the array comes first and its slots name the elements in the order
// they follow, so the list is known good once all have matched, and Finish need not look each
// up again. An element that does not match, or arrives before the array, leaves the work to
// Finish.
struct ListMatch {
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::uint32_t array = kNone;  // index in Scratch::arrays
    std::uint32_t matched = 0;    // slots matched so far
    bool broken = false;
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
    std::uint64_t head;  // the first 8 bytes, when there are as many: most misses end here
    std::vector<std::uint8_t> bytes;
    ClassRole role;
    std::uint8_t list;
    std::int32_t libraryId;
    std::vector<Action> actions;
    std::uint32_t scalars;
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

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const Schema& schema, void* root, Scratch& s);

    std::string_view Run();

private:
    struct Got {
        std::int32_t id = 0;  // the object's id, or 0
        bool boxed = false;   // a boxed primitive rather than an object or null
    };

    // ---- records and primitives (RecordReader.cpp) ----

    // The kinds read here, one bit each (ClassWithId, the two class records with types, and
    // BinaryObjectString to ArraySingleString); any other byte is refused by BadKind.
    static constexpr std::uint32_t kReadableKinds = (1u << 1) | (1u << 4) | (1u << 5) | (0xFFFu << 6);

    RecordType ReadKind() {
        const std::uint8_t b = c_.U8();
        if (b >= 32 || ((kReadableKinds >> b) & 1) == 0) [[unlikely]] BadKind(b);
        return static_cast<RecordType>(b);
    }
    [[noreturn]] void BadKind(std::uint8_t b) const;

    void ReadHeader();
    void ReadLibrary(std::size_t at);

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

    // Inline: the class name it reads is used right after, and a copy from memory just written
    // would wait for the stores.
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
    void SkipPrimitive(PrimitiveType t);
    void SkipPrimitives(std::int64_t count, PrimitiveType t);

    // ---- ids ----

    // Dense ids index a table that grows with the objects read (never past what the stream's
    // size allows); any other id goes to the map.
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

    [[gnu::noinline]] void AddOther(std::int32_t id, std::uint32_t index);

    // An element of list `list` with this id has just been put at `index` of the list's vector.
    // It matches when it stands where the next slot names it, so the matched elements are the
    // whole vector so far.
    void MatchElement(std::uint8_t list, std::int32_t id, std::uint32_t index) {
        ListMatch& m = matches_[list];
        if (m.broken) return;
        if (m.array != ListMatch::kNone && index == m.matched) {
            const ArrayInfo& a = s_.arrays[m.array];
            if (a.begin + m.matched < a.end && s_.entries[a.begin + m.matched] == id) {
                ++m.matched;
                return;
            }
        }
        m.broken = true;
    }

    // ---- values and objects (RecordReader.cpp) ----

    // One record where a member value or an array element stands. Null runs are allowed only
    // in arrays (`nullRun` non-null).
    Got ReadValue(int depth, std::int64_t* nullRun);
    std::int32_t ReadObject(RecordType kind, std::size_t at, int depth);
    bool ReadElementsWithId(std::size_t at);
    std::int32_t ReadClassValues(std::int32_t id, std::size_t at, std::uint32_t layoutIndex, int depth);

    const ClassSpec& SpecOf(ClassRole role, std::uint8_t list) const {
        return role == ClassRole::Root ? schema_.root : schema_.lists[list].element;
    }


    // ---- class layouts (ClassLayouts.cpp) ----

    const CachedLayout* Cached(bool system) const;
    std::int32_t ReadClassWithTypes(std::size_t at, int depth, bool system);
    std::int32_t ReadClassWithId(std::size_t at, int depth);
    [[noreturn]] void Mismatch(std::size_t at, std::string_view member, std::string_view cls, const MemberInfo& m,
                               std::string_view want) const;
    std::uint32_t Bind(std::int32_t id, std::size_t at, std::string_view name, std::int32_t libraryId);

    // ---- arrays (Arrays.cpp) ----

    std::pair<std::uint32_t, std::uint32_t> ReadElements(std::int64_t count, int depth, bool& nested, std::uint32_t& leading);
    void ReserveFor(std::int32_t arrayId, std::uint32_t array, std::size_t slots);
    ArrayInfo& NewArray(std::int32_t id, std::size_t at, std::int64_t count);
    std::int32_t ReadArrayElements(std::int32_t id, int depth);
    std::int32_t ReadArraySingle(std::size_t at, int depth, BinaryType element);
    std::int32_t ReadBinaryArray(std::size_t at, int depth);

    // ---- after MessageEnd (Finish.cpp) ----

    std::string_view Finish();
    void ResolveStrings();
    void ResolveList(std::uint8_t i);
    const Node& Defined(std::int32_t id, std::size_t offset) const;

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
    std::array<ListMatch, kMaxLists> matches_{};
};

}  // namespace kh::nrbf::read
