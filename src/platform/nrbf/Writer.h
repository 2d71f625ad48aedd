#pragma once
// Emits [MS-NRBF] records one by one; the caller decides ids and order (see GenericList.h).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/nrbf/Document.h"
#include "platform/nrbf/Types.h"

namespace kh::nrbf {

// A member of a class record being written; className/libraryId as MemberType has them.
struct MemberDecl {
    std::string_view name;
    BinaryType binary = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Null;
    std::string_view className = {};
    std::int32_t libraryId = 0;
};

// Record writer. After a class record, write its member values in declaration order: raw
// primitives for Primitive members, a record (String, Reference, Null...) for the others.
class Writer {
public:
    explicit Writer(std::size_t reserve = 0) { out_.reserve(reserve); }

    void Header(std::int32_t rootId, std::int32_t headerId = -1);
    void Library(std::int32_t id, std::string_view name);
    // ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes when libraryId is 0.
    void ClassWithMembersAndTypes(std::int32_t id, std::string_view className, std::span<const MemberDecl> members,
                                  std::int32_t libraryId);
    void ClassWithId(std::int32_t id, std::int32_t metadataId);
    // BinaryArray of one dimension with the element type's additional information.
    void BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberDecl& elementType);
    void ArraySingleObject(std::int32_t id, std::int32_t length);
    void ArraySingleString(std::int32_t id, std::int32_t length);
    // Followed by `length` raw primitive values of `type`.
    void ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type);

    void Int32(std::int32_t v) { Raw(v); }
    void Single(float v) { Raw(v); }
    void Double(double v) { Raw(v); }
    void Int64(std::int64_t v) { Raw(v); }
    void Boolean(bool v) { out_.push_back(v ? 1 : 0); }
    // A raw primitive from a decoded value (not Decimal, Null or Ref).
    void Primitive(const Value& v);

    void String(std::int32_t id, std::string_view value);  // BinaryObjectString
    void Reference(std::int32_t id);                       // MemberReference
    void Null();                                           // ObjectNull
    // `count` empty array slots, as the standard writer groups them: nothing, ObjectNull,
    // ObjectNullMultiple256 below 256, else ObjectNullMultiple.
    void Nulls(std::int64_t count);
    void MemberPrimitiveTyped(const Value& v);
    void MessageEnd();

    const std::vector<std::uint8_t>& Bytes() const { return out_; }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    template <typename T>
    void Raw(T v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);  // little-endian host, as the stream
        out_.insert(out_.end(), p, p + sizeof(T));
    }
    void Kind(RecordType t) { out_.push_back(static_cast<std::uint8_t>(t)); }
    void Text(std::string_view s);  // LengthPrefixedString
    void AdditionalInfo(const MemberDecl& m);

    std::vector<std::uint8_t> out_;
};

}  // namespace kh::nrbf
