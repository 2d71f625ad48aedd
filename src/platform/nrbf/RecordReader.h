#pragma once
// Reads an [MS-NRBF] stream once, straight into a record described by a Schema, refusing
// anything malformed or unexpected with FormatError. Every id, count and length is checked
// against the bytes that remain, nesting is capped, references are resolved by id once the
// stream is read (so forward references work) and must name objects the stream defines. Only
// the schema's classes and their lists may appear; an element object is used by one list slot
// at most (the record holds elements by value). Bytes after MessageEnd are ignored, as the
// standard reader leaves them unread.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/nrbf/Error.h"
#include "platform/nrbf/RecordSchema.h"

namespace kh::nrbf {

// Fills `root`, a default object of the schema's root class; returns the name of the library
// the root's class belongs to (a view into `bytes`).
std::string_view ReadRecord(std::span<const std::uint8_t> bytes, const Schema& schema, void* root);

template <class Root>
Root ReadRecord(std::span<const std::uint8_t> bytes, std::string_view* library = nullptr) {
    Root r;
    const std::string_view lib = ReadRecord(bytes, SchemaOf<Root>(), &r);
    if (library) *library = lib;
    return r;
}

}  // namespace kh::nrbf
