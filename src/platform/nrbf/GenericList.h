#pragma once
// How a System.Collections.Generic.List`1 of class objects is laid out in a stream.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/nrbf/Writer.h"

namespace kh::nrbf {

// Capacity of a List<T> filled by Add from empty: 0, then 4, doubling as it fills.
std::int32_t ListCapacity(std::size_t count);

// "System.Collections.Generic.List`1[[<element>, <library>]]", as the standard writer names it.
std::string ListTypeName(std::string_view elementClass, std::string_view libraryName);

// The list object: members _items (reference to itemsId), _size and _version.
void WriteListObject(Writer& w, std::int32_t id, std::string_view listTypeName, std::string_view elementClass,
                     std::int32_t libraryId, std::int32_t itemsId, std::int32_t size, std::int32_t version);

// The list's element array: `count` references to the ids firstId, firstId+1, ..., then nulls
// up to `capacity`.
void WriteListItems(Writer& w, std::int32_t id, std::string_view elementClass, std::int32_t libraryId,
                    std::int32_t firstId, std::int32_t count, std::int32_t capacity);

}  // namespace kh::nrbf
