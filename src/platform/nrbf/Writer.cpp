/*
 * Appends binary records to out_, each beginning with a record type byte followed by its fields in
 * a fixed order. The caller supplies ids and decides the sequence: after a class or array record
 * it must write the member or element values itself. Text, AdditionalInfo and Primitive produce
 * the variable parts that the record methods share. Bytes already appended are not revisited, so
 * values that cannot be encoded are refused with an exception.
 */
#include "platform/nrbf/Writer.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace kh::nrbf {

// Writes the length in groups of seven bits, lowest first, with the high bit set while more
// follow: 300 becomes AC 02. The loop runs at least once, so an empty string still gets its single
// zero byte.
void Writer::Text(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("string too long for a binary stream");
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out_.push_back(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    Kind(RecordType::SerializedStreamHeader);
    // Lands at offset 1 of the stream, the place Resolver::Root names when the root is undefined.
    Raw(rootId);
    Raw(headerId);
    Raw(std::int32_t{1});
    Raw(std::int32_t{0});
}

void Writer::Library(std::int32_t id, std::string_view name) {
    Kind(RecordType::BinaryLibrary);
    Raw(id);
    Text(name);
}

// Writes what a reader needs beyond the binary type itself. The kinds left to the default add no
// bytes, so an Int32 member followed by a string member yields one byte in total.
void Writer::AdditionalInfo(const MemberDecl& m) {
    switch (m.binary) {
        case BinaryType::Primitive: case BinaryType::PrimitiveArray: out_.push_back(static_cast<std::uint8_t>(m.primitive)); break;
        case BinaryType::SystemClass: Text(m.className); break;
        case BinaryType::Class: Text(m.className); Raw(m.libraryId); break;
        default: break;
    }
}

void Writer::ClassWithMembersAndTypes(std::int32_t id, std::string_view className, std::span<const MemberDecl> members,
                                      std::int32_t libraryId) {
    // A library id of 0 selects the system record, which has no library field. The test at the end
    // must agree with this one, or a reader would lose its place.
    Kind(libraryId == 0 ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    Raw(id);
    Text(className);
    Raw(static_cast<std::int32_t>(members.size()));
    // Names, type bytes and additional information form three separate runs, each in member order,
    // and are not interleaved per member.
    for (const auto& m : members) Text(m.name);
    for (const auto& m : members) out_.push_back(static_cast<std::uint8_t>(m.binary));
    for (const auto& m : members) AdditionalInfo(m);
    if (libraryId != 0) Raw(libraryId);
}

// Reuses the member layout of the class record whose id is metadataId, so only the values follow.
void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
    Kind(RecordType::ClassWithId);
    Raw(id);
    Raw(metadataId);
}

void Writer::BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberDecl& elementType) {
    Kind(RecordType::BinaryArray);
    Raw(id);
    out_.push_back(static_cast<std::uint8_t>(BinaryArrayType::Single));
    // The number of dimensions, which is why exactly one length follows.
    Raw(std::int32_t{1});
    Raw(length);
    out_.push_back(static_cast<std::uint8_t>(elementType.binary));
    AdditionalInfo(elementType);
}

void Writer::ArraySingleObject(std::int32_t id, std::int32_t length) {
    Kind(RecordType::ArraySingleObject);
    Raw(id);
    Raw(length);
}

void Writer::ArraySingleString(std::int32_t id, std::int32_t length) {
    Kind(RecordType::ArraySingleString);
    Raw(id);
    Raw(length);
}

// The element type is stated once here, so the values that follow carry no type bytes of their
// own.
void Writer::ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
    Kind(RecordType::ArraySinglePrimitive);
    Raw(id);
    Raw(length);
    out_.push_back(static_cast<std::uint8_t>(type));
}

void Writer::Primitive(const Value& v) {
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // bool and char32_t are arithmetic types too, so they must be tested before the
            // general branch, which would write a character as four raw bytes.
            if constexpr (std::is_same_v<T, bool>) Boolean(x);
            else if constexpr (std::is_same_v<T, char32_t>) {
                // Encodes the character as UTF-8 in one to four bytes: U+20AC takes the three-byte
                // branch and gives E2 82 AC.
                const auto c = static_cast<std::uint32_t>(x);
                if (c < 0x80) out_.push_back(static_cast<std::uint8_t>(c));
                else if (c < 0x800) {
                    out_.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
                    out_.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else if (c < 0x10000) {
                    out_.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
                    out_.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    out_.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else {
                    out_.push_back(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
                    out_.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
                    out_.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    out_.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                }
            } else if constexpr (std::is_same_v<T, TimeSpan>) Raw(x.ticks);
            else if constexpr (std::is_same_v<T, DateTime>) Raw(x.raw);
            else if constexpr (std::is_arithmetic_v<T>) Raw(x);
            else throw std::invalid_argument("value is not a raw primitive");
        },
        v);
}

namespace {
// Follows the order of Value's alternatives, as KindName does. The last one, an object reference,
// has no primitive code and maps to Null.
PrimitiveType TypeOf(const Value& v) {
    static constexpr PrimitiveType kTypes[] = {
        PrimitiveType::Null,   PrimitiveType::Boolean, PrimitiveType::Byte,    PrimitiveType::SByte,
        PrimitiveType::Char,   PrimitiveType::Int16,   PrimitiveType::UInt16,  PrimitiveType::Int32,
        PrimitiveType::UInt32, PrimitiveType::Int64,   PrimitiveType::UInt64,  PrimitiveType::Single,
        PrimitiveType::Double, PrimitiveType::TimeSpan, PrimitiveType::DateTime, PrimitiveType::Decimal,
        PrimitiveType::Null};
    static_assert(std::size(kTypes) == std::variant_size_v<Value>);
    return kTypes[v.index()];
}
}  // namespace

void Writer::MemberPrimitiveTyped(const Value& v) {
    const PrimitiveType t = TypeOf(v);
    // Refused before the record type is written, so no partial record is left behind. The Null
    // test covers references as well.
    if (t == PrimitiveType::Null || t == PrimitiveType::Decimal) throw std::invalid_argument("value is not a raw primitive");
    Kind(RecordType::MemberPrimitiveTyped);
    out_.push_back(static_cast<std::uint8_t>(t));
    Primitive(v);
}

void Writer::String(std::int32_t id, std::string_view value) {
    Kind(RecordType::BinaryObjectString);
    Raw(id);
    Text(value);
}

void Writer::Reference(std::int32_t id) {
    Kind(RecordType::MemberReference);
    Raw(id);
}

void Writer::Null() { Kind(RecordType::ObjectNull); }

void Writer::Nulls(std::int64_t count) {
    if (count <= 0) return;
    if (count == 1) return Null();
    // The count has to fit one byte: 255 nulls take two bytes here, while 256 take five in the
    // form below.
    if (count < 256) {
        Kind(RecordType::ObjectNullMultiple256);
        out_.push_back(static_cast<std::uint8_t>(count));
        return;
    }
    if (count > std::numeric_limits<std::int32_t>::max()) throw std::length_error("null run too long");
    Kind(RecordType::ObjectNullMultiple);
    Raw(static_cast<std::int32_t>(count));
}

void Writer::MessageEnd() { Kind(RecordType::MessageEnd); }

}  // namespace kh::nrbf
