/*
 * Exercises a Resolver over small streams assembled in memory with Writer. Each test writes
 * records, parses the bytes with Read into a Document, builds a Resolver on that, and then either
 * compares the values read or checks the FormatError. The list tests share one builder whose shape
 * parameter changes a single property of a valid stream, while the later tests write their own
 * records or reuse the builder's defaults. Where a message is checked, it is by substring, so the
 * wording around it may change.
 */
#include "platform/nrbf/Resolver.h"

#include <gtest/gtest.h>

#include "platform/nrbf/Error.h"
#include "platform/nrbf/GenericList.h"
#include "platform/nrbf/Reader.h"

namespace kh::nrbf {
namespace {

// A "Holder" (id 1) whose member "items" is a List<Item> (id 3) over an array (id 4) whose
// elements refer to ids 5, 6...; each knob breaks one thing.
struct ListShape {
    const char* name;
    // Serves both as the size stored in the list and as the number of element records written
    // after the array.
    std::int32_t size = 2;
    std::int32_t capacity = 4;
    std::int32_t nullAt = -1;          // element slot written as null
    // Setting this to 1 makes the element point at the Holder that owns the list, which closes a
    // cycle.
    std::int32_t firstRef = 5;         // id the first slot refers to
    const char* elementClass = "Item";  // class of the element records
    const char* listType = "System.Collections.Generic.List`1[[Item, Lib]]";
    bool itemAsFloat = false;
    const char* message = nullptr;  // expected error, or nullptr to succeed
};

// Test names print the shape's own name (its padding bytes are not worth printing).
void PrintTo(const ListShape& shape, std::ostream* os) { *os << shape.name; }


// Writes the records in reference order: Holder, list, array, then the elements. With the
// defaults, the four slots are refs 5 and 6 followed by two nulls, and the elements hold 10 and
// 11. If size exceeds capacity, the surplus element records are still written, but no slot refers
// to them.
std::vector<std::uint8_t> Build(const ListShape& s) {
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl holder[] = {{"items", BinaryType::SystemClass, PrimitiveType::Null, s.listType}};
    w.ClassWithMembersAndTypes(1, "Holder", holder, 2);
    w.Reference(3);
    WriteListObject(w, 3, s.listType, "Item", 2, 4, s.size, 0);
    w.BinaryArraySingle(4, s.capacity, {"", BinaryType::Class, PrimitiveType::Null, "Item", 2});
    for (std::int32_t i = 0; i < s.capacity; ++i) {
        // Slots past the list's size are null in valid streams too, so only a null below size may
        // be refused. The default nullAt of -1 matches no slot.
        if (i == s.nullAt || i >= s.size) w.Null();
        else w.Reference(s.firstRef + i);
    }
    const MemberDecl item[] = {{"v", BinaryType::Primitive, s.itemAsFloat ? PrimitiveType::Single : PrimitiveType::Int32}};
    for (std::int32_t i = 0; i < s.size; ++i) {
        // Only the first element spells out the class; later ones name id 5 to reuse its layout,
        // so id 5 has to come first.
        if (i == 0) w.ClassWithMembersAndTypes(5, s.elementClass, item, 2);
        else w.ClassWithId(5 + i, 5);
        // The value must match the type declared in the item layout, so the stream stays well
        // formed and only the Int32 read fails.
        if (s.itemAsFloat) w.Single(1.0f);
        else w.Int32(10 + i);
    }
    w.MessageEnd();
    return w.Take();
}

class NrbfResolverList : public testing::TestWithParam<ListShape> {};

TEST_P(NrbfResolverList, ReadsOrRefuses) {
    const ListShape& s = GetParam();
    const auto bytes = Build(s);
    // Parsing and resolving both happen in here, so a FormatError from either step reaches the
    // catch below.
    auto run = [&] {
        const Document d = Read(bytes);
        Resolver r(d);
        const ClassView root = r.Root("Holder");
        std::vector<std::int32_t> out;
        for (const auto& e : r.List(root, "items", "Item")) out.push_back(r.Int32(e, "v"));
        return out;
    };
    if (!s.message) {
        std::vector<std::int32_t> want;
        for (std::int32_t i = 0; i < s.size; ++i) want.push_back(10 + i);
        EXPECT_EQ(run(), want);
        return;
    }
    try {
        run();
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(s.message), std::string::npos) << e.what();
    }
}

// The last argument turns each shape's name into the test's suffix, so names must be unique and
// use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    NrbfResolverLists, NrbfResolverList,
    testing::Values(ListShape{.name = "BelowCapacity"}, ListShape{.name = "AtCapacity", .size = 4},
                    ListShape{.name = "Empty", .size = 0, .capacity = 0},
                    ListShape{.name = "OtherLibraryName", .listType = "System.Collections.Generic.List`1[[Item, Other, Version=9.9.9.9]]"},
                    ListShape{.name = "SizeBeyondArray", .size = 5, .message = "list size 5 outside its array of 4 slots"},
                    ListShape{.name = "NullElement", .nullAt = 1, .message = "null element at index 1"},
                    ListShape{.name = "ElementOfAnotherClass", .elementClass = "Thing", .message = "of class \"Thing\" where class Item"},
                    ListShape{.name = "ElementRefersBackToHolder", .size = 1, .firstRef = 1, .message = "reference cycle"},
                    ListShape{.name = "ListOfAnotherType", .listType = "System.Collections.Generic.List`1[[ItemX, Lib]]",
                              .message = "is not a list of Item"},
                    ListShape{.name = "MemberOfAnotherType", .itemAsFloat = true, .message = "is Single where Int32 was expected"}),
    [](const testing::TestParamInfo<ListShape>& p) { return std::string(p.param.name); });

