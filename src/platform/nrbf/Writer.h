#pragma once
// Emits [MS-NRBF] records one by one; the caller decides ids and order (RecordWriter.h lays out
// whole records). The same code counts bytes (SizeCounter) or writes them (Writer), so a
// record's size is known exactly before, or without, writing it.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/nrbf/Types.h"

namespace kh::nrbf {

// A class or type name written as the concatenation of up to five pieces, so that names such
// as "System.Collections.Generic.List`1[[PlayerCar, <library>]]" need no string built per call.
struct TypeName {
    std::string_view parts[5] = {};
    TypeName() = default;
    TypeName(std::string_view s) : parts{s} {}  // NOLINT: implicit on purpose
    TypeName(const char* s) : parts{s} {}       // NOLINT: implicit on purpose
    TypeName(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {},
             std::string_view e = {})
        : parts{a, b, c, d, e} {}
    std::size_t size() const {
        std::size_t n = 0;
        for (auto p : parts) n += p.size();
        return n;
    }
};

// A member of a class record being written; className/libraryId for Class and SystemClass.
struct MemberDecl {
    std::string_view name;
    BinaryType binary = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Null;
    TypeName className = {};
    std::int32_t libraryId = 0;
};

// Appends into a vector that grows as needed; the check and copy stay inline, the growth not.
class VectorSink {
public:
    explicit VectorSink(std::size_t reserve) { out_.resize(reserve); }
    void Put(const void* p, std::size_t n) {
        if (n > out_.size() - used_) [[unlikely]] Grow(n);
        std::memcpy(out_.data() + used_, p, n);
        used_ += n;
    }
    void Put(std::uint8_t b) {
        if (used_ == out_.size()) [[unlikely]] Grow(1);
        out_[used_++] = b;
    }
    std::span<const std::uint8_t> Bytes() const { return {out_.data(), used_}; }
    std::vector<std::uint8_t> Take() {
        out_.resize(used_);
        used_ = 0;
        return std::move(out_);
    }

private:
    [[gnu::noinline]] void Grow(std::size_t n) { out_.resize(std::max<std::size_t>({out_.size() * 2, used_ + n, 64})); }

    std::vector<std::uint8_t> out_;
    std::size_t used_ = 0;
};

// Counts what would be written.
class CountingSink {
public:
    void Put(const void*, std::size_t n) { size_ += n; }
    void Put(std::uint8_t) { ++size_; }
    std::size_t Size() const { return size_; }

private:
    std::size_t size_ = 0;
};

// Record writer. After a class record, write its member values in declaration order: raw
// primitives for Primitive members, a record (String, Reference, Null...) for the others.
template <class Sink>
class BasicWriter {
public:
    template <class... Args>
    explicit BasicWriter(Args&&... args) : sink_(std::forward<Args>(args)...) {}

    void Header(std::int32_t rootId, std::int32_t headerId = -1) {
        Kind(RecordType::SerializedStreamHeader);
        Raw(rootId);
        Raw(headerId);
        Raw(std::int32_t{1});
        Raw(std::int32_t{0});
    }
    void Library(std::int32_t id, std::string_view name) {
        Kind(RecordType::BinaryLibrary);
        Raw(id);
        Text(name);
    }
    // ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes when libraryId is 0.
    void ClassWithMembersAndTypes(std::int32_t id, const TypeName& className, std::span<const MemberDecl> members,
                                  std::int32_t libraryId) {
        Kind(libraryId == 0 ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        Raw(id);
        ClassLayout(className, members, libraryId);
    }
    // The part of such a record after its id: name, member names, types and additional
    // information, library id. Rendered once, it can be written again by the overload below.
    void ClassLayout(const TypeName& className, std::span<const MemberDecl> members, std::int32_t libraryId) {
        Text(className);
        Raw(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) Text(m.name);
        for (const auto& m : members) sink_.Put(static_cast<std::uint8_t>(m.binary));
        for (const auto& m : members) AdditionalInfo(m);
        if (libraryId != 0) Raw(libraryId);
    }
    void ClassWithMembersAndTypes(std::int32_t id, std::span<const std::uint8_t> layout, bool systemClass) {
        Kind(systemClass ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        Raw(id);
        sink_.Put(layout.data(), layout.size());
    }
    void ClassWithId(std::int32_t id, std::int32_t metadataId) {
        Kind(RecordType::ClassWithId);
        Raw(id);
        Raw(metadataId);
    }
    // BinaryArray of one dimension with the element type's additional information.
    void BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberDecl& elementType) {
        Kind(RecordType::BinaryArray);
        Raw(id);
        sink_.Put(static_cast<std::uint8_t>(BinaryArrayType::Single));
        Raw(std::int32_t{1});
        Raw(length);
        sink_.Put(static_cast<std::uint8_t>(elementType.binary));
        AdditionalInfo(elementType);
    }
    void ArraySingleObject(std::int32_t id, std::int32_t length) { IdAndLength(RecordType::ArraySingleObject, id, length); }
    void ArraySingleString(std::int32_t id, std::int32_t length) { IdAndLength(RecordType::ArraySingleString, id, length); }
    // Followed by `length` raw primitive values of `type`.
    void ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
        IdAndLength(RecordType::ArraySinglePrimitive, id, length);
        sink_.Put(static_cast<std::uint8_t>(type));
    }

