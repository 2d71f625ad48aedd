#pragma once
// The object graph of one decoded stream: objects by id, values that refer to them by id.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <string>
#include <unordered_map>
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

// A member's declared type: the binary type plus its additional information.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray only
    std::string className;                          // SystemClass and Class only
    std::int32_t libraryId = 0;                     // Class only
};

struct Member {
    std::string name;
    MemberType type;
};

// The layout of a class record, shared by every ClassWithId that names it.
struct ClassLayout {
    std::string name;
    bool systemClass = false;
    std::int32_t libraryId = 0;  // 0 for system classes
    std::vector<Member> members;

    // Index of the member called `name`, or -1; `hint` is tried first.
    int Find(std::string_view memberName, std::size_t hint = 0) const;
};

struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> values;  // one per layout member, same order
};

// Arrays keep only their non-null elements: a null run of any length costs nothing here.
struct ArrayObject {
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    MemberType elementType;
    std::int64_t count = 0;  // product of lengths
    struct Entry {
        std::int64_t index;
        Value value;
    };
    std::vector<Entry> entries;  // ascending index, no Null values
};

struct StringObject {
    std::string value;  // UTF-8 bytes as stored
};

struct Object {
    using Body = std::variant<ClassObject, ArrayObject, StringObject>;
    Body body;
    std::size_t offset = 0;  // where its record starts
};

struct Document {
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::int32_t majorVersion = 0;
    std::int32_t minorVersion = 0;
    std::unordered_map<std::int32_t, std::string> libraries;
    std::unordered_map<std::int32_t, Object> objects;
    std::vector<std::string> decimals;
    std::size_t size = 0;  // bytes of the stream, for limits of later decoders

    // The object with this id, or nullptr.
    const Object* Find(std::int32_t id) const;
};

}  // namespace kh::nrbf
