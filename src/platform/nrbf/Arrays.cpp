// Array records: their slots are collected as ids for the lists to take after MessageEnd.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/nrbf/Reader.h"

namespace kh::nrbf::read {

// Elements of object and string arrays: records, with null runs for empty slots. The
// outermost array reads straight into `entries`; an array nested in its elements collects
// on a stack above any that encloses it and moves to `nested` when it ends.
std::pair<std::uint32_t, std::uint32_t> Reader::ReadElements(std::int64_t count, int depth, bool& nested, std::uint32_t& leading) {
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
        // The slots of a list: a run of references, then a run of nulls; both are read here
        // without the general value path.
        const std::uint8_t* p = c_.Here();
        const std::uint8_t* const end = c_.End();
        const std::int64_t runStart = i;
        while (i < count && end - p >= 5 && *p == static_cast<std::uint8_t>(RecordType::MemberReference)) {
            std::int32_t id;
            std::memcpy(&id, p + 1, 4);
            if (id == 0) break;
            out.push_back(id);
            p += 5;
            ++i;
        }
        if (i != runStart) {
            if (!gap) leading += static_cast<std::uint32_t>(i - runStart);
            c_.MoveTo(p);
            continue;
        }
        const std::size_t at = c_.Offset();
        if (end - p >= 2 && *p == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) && p[1] != 0 && p[1] <= count - i) {
            i += p[1];
            gap = true;
            c_.MoveTo(p + 2);
            continue;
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
            out.push_back(g.id);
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
// Its elements are then matched against the slots as they arrive.
void Reader::ReserveFor(std::int32_t arrayId, std::uint32_t array, std::size_t slots) {
    constexpr std::size_t kMinElementBytes = 9;
    for (std::size_t n = 0; n < s_.nodes.size() && n < 64; ++n) {
        const Node& list = s_.nodes[n];
        if (list.kind != NodeKind::List || s_.listObjects[list.b].items != arrayId) continue;
        const ListSpec& ls = schema_.lists[list.a];
        ls.reserveMore(root_, std::min(slots, c_.Remaining() / kMinElementBytes));
        if (matches_[list.a].array == ListMatch::kNone && !s_.arrays[array].nested) matches_[list.a].array = array;
        return;
    }
}

// Filled in place: the reads that follow look at single fields of it.
ArrayInfo& Reader::NewArray(std::int32_t id, std::size_t at, std::int64_t count) {
    AddNode({id, NodeKind::Array, static_cast<std::uint32_t>(s_.arrays.size()), 0, static_cast<std::uint32_t>(at)});
    ArrayInfo& a = s_.arrays.emplace_back();
    a.count = count;
    a.oneDimension = true;
    a.elementBinary = BinaryType::Object;
    a.offset = static_cast<std::uint32_t>(at);
    return a;
}

std::int32_t Reader::ReadArrayElements(std::int32_t id, int depth) {
    const auto index = static_cast<std::uint32_t>(s_.arrays.size() - 1);
    bool nested = false;
    std::uint32_t leading = 0;
    const auto [begin, end] = ReadElements(s_.arrays[index].count, depth, nested, leading);
    ArrayInfo& a = s_.arrays[index];
    a.leading = leading;
    a.begin = begin;
    a.end = end;
    a.nested = nested;
    ReserveFor(id, index, end - begin);
    return id;
}

std::int32_t Reader::ReadArraySingle(std::size_t at, int depth, BinaryType element) {
    const std::int32_t id = ObjectId("array id");
    const std::int64_t count = c_.Count("array length", 0);
    NewArray(id, at, count).elementBinary = element;
    return ReadArrayElements(id, depth);
}

std::int32_t Reader::ReadBinaryArray(std::size_t at, int depth) {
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
    ArrayInfo& a = NewArray(id, at, count);
    a.oneDimension = rank == 1;
    a.elementBinary = element.binary;
    a.elementClass = element.className;
    return ReadArrayElements(id, depth);
}

}  // namespace kh::nrbf::read