    void Int32(std::int32_t v) { Raw(v); }
    void Single(float v) { Raw(v); }
    void Double(double v) { Raw(v); }
    void Int64(std::int64_t v) { Raw(v); }
    void Boolean(bool v) { sink_.Put(static_cast<std::uint8_t>(v ? 1 : 0)); }
    // Bytes as given, such as the values of Char and Decimal members.
    void RawBytes(std::span<const std::uint8_t> raw) { sink_.Put(raw.data(), raw.size()); }
    // MemberPrimitiveTyped: a boxed primitive of `type` whose raw bytes are `raw`.
    void MemberPrimitiveTyped(PrimitiveType type, std::span<const std::uint8_t> raw) {
        Kind(RecordType::MemberPrimitiveTyped);
        sink_.Put(static_cast<std::uint8_t>(type));
        sink_.Put(raw.data(), raw.size());
    }

    void String(std::int32_t id, std::string_view value) {  // BinaryObjectString
        Kind(RecordType::BinaryObjectString);
        Raw(id);
        Text(value);
    }
    void Reference(std::int32_t id) {  // MemberReference
        Kind(RecordType::MemberReference);
        Raw(id);
    }
    void Null() { Kind(RecordType::ObjectNull); }
    // `count` empty array slots, as the standard writer groups them: nothing, ObjectNull,
    // ObjectNullMultiple256 below 256, else ObjectNullMultiple.
    void Nulls(std::int64_t count) {
        if (count <= 0) return;
        if (count == 1) return Null();
        if (count < 256) {
            Kind(RecordType::ObjectNullMultiple256);
            sink_.Put(static_cast<std::uint8_t>(count));
            return;
        }
        if (count > std::numeric_limits<std::int32_t>::max()) throw std::length_error("null run too long");
        Kind(RecordType::ObjectNullMultiple);
        Raw(static_cast<std::int32_t>(count));
    }
    void MessageEnd() { Kind(RecordType::MessageEnd); }

    Sink& sink() { return sink_; }
    const Sink& sink() const { return sink_; }

private:
    template <typename T>
    [[gnu::always_inline]] void Raw(T v) {
        sink_.Put(&v, sizeof(T));  // little-endian host, as the stream
    }
    void Kind(RecordType t) { sink_.Put(static_cast<std::uint8_t>(t)); }
    void IdAndLength(RecordType t, std::int32_t id, std::int32_t length) {
        Kind(t);
        Raw(id);
        Raw(length);
    }
    // LengthPrefixedString: 7-bit encoded length, then the bytes.
    void Text(const TypeName& s) {
        const std::size_t size = s.size();
        if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("string too long for a binary stream");
        auto n = static_cast<std::uint32_t>(size);
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            sink_.Put(b);
        } while (n);
        for (auto p : s.parts)
            if (!p.empty()) sink_.Put(p.data(), p.size());
    }
    void AdditionalInfo(const MemberDecl& m) {
        switch (m.binary) {
            case BinaryType::Primitive: case BinaryType::PrimitiveArray: sink_.Put(static_cast<std::uint8_t>(m.primitive)); break;
            case BinaryType::SystemClass: Text(m.className); break;
            case BinaryType::Class: Text(m.className); Raw(m.libraryId); break;
            default: break;
        }
    }

    Sink sink_;
};

// Writes into a vector: Bytes() so far, Take() to finish.
class Writer : public BasicWriter<VectorSink> {
public:
    explicit Writer(std::size_t reserve = 256) : BasicWriter<VectorSink>(reserve) {}
    std::span<const std::uint8_t> Bytes() const { return sink().Bytes(); }
    std::vector<std::uint8_t> Take() { return sink().Take(); }
};

using SizeCounter = BasicWriter<CountingSink>;

}  // namespace kh::nrbf
