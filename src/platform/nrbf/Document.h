#pragma once
// The object graph of one decoded stream: objects by id, values that refer to them by id.
// Names and strings are views into the Document's own copy of the stream, and every object,
// layout and value lives in one arena that the Document owns: it is move-only, and nothing
// taken from it may outlive it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/nrbf/Types.h"

namespace kh::nrbf {

struct Null {
    bool operator==(const Null&) const = default;
};
// A reference to the object with this id; `offset` is where the reference stands, for errors.
struct Ref {
    std::int32_t id = 0;
    std::uint32_t offset = 0;
    bool operator==(const Ref& o) const { return id == o.id; }
};
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
// The raw 64-bit DateTime value: ticks in the low 62 bits, kind in the top two.
struct DateTime {
    std::uint64_t raw = 0;
    bool operator==(const DateTime&) const = default;
};
// Index of a decimal's text in Document::decimals (keeps Value small and trivially copyable).
struct DecimalText {
    std::uint32_t index = 0;
    bool operator==(const DecimalText&) const = default;
};

// One member value or array element. Strings, class objects and arrays are objects: a Ref.
using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, char32_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double,
                           TimeSpan, DateTime, DecimalText, Ref>;

// A read-only run of items in the Document's arena; at() checks the index.
template <typename T>
class Slice : public std::span<const T> {
public:
    using std::span<const T>::span;
    Slice(std::span<const T> s) : std::span<const T>(s) {}  // NOLINT: implicit on purpose
    const T& at(std::size_t i) const {
        if (i >= this->size()) throw std::out_of_range("slice index out of range");
        return (*this)[i];
    }
};

// A member's declared type: the binary type plus its additional information.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray only
    std::int32_t libraryId = 0;                     // Class only
    std::string_view className;                     // SystemClass and Class only
};

struct Member {
    std::string_view name;
    MemberType type;
};

// The layout of a class record, shared by every ClassWithId that names it.
struct ClassLayout {
    std::string_view name;
    bool systemClass = false;
    std::int32_t libraryId = 0;  // 0 for system classes
    std::int32_t definedBy = 0;  // id of the object whose record carries the layout
    Slice<Member> members;

    // Index of the member called `name`, or -1; `hint` is tried first.
    int Find(std::string_view memberName, std::size_t hint = 0) const;
};

struct ClassObject {
    const ClassLayout* layout = nullptr;
    Slice<Value> values;  // one per layout member, same order
};

// Arrays keep only their non-null elements: a null run of any length costs nothing here.
struct ArrayObject {
    BinaryArrayType arrayType = BinaryArrayType::Single;
    Slice<std::int32_t> lengths;
    Slice<std::int32_t> lowerBounds;
    MemberType elementType;
    std::int64_t count = 0;  // product of lengths
    struct Entry {
        std::int64_t index;
        Value value;
    };
    Slice<Entry> entries;  // ascending index, no Null values
};

struct StringObject {
    std::string_view value;  // UTF-8 bytes as stored
};

struct Object {
    using Body = std::variant<ClassObject, ArrayObject, StringObject>;
    Body body;
    std::size_t offset = 0;  // where its record starts
};

// Bump allocator for trivially destructible items: chunks are never moved or freed before the
// arena, so pointers into it stay valid while the Document lives (and across its moves).
class Arena {
public:
    Arena() = default;
    Arena(Arena&& o) noexcept : head_(o.head_), next_(o.next_), end_(o.end_), lastChunk_(o.lastChunk_) {
        o.head_ = nullptr;
        o.next_ = o.end_ = nullptr;
    }
    Arena& operator=(Arena&& o) noexcept;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { Release(); }

    // Room for at least `bytes` more before the next chunk is needed.
    void Reserve(std::size_t bytes);

    // `n` value-initialised items.
    template <typename T>
    std::span<T> Make(std::size_t n) {
        static_assert(std::is_trivially_destructible_v<T>, "the arena never runs destructors");
        // NOLINTBEGIN(bugprone-sizeof-expression): T is a pointer for the tables of objects
        if (n > kMaxBytes / sizeof(T)) throw std::length_error("arena request too large");
        T* p = static_cast<T*>(Allocate(n * sizeof(T), alignof(T)));
        // NOLINTEND(bugprone-sizeof-expression)
        for (std::size_t i = 0; i < n; ++i) new (p + i) T();
        return {p, n};
    }
    // One item built from `args` (no zeroing first: small objects are hot in a decode).
    template <typename T, typename... Args>
    T* New(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>, "the arena never runs destructors");
        return new (Allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
    }
    template <typename T>
    std::span<T> Copy(std::span<const T> items) {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        T* p = static_cast<T*>(Allocate(items.size() * sizeof(T), alignof(T)));
        if (!items.empty()) std::memcpy(static_cast<void*>(p), items.data(), items.size() * sizeof(T));
        return {p, items.size()};
    }

private:
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 40;
    struct Chunk {
        Chunk* previous;
    };
    void* Allocate(std::size_t bytes, std::size_t align) {
        const auto at = reinterpret_cast<std::uintptr_t>(next_);
        const std::size_t pad = (align - at % align) % align;
        if (next_ && pad <= static_cast<std::size_t>(end_ - next_) && bytes <= static_cast<std::size_t>(end_ - next_) - pad) {
            std::byte* p = next_ + pad;
            next_ = p + bytes;
            return p;
        }
        return AllocateSlow(bytes, align);
    }
    void* AllocateSlow(std::size_t bytes, std::size_t align);
    void NewChunk(std::size_t bytes);
    void Release();

    Chunk* head_ = nullptr;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t lastChunk_ = 0;
};

class Document {
public:
    Document() = default;
    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(const Document&) = delete;  // views point into this Document's own buffer
    Document& operator=(const Document&) = delete;

    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::int32_t majorVersion = 0;
    std::int32_t minorVersion = 0;
    std::vector<std::string_view> decimals;
    std::size_t size = 0;  // bytes of the stream, for limits of later decoders

    // The object with this id, or nullptr.
    const Object* Find(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < direct_.size()) return direct_[static_cast<std::size_t>(id)];
        if (other_.empty()) return nullptr;
        auto it = other_.find(id);
        return it == other_.end() ? nullptr : it->second;
    }
    // The name of the library with this id, or nullptr.
    const std::string_view* Library(std::int32_t id) const;

private:
    friend class Parser;  // the reader fills the private parts

    Arena arena_;
    std::span<const std::uint8_t> bytes_;  // the stream, copied into the arena
    // Ids 1..n where a dense stream puts them; any other id goes to the map.
    std::span<Object*> direct_;
    std::unordered_map<std::int32_t, Object*> other_;
    struct LibraryEntry {
        std::int32_t id;
        std::string_view name;
        std::size_t offset;  // of its record, for a second definition
    };
    std::vector<LibraryEntry> libraries_;  // sorted by id once read
};

}  // namespace kh::nrbf
