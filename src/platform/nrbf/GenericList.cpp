/*
 * Writes a generic list as the two records a stream uses for it: a list object with its three
 * members, and the array its first member refers to. The caller chooses the ids and has to use the
 * same items id for both, and to number the elements without gaps. Capacity is worked out
 * separately and passed to the array.
 */
#include "platform/nrbf/GenericList.h"

#include <limits>
#include <stdexcept>

namespace kh::nrbf {

std::int32_t ListCapacity(std::size_t count) {
    // Counts 1 to 4 give 4, 5 gives 8 and 9 gives 16. The largest result is 2^30, since the next
    // doubling no longer fits an int32.
    if (count == 0) return 0;
    std::size_t cap = 4;
    while (cap < count) cap *= 2;
    if (cap > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("list too long for a binary stream");
    return static_cast<std::int32_t>(cap);
}

std::string ListTypeName(std::string_view elementClass, std::string_view libraryName) {
    std::string s = "System.Collections.Generic.List`1[[";
    s.append(elementClass).append(", ").append(libraryName).append("]]");
    return s;
}

void WriteListObject(Writer& w, std::int32_t id, std::string_view listTypeName, std::string_view elementClass,
                     std::int32_t libraryId, std::int32_t itemsId, std::int32_t size, std::int32_t version) {
    // The _items member is typed "<element>[]"; short names fit std::string's inline buffer.
    std::string arrayType(elementClass);
    arrayType += "[]";
    const MemberDecl members[] = {
        {"_items", BinaryType::Class, PrimitiveType::Null, arrayType, libraryId},
        {"_size", BinaryType::Primitive, PrimitiveType::Int32},
        {"_version", BinaryType::Primitive, PrimitiveType::Int32},
    };
    w.ClassWithMembersAndTypes(id, listTypeName, members, 0);
    // Values carry no names, so they have to follow the order of `members`.
    w.Reference(itemsId);
    w.Int32(size);
    w.Int32(version);
}

void WriteListItems(Writer& w, std::int32_t id, std::string_view elementClass, std::int32_t libraryId,
                    std::int32_t firstId, std::int32_t count, std::int32_t capacity) {
    w.BinaryArraySingle(id, capacity, {"", BinaryType::Class, PrimitiveType::Null, elementClass, libraryId});
    // With firstId 10, count 5 and capacity 8 this writes references 10 to 14, then three nulls.
    // The count must not exceed the capacity.
    for (std::int32_t i = 0; i < count; ++i) w.Reference(firstId + i);
    w.Nulls(capacity - count);
}

}  // namespace kh::nrbf
