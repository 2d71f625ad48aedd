#include "platform/nrbf/Reader.h"

#include <fmt/format.h>

#include <limits>
#include <utility>

#include "platform/nrbf/Cursor.h"

namespace kh::nrbf {
namespace {

// Inline records nest (a class record as a member value); deeper nesting than this is refused
// rather than risking the stack.
constexpr int kMaxDepth = 64;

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

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : c_(bytes) { doc_.size = bytes.size(); }

    Document Run() {
        ReadHeader();
        for (;;) {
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
        if (c_.U8() != 0) c_.FailAt(0, "stream does not start with a serialization header");
        doc_.rootId = c_.I32("root id");
        doc_.headerId = c_.I32("header id");
        doc_.majorVersion = c_.I32("major version");
        doc_.minorVersion = c_.I32("minor version");
        if (doc_.majorVersion != 1 || doc_.minorVersion != 0)
            c_.FailAt(13, fmt::format("unsupported stream version {}.{}", doc_.majorVersion, doc_.minorVersion));
    }

    void ReadLibrary(std::size_t at) {
        const std::int32_t id = c_.I32("library id");
        std::string name = c_.String("library name");
        if (!doc_.libraries.emplace(id, std::move(name)).second)
            c_.FailAt(at, fmt::format("library id {} defined twice", id));
    }

    std::int32_t ObjectId(const char* what) {
        const std::size_t at = c_.Offset();
        const std::int32_t id = c_.I32(what);
        if (id == 0) c_.FailAt(at, fmt::format("{} is 0", what));
        if (doc_.objects.count(id)) c_.FailAt(at, fmt::format("object id {} defined twice", id));
        return id;
    }

    void AddObject(std::int32_t id, std::size_t at, Object::Body&& body);

    Value ReadPrimitive(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Boolean: return c_.U8() != 0;
            case PrimitiveType::Byte: return c_.U8();
            case PrimitiveType::SByte: return c_.Fixed<std::int8_t>("SByte");
            case PrimitiveType::Char: return c_.Utf8Char();
            case PrimitiveType::Decimal: {
                doc_.decimals.push_back(c_.String("Decimal"));
                return DecimalText{static_cast<std::uint32_t>(doc_.decimals.size() - 1)};
            }
            case PrimitiveType::Double: return c_.Fixed<double>("Double");
            case PrimitiveType::Int16: return c_.Fixed<std::int16_t>("Int16");
            case PrimitiveType::Int32: return c_.Fixed<std::int32_t>("Int32");
            case PrimitiveType::Int64: return c_.Fixed<std::int64_t>("Int64");
            case PrimitiveType::Single: return c_.Fixed<float>("Single");
            case PrimitiveType::TimeSpan: return TimeSpan{c_.Fixed<std::int64_t>("TimeSpan")};
            case PrimitiveType::DateTime: return DateTime{c_.Fixed<std::uint64_t>("DateTime")};
            case PrimitiveType::UInt16: return c_.Fixed<std::uint16_t>("UInt16");
            case PrimitiveType::UInt32: return c_.Fixed<std::uint32_t>("UInt32");
            case PrimitiveType::UInt64: return c_.Fixed<std::uint64_t>("UInt64");
            case PrimitiveType::Null: case PrimitiveType::String: break;
        }
        c_.Fail(fmt::format("primitive type {} cannot hold a value", static_cast<int>(t)));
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

    void ReadAdditionalInfo(MemberType& t) {
        switch (t.binary) {
            case BinaryType::Primitive: case BinaryType::PrimitiveArray:
                t.primitive = ReadPrimitiveType();
                break;
            case BinaryType::SystemClass: t.className = c_.String("class name"); break;
            case BinaryType::Class:
                t.className = c_.String("class name");
                libRefs_.emplace_back(c_.I32("library id"), c_.Offset());
                t.libraryId = libRefs_.back().first;
                break;
            default: break;
        }
    }

    // One record where a member value or an array element stands. Object records register
    // themselves and yield a Ref. Null runs are allowed only in arrays (`nullRun` non-null).
    Value ReadValue(int depth, std::int64_t* nullRun) {
        for (;;) {
            const std::size_t at = c_.Offset();
            const auto kind = ReadKind();
            switch (kind) {
                case RecordType::BinaryLibrary: ReadLibrary(at); continue;  // may precede the value it serves
                case RecordType::ObjectNull: return Null{};
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!nullRun) c_.FailAt(at, "a run of nulls outside an array");
                    const std::int64_t n = kind == RecordType::ObjectNullMultiple256 ? c_.U8() : c_.I32("null count");
                    if (n <= 0) c_.FailAt(at, fmt::format("null run of {} elements", n));
                    *nullRun = n;
                    return Null{};
                }
                case RecordType::MemberPrimitiveTyped: return ReadPrimitive(ReadPrimitiveType());
                case RecordType::MemberReference: {
                    const std::int32_t id = c_.I32("reference id");
                    if (id == 0) c_.FailAt(at, "reference to id 0");
                    refs_.push_back(Ref{id, static_cast<std::uint32_t>(at)});
                    return refs_.back();
                }
                case RecordType::MessageEnd: c_.FailAt(at, "message ends where a value was expected");
                default: return Ref{ReadObject(kind, at, depth + 1), static_cast<std::uint32_t>(at)};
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
        auto layout = std::make_shared<ClassLayout>();
        layout->systemClass = system;
        layout->name = c_.String("class name");
        // Each member costs a name length byte and a type byte at least.
        const std::int32_t n = c_.Count("member count", 2);
        layout->members.resize(static_cast<std::size_t>(n));
        for (auto& m : layout->members) m.name = c_.String("member name");
        for (auto& m : layout->members) m.type.binary = ReadBinaryType();
        for (auto& m : layout->members) ReadAdditionalInfo(m.type);
        if (!system) {
            libRefs_.emplace_back(c_.I32("library id"), c_.Offset());
            layout->libraryId = libRefs_.back().first;
        }
        layouts_[id] = layout;
        return ReadClassValues(id, at, depth, std::move(layout));
    }

    std::int32_t ReadClassWithId(std::size_t at, int depth) {
        const std::int32_t id = ObjectId("object id");
        const std::size_t metaAt = c_.Offset();
        const std::int32_t metadataId = c_.I32("metadata id");
        auto it = layouts_.find(metadataId);
        if (it == layouts_.end())
            c_.FailAt(metaAt, fmt::format("class layout {} is not defined before object {}", metadataId, id));
        return ReadClassValues(id, at, depth, it->second);
    }

    std::int32_t ReadClassValues(std::int32_t id, std::size_t at, int depth, std::shared_ptr<const ClassLayout> layout) {
        // Registered before its members so that an inline member cannot reuse the id.
        AddObject(id, at, ClassObject{layout, {}});
        std::vector<Value> values;
        values.reserve(layout->members.size());  // bounded: the layout's size was checked when read
        for (const auto& m : layout->members) {
            if (m.type.binary == BinaryType::Primitive) values.push_back(ReadPrimitive(m.type.primitive));
            else values.push_back(ReadValue(depth, nullptr));
        }
        std::get<ClassObject>(doc_.objects.at(id).body).values = std::move(values);
        return id;
    }

    // Elements of object and string arrays: records, with null runs for empty slots.
    void ReadElements(ArrayObject& a, int depth) {
        for (std::int64_t i = 0; i < a.count;) {
            const std::size_t at = c_.Offset();
            std::int64_t run = 0;
            Value v = ReadValue(depth, &run);
            if (run > 0) {
                if (run > a.count - i)
                    c_.FailAt(at, fmt::format("null run of {} passes the array's end ({} slots left)", run, a.count - i));
                i += run;
                continue;
            }
            if (!std::holds_alternative<Null>(v)) a.entries.push_back({i, v});
            ++i;
        }
    }

    void ReadPrimitiveElements(ArrayObject& a, PrimitiveType t) {
        if (static_cast<std::uint64_t>(a.count) > c_.Remaining() / MinPrimitiveSize(t))
            c_.Fail(fmt::format("{} elements of {} do not fit in the {} bytes that remain", a.count, Name(t), c_.Remaining()));
        a.entries.reserve(static_cast<std::size_t>(a.count));
        for (std::int64_t i = 0; i < a.count; ++i) a.entries.push_back({i, ReadPrimitive(t)});
    }

    std::int32_t ReadArraySingle(std::size_t at, int depth, BinaryType element) {
        const std::int32_t id = ObjectId("array id");
        ArrayObject a;
        a.count = c_.Count("array length", 0);
        a.lengths = {static_cast<std::int32_t>(a.count)};
        a.elementType.binary = element;
        AddObject(id, at, std::move(a));
        ArrayObject filled = std::move(std::get<ArrayObject>(doc_.objects.at(id).body));
        ReadElements(filled, depth);
        std::get<ArrayObject>(doc_.objects.at(id).body) = std::move(filled);
        return id;
    }

    std::int32_t ReadArraySinglePrimitive(std::size_t at) {
        const std::int32_t id = ObjectId("array id");
        ArrayObject a;
        a.count = c_.Count("array length", 0);
        a.lengths = {static_cast<std::int32_t>(a.count)};
        a.elementType.binary = BinaryType::Primitive;
        a.elementType.primitive = ReadPrimitiveType();
        ReadPrimitiveElements(a, a.elementType.primitive);
        AddObject(id, at, std::move(a));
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
        if (rank < 1 || (single && rank != 1)) c_.FailAt(rankAt, fmt::format("array rank {} for array kind {}", rank, type));
        a.lengths.resize(static_cast<std::size_t>(rank));
        a.count = 1;
        for (auto& len : a.lengths) {
            len = c_.Count("array length", 0);
            a.count *= len;
            if (a.count > std::numeric_limits<std::int32_t>::max()) c_.Fail("array has more than 2^31 elements");
        }
        if (type >= 3) {
            c_.Need(static_cast<std::size_t>(rank) * 4, "array lower bounds");
            a.lowerBounds.resize(static_cast<std::size_t>(rank));
            for (auto& lb : a.lowerBounds) lb = c_.I32("array lower bound");
        }
        a.elementType.binary = ReadBinaryType();
        ReadAdditionalInfo(a.elementType);
        AddObject(id, at, ArrayObject{});
        if (a.elementType.binary == BinaryType::Primitive) ReadPrimitiveElements(a, a.elementType.primitive);
        else ReadElements(a, depth);
        std::get<ArrayObject>(doc_.objects.at(id).body) = std::move(a);
        return id;
    }

    void CheckLinks() const {
        if (!doc_.objects.count(doc_.rootId)) throw FormatError(1, fmt::format("root object {} is not in the stream", doc_.rootId));
        for (const auto& r : refs_)
            if (!doc_.objects.count(r.id)) throw FormatError(r.offset, fmt::format("reference to object {} that the stream does not define", r.id));
        for (const auto& [lib, offset] : libRefs_)
            if (!doc_.libraries.count(lib)) throw FormatError(offset, fmt::format("library {} is not defined", lib));
    }

    Cursor c_;
    Document doc_;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    std::vector<Ref> refs_;
    std::vector<std::pair<std::int32_t, std::size_t>> libRefs_;
};

void Parser::AddObject(std::int32_t id, std::size_t at, Object::Body&& body) {
    doc_.objects.emplace(id, Object{std::move(body), at});
}

}  // namespace

Document Read(std::span<const std::uint8_t> bytes) { return Parser(bytes).Run(); }

}  // namespace kh::nrbf