TEST(NrbfResolver, MissingMemberAndWrongRootAreNamed) {
    const auto bytes = Build(ListShape{.name = "ok"});
    const Document d = Read(bytes);
    Resolver r(d);
    EXPECT_THROW(r.Root("Other"), FormatError);
    const ClassView root = r.Root("Holder");
    // Build's Holder declares just "items", so asking for "count" has to fail by naming both the
    // class and the member.
    try {
        r.Int32(root, "count");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("class Holder has no member count"), std::string::npos) << e.what();
    }
}

// A Members map follows the layout of each object it is used on: one of another class must not
// be read through indices found for the first.
TEST(NrbfResolver, MembersRebindToEachLayout) {
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl holder[] = {{"a", BinaryType::Object}, {"b", BinaryType::Object}};
    w.ClassWithMembersAndTypes(1, "Holder", holder, 2);
    w.Reference(3);
    w.Reference(4);
    const MemberDecl ab[] = {{"x", BinaryType::Primitive, PrimitiveType::Int32}, {"y", BinaryType::Primitive, PrimitiveType::Int32}};
    const MemberDecl ba[] = {{"y", BinaryType::Primitive, PrimitiveType::Int32}, {"x", BinaryType::Primitive, PrimitiveType::Int32}};
    // Both records are called "P" but declare their members in opposite order, so the class name
    // alone can't identify a layout. In id 4 the first value, 20, is y and the second, 10, is x.
    w.ClassWithMembersAndTypes(3, "P", ab, 2);
    w.Int32(1);
    w.Int32(2);
    w.ClassWithMembersAndTypes(4, "P", ba, 2);
    w.Int32(20);
    w.Int32(10);
    w.MessageEnd();
    const Document d = Read(w.Bytes());
    Resolver r(d);
    static constexpr std::string_view kNames[] = {"x", "y"};
    Members m(kNames);
    // The id must belong to a class record, since the result of Find is dereferenced unchecked.
    const auto view = [&](std::int32_t id) { return ClassView{&std::get<ClassObject>(d.Find(id)->body), 0, id}; };
    // The order of these reads matters: indices kept from id 3 would yield 20 instead of 10 for x
    // in id 4. Going back to id 3 checks the switch in the other direction.
    EXPECT_EQ(r.Int32(view(3), m, 0), 1);
    EXPECT_EQ(r.Int32(view(4), m, 0), 10);
    EXPECT_EQ(r.Int32(view(4), m, 1), 20);
    EXPECT_EQ(r.Int32(view(3), m, 1), 2);
    try {
        r.Int32(r.Root("Holder"), m, 0);
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("class Holder has no member x"), std::string::npos) << e.what();
    }
    // A failed lookup on Holder must not spoil the map for a layout that worked before.
    EXPECT_EQ(r.Int32(view(3), m, 0), 1);
}

// One long string referenced from many entries would copy far more than the file holds.
TEST(NrbfResolver, StringCopiesAreBoundedByTheStreamSize) {
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl holder[] = {{"s", BinaryType::String}};
    w.ClassWithMembersAndTypes(1, "Holder", holder, 2);
    w.String(2000, std::string(100000, 'z'));
    w.MessageEnd();
    const Document d = Read(w.Bytes());
    Resolver r(d);
    const ClassView root = r.Root("Holder");
    // All the reads together would copy 100 million characters from a stream of roughly 100 KB.
    // The whole loop is the tested statement, so the limit may trip at any pass.
    EXPECT_THROW(
        for (int i = 0; i < 1000; ++i) r.String(root, "s"), FormatError);
}

}  // namespace
}  // namespace kh::nrbf
