/*
 * Checks ReadRecord, which reads a stream straight into a C++ struct described by a table of
 * fields, without the caller walking a graph of objects. Most tests build a stream with Writer,
 * read it as Holder, and compare either the items and n or the text of the FormatError. A list
 * takes three steps in the stream: the list object, the array it refers to, and the items its
 * slots name. Builders must write member values in the order the class record declared them, since
 * nothing in the stream labels them again.
 */
#include "platform/nrbf/RecordReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

#include "platform/FileIO.h"
#include "platform/nrbf/Writer.h"
#include "TestRecords.h"

namespace kh::nrbf {
namespace {

using test::Holder;
using test::Item;
using test::kItemList;
using Bytes = std::vector<std::uint8_t>;

Bytes Take(Writer& w) { return w.Take(); }

// Gives the value's bytes in the host's order, which agrees with the stream on a little-endian
// machine.
template <class T>
std::vector<std::uint8_t> RawOf(T v) {
    const auto a = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(v);
    return {a.begin(), a.end()};
}

// The order counts: every item written with this layout puts its number first and its string
// second.
const MemberDecl kItemMembers[] = {{"v", BinaryType::Primitive, PrimitiveType::Int32}, {"s", BinaryType::String}};

// A "Holder" (id 1) whose list (id 3) lies over an array (id 4) whose slots refer to ids
// firstRef, firstRef+1...; each knob breaks one thing.
struct ListShape {
    const char* name;
    // Number of live elements. Slots from here up to capacity are written as null, as in a list
    // with room to grow.
    std::int32_t size = 2;
    // Length of the array under the list. A valid list has at least size slots.
    std::int32_t capacity = 4;
    std::int32_t nullAt = -1;          // slot written as null
    // Item records are numbered from 5, so the default makes the slots name exactly those records.
    std::int32_t firstRef = 5;         // id the first slot refers to
    std::int32_t repeatAt = -1;        // slot that refers to the same id as slot 0
    bool reversed = false;             // slots refer to the elements in reverse order
    const char* elementClass = "Item";  // class of the element records
    // Used both as the declared type of Holder's member and as the class name of the list object,
    // so the two agree in each case.
    std::string_view listType = kItemList;
    // Declares v as Single and also writes a Single, so the stream itself is well formed and only
    // the record's expected type is at odds.
    bool itemAsFloat = false;
    const char* message = nullptr;  // expected error, or nullptr to succeed
};

// GoogleTest finds this function by its name and argument type and uses it to show the parameter.
void PrintTo(const ListShape& s, std::ostream* os) { *os << s.name; }

// A Holder (id 1) whose items member refers to the list with id 3, and its n.
void BeginHolder(Writer& w, std::int32_t n, std::string_view listType = kItemList) {
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl holder[] = {{"items", BinaryType::SystemClass, PrimitiveType::Null, listType},
                                 {"n", BinaryType::Primitive, PrimitiveType::Int32}};
    // The two values that follow belong to this record: the reference fills items and the number
    // fills n. The list itself comes later, as object 3.
    w.ClassWithMembersAndTypes(1, "Holder", holder, 2);
    w.Reference(3);
    w.Int32(n);
}

// The members of a list of items, as the standard library writes them.
const MemberDecl kListMembers[] = {{"_items", BinaryType::Class, PrimitiveType::Null, "Item[]", 2},
                                   {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                                   {"_version", BinaryType::Primitive, PrimitiveType::Int32}};

Bytes Build(const ListShape& s) {
    Writer w;
    BeginHolder(w, 7, s.listType);
    w.ClassWithMembersAndTypes(3, s.listType, kListMembers, 0);
    w.Reference(4);
    w.Int32(s.size);
    w.Int32(0);
    w.BinaryArraySingle(4, s.capacity, {"", BinaryType::Class, PrimitiveType::Null, "Item", 2});
    // Fills the array's slots. For size 3 and capacity 4 they name 5, 6, 7, null; reversed they
    // name 7, 6, 5, null; and with repeatAt 2 they name 5, 6, 5, null.
    for (std::int32_t i = 0; i < s.capacity; ++i) {
        if (i == s.nullAt || i >= s.size) w.Null();
        else if (i == s.repeatAt) w.Reference(s.firstRef);
        else w.Reference(s.firstRef + (s.reversed ? s.size - 1 - i : i));
    }
    const MemberDecl floatItem[] = {{"v", BinaryType::Primitive, PrimitiveType::Single}, {"s", BinaryType::String}};
    // Only the first item spells out its layout, and the others borrow it through id 5. An item's
    // number tells which record it came from, 10 for id 5 and 11 for id 6, whichever slot names
    // it.
    for (std::int32_t i = 0; i < s.size; ++i) {
        if (i == 0) w.ClassWithMembersAndTypes(5, s.elementClass, s.itemAsFloat ? floatItem : kItemMembers, 2);
        else w.ClassWithId(5 + i, 5);
        if (s.itemAsFloat) w.Single(1.0f);
        else w.Int32(10 + i);
        // The item's string member is left null.
        w.Null();
    }
    w.MessageEnd();
    return Take(w);
}

class NrbfRecordList : public testing::TestWithParam<ListShape> {};

// One body serves both kinds of case: without a message the list must be read in full, and with
// one the read must fail and say so.
TEST_P(NrbfRecordList, ReadsOrRefuses) {
    const ListShape& s = GetParam();
    const auto bytes = Build(s);
    if (!s.message) {
        const Holder h = ReadRecord<Holder>(bytes);
        std::vector<std::int32_t> got, want;
        for (const auto& e : h.items) got.push_back(e.v);
        // The order wanted is that of the slots, not of the records. Reversed with size 3, it is
        // 12, 11, 10.
        for (std::int32_t i = 0; i < s.size; ++i) want.push_back(10 + (s.reversed ? s.size - 1 - i : i));
        EXPECT_EQ(got, want);
        // n is checked as well, since it belongs to the root and is read before the list.
        EXPECT_EQ(h.n, 7);
        return;
    }
    try {
        ReadRecord<Holder>(bytes);
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(s.message), std::string::npos) << e.what();
    }
}

// Each case names only the knobs it turns; the rest stay at two items in four slots. The two cases
// with a changed listType mark the limit of what is accepted: another library name after Item is
// fine, but another element name, ItemX, is not. With firstRef 1 the only slot names the root
// itself.
INSTANTIATE_TEST_SUITE_P(
    NrbfRecordLists, NrbfRecordList,
    testing::Values(ListShape{.name = "BelowCapacity"}, ListShape{.name = "AtCapacity", .size = 4},
                    ListShape{.name = "Empty", .size = 0, .capacity = 0},
                    ListShape{.name = "SlotsInAnotherOrderThanTheRecords", .size = 3, .reversed = true},
                    ListShape{.name = "OtherLibraryName", .listType = "System.Collections.Generic.List`1[[Item, Other, Version=9.9.9.9]]"},
                    ListShape{.name = "SizeBeyondArray", .size = 5, .message = "list size 5 outside its array of 4 slots"},
                    ListShape{.name = "NullElement", .nullAt = 1, .message = "null element at index 1"},
                    ListShape{.name = "SharedElement", .size = 3, .repeatAt = 2, .message = "is the same object as an earlier one"},
                    ListShape{.name = "ElementOfAnotherClass", .elementClass = "Thing", .message = "object 5 is of unexpected class \"Thing\""},
                    ListShape{.name = "ElementRefersBackToHolder", .size = 1, .firstRef = 1,
                              .message = "object 1 is the root object where class Item was expected"},
                    ListShape{.name = "ListOfAnotherType", .listType = "System.Collections.Generic.List`1[[ItemX, Lib]]",
                              .message = "unexpected class \"System.Collections.Generic.List`1[[ItemX, Lib]]\""},
                    ListShape{.name = "MemberOfAnotherType", .itemAsFloat = true, .message = "member v of class Item is Single where Int32 was expected"}),
    [](const testing::TestParamInfo<ListShape>& p) { return std::string(p.param.name); });

// A Holder (id 1, null list, n = 5) with one extra member "m" the record does not keep; `body`
// writes m's value and any records after the root.
Bytes Stream(MemberDecl member, const std::function<void(Writer&)>& body, std::int32_t libraryId = 2) {
    // The extra member is declared last, so body starts writing just after n, and the first value
    // it writes belongs to m. What follows that value stands at the top level.
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl members[] = {{"items", BinaryType::SystemClass, PrimitiveType::Null, kItemList},
                                  {"n", BinaryType::Primitive, PrimitiveType::Int32}, member};
    // Only the LibraryNotDefined case passes something other than 2, the one library this stream
    // defines.
    w.ClassWithMembersAndTypes(1, "Holder", members, libraryId);
    w.Null();
    w.Int32(5);
    body(w);
    w.MessageEnd();
    return Take(w);
}
const MemberDecl kObjectMember{"m", BinaryType::Object};

Bytes Raw(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}
// A valid header naming object 1 as the root, for streams whose records are given byte by byte.
Bytes Header() { return Raw({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}); }
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes WithoutLastByte(Bytes b) {
    b.pop_back();
    return b;
}

// Items nested `levels` deep, each inline in the extra member "m" of the one before.
Bytes DeepNesting(int levels) {
    // The usual item plus a third member, m, which the record does not keep but which can hold
    // another item.
    const MemberDecl item[] = {kItemMembers[0], kItemMembers[1], kObjectMember};
    // Each item writes its number and a null string and leaves m open, so the next item becomes
    // its value. The last null fills the innermost m and completes all of them together. The
    // nesting lies wholly in values that are read past, so the depth limit must hold there too.
    return Stream(kObjectMember, [&](Writer& w) {
        for (int i = 0; i < levels; ++i) {
            w.ClassWithMembersAndTypes(10 + i, "Item", item, 2);
            w.Int32(i);
            w.Null();
        }
        w.Null();
    });
}

// The list member holds a boxed Int32.
Bytes BoxedList() {
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    // Declaring items as Object makes a boxed number a legal value in the stream, so the refusal
    // has to come from the record's need for a list.
    const MemberDecl members[] = {{"items", BinaryType::Object}, {"n", BinaryType::Primitive, PrimitiveType::Int32}};
    w.ClassWithMembersAndTypes(1, "Holder", members, 2);
    w.MemberPrimitiveTyped(PrimitiveType::Int32, RawOf(std::int32_t{3}));
    w.Int32(5);
    w.MessageEnd();
    return Take(w);
}

struct BadStream {
    const char* name;
    Bytes bytes;
    const char* message;
};
// Failures print the case's name, not its bytes.
void PrintTo(const BadStream& b, std::ostream* os) { *os << b.name; }

class NrbfRecordRefuses : public testing::TestWithParam<BadStream> {};

// Holder is asked for in every case, even where the stream's root is something else. The message
// is matched by fragment, and an offset must be given.
TEST_P(NrbfRecordRefuses, WithAClearError) {
    try {
        ReadRecord<Holder>(GetParam().bytes);
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos);
    }
}

// Many cases repeat those of the Document reader with the same expected messages, because broken
// streams should be reported alike by both. The later ones concern only records: a missing member,
// a wrong root class, a second root, or a primitive where a list belongs.
INSTANTIATE_TEST_SUITE_P(
    NrbfRecordBadStreams, NrbfRecordRefuses,
    testing::Values(
        BadStream{"Empty", {}, "empty stream"},
        BadStream{"NoHeader", Raw({11}), "does not start with a serialization header"},
        BadStream{"Version2", Raw({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 11}), "unsupported stream version 2.0"},
        BadStream{"UnknownRecord", Cat(Header(), Raw({19})), "unknown record kind 19"},
        BadStream{"UntypedClassRecord", Cat(Header(), Raw({3})), "ClassWithMembers is not supported"},
        BadStream{"NoMessageEnd", WithoutLastByte(Stream(kObjectMember, [](Writer& w) { w.Null(); })), "needs 1 bytes but only 0 remain"},
        BadStream{"MissingRoot", Cat(Header(), Raw({11})), "root object 1 is not in the stream"},
        BadStream{"ReferenceToMissingId", Stream(kObjectMember, [](Writer& w) { w.Reference(99); }),
                  "reference to object 99 that the stream does not define"},
        BadStream{"LayoutNotYetDefined", Stream(kObjectMember, [](Writer& w) {
                      // The reference completes the root, so object 3 comes at the top level and
                      // asks for a layout that no earlier record has defined.
                      w.Reference(3);
                      w.ClassWithId(3, 5);
                  }), "class layout 5 is not defined before object 3"},
        BadStream{"LayoutOfAnObjectWithoutOne", Stream(kObjectMember, [](Writer& w) {
                      // Object 3 spells out a layout and object 4 may borrow it. Object 5 names
                      // object 4, which only borrowed, and that is refused.
                      w.Null();
                      w.ClassWithMembersAndTypes(3, "Item", kItemMembers, 2);
                      w.Int32(1);
                      w.Null();
                      w.ClassWithId(4, 3);
                      w.Int32(2);
                      w.Null();
                      w.ClassWithId(5, 4);
                  }), "class layout 4 is not defined before object 5"},
        BadStream{"DuplicateId", Stream(kObjectMember, [](Writer& w) { w.String(1, "again"); }), "object id 1 defined twice"},
        BadStream{"DuplicateFarId", Stream(kObjectMember, [](Writer& w) {
                      // The first string is the value of m and the second follows the root with
                      // the same id.
                      w.String(-3, "one");
                      w.String(-3, "two");
                  }), "object id -3 defined twice"},
        BadStream{"DuplicateLibrary", Stream(kObjectMember, [](Writer& w) {
                      // Library 2 was already defined by Stream, before the root.
                      w.Null();
                      w.Library(2, "Again");
                  }), "library id 2 defined twice"},
        BadStream{"LibraryNotDefined", Stream(kObjectMember, [](Writer& w) { w.Null(); }, 7), "library 7 is not defined"},
        BadStream{"StringLongerThanStream", Cat(Header(), Raw({6, 1, 0, 0, 0, 0x7F, 'a'})), "length 127 is larger than the 1 bytes"},
        BadStream{"LengthPrefixTooLarge", Cat(Header(), Raw({6, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x08, 0})), "does not fit in 31 bits"},
        BadStream{"MemberCountTooLarge", Cat(Header(), Raw({5, 1, 0, 0, 0, 6, 'H', 'o', 'l', 'd', 'e', 'r', 0xFF, 0xFF, 0, 0, 0, 0})),
                  "member count 65535 is larger than"},
        BadStream{"NegativeArrayLength", Cat(Header(), Raw({16, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})), "array length is negative"},
        BadStream{"PrimitiveArrayPastEnd", Cat(Header(), Raw({15, 1, 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0})),
                  "elements of Int32 do not fit"},
        BadStream{"NullRunPastArrayEnd", Stream(kObjectMember, [](Writer& w) {
                      w.Reference(3);
                      w.ArraySingleObject(3, 2);
                      w.Nulls(3);
                  }), "null run of 3 passes the array's end"},
        BadStream{"NullRunAsMember", Stream(kObjectMember, [](Writer& w) { w.Nulls(2); }), "a run of nulls outside an array"},
        BadStream{"UndefinedArraySlot", Stream(kObjectMember, [](Writer& w) {
                      // The array is the value of m, which the record drops, yet the reference in
                      // its slot must still lead to a defined object.
                      w.ArraySingleObject(3, 1);
                      w.Reference(99);
                  }), "reference to object 99 that the stream does not define"},
        BadStream{"RankZero", Cat(Header(), Raw({7, 1, 0, 0, 0, 2, 0, 0, 0, 0})), "array rank 0"},
        BadStream{"TooManyElements", Cat(Header(), Raw({7, 1, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2})),
                  "more than 2^31 elements"},
        BadStream{"NestedTooDeeply", DeepNesting(100), "nested too deeply"},
        BadStream{"ValueAtTopLevel", Cat(Header(), Raw({8, 18})), "cannot stand at the top level"},
        BadStream{"InvalidPrimitiveType", Stream(kObjectMember, [](Writer& w) { w.Int32(0x0408); }), "invalid primitive type 4"},
        BadStream{"MissingMember", Cat(Header(), Raw({5, 1, 0, 0, 0, 6, 'H', 'o', 'l', 'd', 'e', 'r', 0, 0, 0, 0, 2, 0, 0, 0})),
                  "class Holder has no member items"},
        BadStream{"OtherRootClass", Cat(Header(), Raw({5, 1, 0, 0, 0, 1, 'C', 0, 0, 0, 0, 2, 0, 0, 0})),
                  "object 1 is of class \"C\" where class Holder was expected"},
        BadStream{"SecondRoot", Stream(kObjectMember, [](Writer& w) {
                      // Object 3 borrows the root's layout and so is a second Holder. It is
                      // refused on that ground, with none of its member values written.
                      w.Null();
                      w.ClassWithId(3, 1);
                  }), "a second object of class Holder"},
        BadStream{"RootIsAString", Cat(Cat(Header(), Raw({6, 1, 0, 0, 0, 1, 'x'})), Raw({11})),
                  "root object 1 is a string where class Holder was expected"},
        BadStream{"BoxedPrimitiveForAList", BoxedList(), "a primitive value where an object was expected"},
        BadStream{"StandardWriterOtherClass",
                  kh::ReadFileCapped(std::string(KH_TEST_DATA_DIR) + "/nrbf/mixed_records.bin", 1 << 20),
                  "of class \"MixedRecords\" where class Holder was expected"}),
    [](const testing::TestParamInfo<BadStream>& p) { return std::string(p.param.name); });

// Holder's list (id 3) lies over array 4, whose slots name items 5 (v 10) and 6 (v 11). Records
// it must not be taken from come first: a stray list (id 7) over array 8, whose slots name the
// items as they follow where array 4 names them the other way round, or a stray item (id 9)
// ahead of array 4, which may also be an empty list's array with no items after it.
enum class Stray { List, ItemBeforeArray, ItemBeforeEmptyList };
Bytes WithStray(Stray stray) {
    Writer w;
    BeginHolder(w, 7);
    // The empty variant uses zero for the list's size and for the array's length, and writes no
    // items after the array.
    const std::int32_t size = stray == Stray::ItemBeforeEmptyList ? 0 : 2;
    // Writes a list object over the given array. Only the first list spells out the layout; a
    // later one borrows it from id 7, so the stray list has to be the first.
    const auto listOver = [&](std::int32_t id, std::int32_t array, bool first) {
        if (first) w.ClassWithMembersAndTypes(id, kItemList, kListMembers, 0);
        else w.ClassWithId(id, 7);
        w.Reference(array);
        w.Int32(size);
        w.Int32(size);
    };
    const auto slots = [&](std::int32_t id, std::int32_t a, std::int32_t b) {
        w.BinaryArraySingle(id, size, {"", BinaryType::Class, PrimitiveType::Null, "Item", 2});
        if (size == 0) return;
        w.Reference(a);
        w.Reference(b);
    };
    // Id of the record that spelled out Item's layout: item 5 itself, or the stray item 9 when
    // that comes first.
    std::int32_t layout = 5;
    if (stray == Stray::List) {
        // Both lists and both arrays are complete and alike except for the order of their slots.
        // Holder refers to list 3, so the order in array 4 is the one that counts.
        listOver(7, 8, true);
        listOver(3, 4, false);
        slots(8, 5, 6);
        slots(4, 6, 5);
    } else {
        listOver(3, 4, true);
        // Nothing refers to this item. Its number, 99, would give it away if it were taken into
        // the list.
        w.ClassWithMembersAndTypes(9, "Item", kItemMembers, 2);
        w.Int32(99);
        w.Null();
        layout = 9;
        slots(4, 5, 6);
    }
    for (std::int32_t id : {5, 6}) {
        if (size == 0) break;
        if (id == 5 && layout == 5) w.ClassWithMembersAndTypes(5, "Item", kItemMembers, 2);
        else w.ClassWithId(id, layout);
        // Gives 10 for item 5 and 11 for item 6.
        w.Int32(5 + id);
        w.Null();
    }
    w.MessageEnd();
    return Take(w);
}

TEST(NrbfRecordReader, AListHoldsTheItemsItsOwnArrayNames) {
    const auto values = [](Stray stray) {
        std::vector<std::int32_t> got;
        for (const Item& item : ReadRecord<Holder>(WithStray(stray)).items) got.push_back(item.v);
        return got;
    };
    // Array 4 names item 6 first, hence 11 before 10. Going by the stray array or by the order of
    // the records would give 10, 11.
    EXPECT_EQ(values(Stray::List), (std::vector<std::int32_t>{11, 10}));
    // The stray item was read before the array, and neither its number nor its place may affect
    // the result.
    EXPECT_EQ(values(Stray::ItemBeforeArray), (std::vector<std::int32_t>{10, 11}));
    // No item belongs to the empty list, although one stands in the stream.
    EXPECT_EQ(values(Stray::ItemBeforeEmptyList), std::vector<std::int32_t>{});
}

// Elements of scalars only, which the reader takes many at a time.
#define KH_TEST_DOT_FIELDS(X) X(std::int32_t, x, 0)
// The field list is a macro expanded twice, once to declare the members and once to build the
// table, so a field added there reaches both.
struct Dot {
    KH_TEST_DOT_FIELDS(KH_RECORD_MEMBER)
    using Self = Dot;
    static constexpr std::string_view kClassName = "Dot";
    static constexpr auto Fields() { return FieldTable(0 KH_TEST_DOT_FIELDS(KH_RECORD_FIELD)); }
};
#define KH_TEST_DOTS_FIELDS(X) X(std::vector<Dot>, dots, {})
struct Dots {
    KH_TEST_DOTS_FIELDS(KH_RECORD_MEMBER)
    using Self = Dots;
    static constexpr std::string_view kClassName = "Dots";
    static constexpr auto Fields() { return FieldTable(0 KH_TEST_DOTS_FIELDS(KH_RECORD_FIELD)); }
};
// The same class with a dot in its list from the start.
#define KH_TEST_FILLED_DOTS_FIELDS(X) X(std::vector<Dot>, dots, {Dot{9}})
// Its class name in the stream is also Dots, so the same bytes can be read into either struct. The
// dot with x 9 would show up if the reader appended to the list or left it alone.
struct FilledDots {
    KH_TEST_FILLED_DOTS_FIELDS(KH_RECORD_MEMBER)
    using Self = FilledDots;
    static constexpr std::string_view kClassName = "Dots";
    static constexpr auto Fields() { return FieldTable(0 KH_TEST_FILLED_DOTS_FIELDS(KH_RECORD_FIELD)); }
};

// Dots 5, 6 and `last` (x 1, 2, 3) over array 8, each after the first by the first one's layout.
Bytes ThreeDots(std::int32_t last) {
    constexpr std::string_view kDotList = "System.Collections.Generic.List`1[[Dot, Lib]]";
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl root[] = {{"dots", BinaryType::SystemClass, PrimitiveType::Null, kDotList}};
    w.ClassWithMembersAndTypes(1, "Dots", root, 2);
    w.Reference(3);
    const MemberDecl list[] = {{"_items", BinaryType::Class, PrimitiveType::Null, "Dot[]", 2},
                               {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                               {"_version", BinaryType::Primitive, PrimitiveType::Int32}};
    w.ClassWithMembersAndTypes(3, kDotList, list, 0);
    w.Reference(8);
    w.Int32(3);
    w.Int32(3);
    w.BinaryArraySingle(8, 3, {"", BinaryType::Class, PrimitiveType::Null, "Dot", 2});
    // The slots name the dots in the order their records follow, so here slot order and record
    // order agree.
    for (std::int32_t id : {5, 6, last}) w.Reference(id);
    const MemberDecl dot[] = {{"x", BinaryType::Primitive, PrimitiveType::Int32}};
    w.ClassWithMembersAndTypes(5, "Dot", dot, 2);
    w.Int32(1);
    w.ClassWithId(6, 5);
    w.Int32(2);
    // With last 7 this is a third dot like the second. With 8 it takes the id already given to the
    // array.
    w.ClassWithId(last, 5);
    w.Int32(3);
    w.MessageEnd();
    return Take(w);
}

TEST(NrbfRecordReader, ListElementsReadManyAtATime) {
    // A generic lambda, because it is used on both Dots and FilledDots.
    const auto xs = [](const auto& record) {
        std::vector<std::int32_t> got;
        for (const Dot& d : record.dots) got.push_back(d.x);
        return got;
    };
    EXPECT_EQ(xs(ReadRecord<Dots>(ThreeDots(7))), (std::vector<std::int32_t>{1, 2, 3}));
    // The stream's list replaces the one the record starts with.
    EXPECT_EQ(xs(ReadRecord<FilledDots>(ThreeDots(7))), (std::vector<std::int32_t>{1, 2, 3}));
    // The third dot's id is the array's.
    try {
        // Ids have to be checked for every element, even when elements are taken in bulk. Only the
        // third dot is at fault here, after two good ones.
        ReadRecord<Dots>(ThreeDots(8));
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("object id 8 defined twice"), std::string::npos) << e.what();
    }
}

// Streams that hold one Item whose string member refers to `body`'s records.
Bytes OneItem(const std::function<void(Writer&)>& link, const std::function<void(Writer&)>& after = {}) {
    // link writes the value of the item's string member, and after, if given, writes records that
    // follow the array. An empty std::function tests as false, so the second may be left out.
    Writer w;
    BeginHolder(w, 0);
    w.ClassWithMembersAndTypes(3, kItemList, kListMembers, 0);
    w.Reference(4);
    w.Int32(1);
    w.Int32(1);
    // An array of general objects rather than of Item, so the item's class is known only from its
    // own record.
    w.ArraySingleObject(4, 1);
    w.ClassWithMembersAndTypes(5, "Item", kItemMembers, 2);  // inline in its slot
    w.Int32(42);
    link(w);
    if (after) after(w);
    w.MessageEnd();
    return Take(w);
}

TEST(NrbfRecordReader, StringMembersMustReferToStrings) {
    // The string comes after the item that refers to it, so s can be filled only once the later
    // record is known.
    EXPECT_EQ(ReadRecord<Holder>(OneItem([](Writer& w) { w.Reference(9); }, [](Writer& w) { w.String(9, "later"); })).items.at(0).s,
              "later");
    try {
        // Object 4 is the array. It exists, so the lookup succeeds and the refusal is about the
        // kind of object found.
        ReadRecord<Holder>(OneItem([](Writer& w) { w.Reference(4); }));
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("member s of class Item does not refer to a string"), std::string::npos) << e.what();
    }
}

// Ids the standard writer never hands out (negative, far beyond the stream's size) take
// another path through the id table than dense ones; both must resolve, forward or back.
TEST(NrbfRecordReader, ResolvesIdsOfAnySizeAndSign) {
    // 9 stands for the dense ids, and the other four lie outside any range the stream's size
    // suggests. Each string comes after its reference, so the ids are resolved forwards.
    for (const std::int32_t id : {9, -7, 1 << 30, INT32_MIN, INT32_MAX}) {
        const Bytes b = OneItem([id](Writer& w) { w.Reference(id); }, [id](Writer& w) { w.String(id, "far"); });
        EXPECT_EQ(ReadRecord<Holder>(b).items.at(0).s, "far") << id;
    }
}

// Members the record does not keep are read past, whatever general records they hold: boxed
// primitives of every kind, primitive, string and nested arrays, a huge null run.
TEST(NrbfRecordReader, ReadsPastMembersItDoesNotKeep) {
    // n stands after four members that are dropped. Misjudging the length of any one of them would
    // make the reader take the wrong bytes for n, so the value 77 checks them all.
    const MemberDecl members[] = {{"items", BinaryType::SystemClass, PrimitiveType::Null, kItemList},
                                  {"a", BinaryType::Object},
                                  {"d", BinaryType::Primitive, PrimitiveType::Double},
                                  {"c", BinaryType::Primitive, PrimitiveType::Char},
                                  {"dec", BinaryType::Primitive, PrimitiveType::Decimal},
                                  {"n", BinaryType::Primitive, PrimitiveType::Int32},
                                  {"big", BinaryType::Object}};
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    w.ClassWithMembersAndTypes(1, "Holder", members, 2);
    w.Null();
    // The value of a: array 3 is written further down, after the root is complete.
    w.Reference(3);
    w.Double(2.5);
    w.RawBytes(Raw({0xC3, 0xA9}));         // a Char: 'é' as UTF-8
    w.RawBytes(Raw({3, '1', '.', '5'}));   // a Decimal: its text
    w.Int32(77);
    w.Library(9, "Lib2");  // may stand before a value record
    // This is the value of big, an array whose 2^31 - 1 slots are all covered by the one run that
    // follows. Reading past it must not take a step or any memory for each slot.
    w.ArraySingleObject(20, 2147483647);
    w.Nulls(2147483647);
    // The nine slots are three boxed primitives, a string, a reference to it, arrays 5, 6 and 8,
    // and a final null. Array 7 takes no slot here, because it is the only element of array 6.
    w.ArraySingleObject(3, 9);
    w.MemberPrimitiveTyped(PrimitiveType::Int64, RawOf(std::int64_t{-7}));
    w.MemberPrimitiveTyped(PrimitiveType::Char, {{0xF0, 0x9F, 0x9A, 0x9A}});
    w.MemberPrimitiveTyped(PrimitiveType::Decimal, {{3, '2', '.', '5'}});
    w.String(4, "two");
    w.Reference(4);
    w.ArraySinglePrimitive(5, 3, PrimitiveType::Int32);
    for (int i = 0; i < 3; ++i) w.Int32(i);
    w.BinaryArraySingle(6, 1, {"", BinaryType::PrimitiveArray, PrimitiveType::Int32});  // jagged: an int[] inside
    w.ArraySinglePrimitive(7, 1, PrimitiveType::Int32);
    w.Int32(9);
    w.ArraySingleString(8, 2);
    w.Reference(4);
    w.Null();
    // A run of one fills the ninth slot; the null before it belongs to array 8.
    w.Nulls(1);
    w.MessageEnd();
    const Holder h = ReadRecord<Holder>(w.Bytes());
    EXPECT_EQ(h.n, 77);
    // The list was null in the stream and is read as an empty one.
    EXPECT_TRUE(h.items.empty());
}

// The same class laid out in two orders, in one stream and across streams: each object is read
// through its own layout, however often layouts repeat.
TEST(NrbfRecordReader, EachObjectIsReadThroughItsOwnLayout) {
    // swapped decides which of the two layouts comes first; the values are the same either way.
    const auto stream = [](bool swapped) {
        Writer w;
        BeginHolder(w, 1);
        const MemberDecl sv[] = {kItemMembers[1], kItemMembers[0]};
        // Here _size precedes _items and _version is absent, so the list's own members have to be
        // found by name as well.
        const MemberDecl list[] = {{"_size", BinaryType::Primitive, PrimitiveType::Int32},
                                   {"_items", BinaryType::Class, PrimitiveType::Null, "Item[]", 2}};
        w.ClassWithMembersAndTypes(3, kItemList, list, 0);
        w.Int32(3);
        w.Reference(4);
        w.ArraySingleObject(4, 3);
        w.ClassWithMembersAndTypes(5, "Item", swapped ? sv : kItemMembers, 2);
        // The values must be written in the order of the layout just given, here the null string
        // before the number.
        if (swapped) w.Null(), w.Int32(1);
        else w.Int32(1), w.Null();
        w.ClassWithMembersAndTypes(6, "Item", swapped ? kItemMembers : sv, 2);
        // The string is defined inline in item 6 as object 8, and item 7 refers back to it.
        if (swapped) w.Int32(2), w.String(8, "b");
        else w.String(8, "b"), w.Int32(2);
        // Borrows the layout of item 5, though item 6 with the other order came in between. A
        // reader that simply went on with the latest layout would mix up number and string.
        w.ClassWithId(7, 5);
        if (swapped) w.Reference(8), w.Int32(3);
        else w.Int32(3), w.Reference(8);
        w.MessageEnd();
        return Take(w);
    };
    const std::vector<Item> want = {{1, std::nullopt}, {2, "b"}, {3, "b"}};
    // The two streams alternate over two rounds, so anything remembered from one read about an id
    // or a layout would spoil the next.
    for (int round = 0; round < 2; ++round)
        for (bool swapped : {false, true}) EXPECT_EQ(ReadRecord<Holder>(stream(swapped)).items, want) << swapped << round;
}

// One long string referenced from many entries would copy far more than the file holds.
TEST(NrbfRecordReader, StringCopiesAreBoundedByTheStreamSize) {
    Writer w;
    BeginHolder(w, 0);
    // A thousand items each refer to the same string of 100,000 characters. Copying it into every
    // item would take 100 million bytes, from a stream only a little longer than the string
    // itself.
    constexpr int kItems = 1000;
    w.ClassWithMembersAndTypes(3, kItemList, kListMembers, 0);
    w.Reference(4);
    w.Int32(kItems);
    w.Int32(kItems);
    w.ArraySingleObject(4, kItems);
    for (int i = 0; i < kItems; ++i) w.Reference(10 + i);
    // The string is stored once, and ahead of the items, so every reference to it points
    // backwards.
    w.String(5, std::string(100000, 'z'));
    for (int i = 0; i < kItems; ++i) {
        if (i == 0) w.ClassWithMembersAndTypes(10, "Item", kItemMembers, 2);
        else w.ClassWithId(10 + i, 10);
        w.Int32(i);
        w.Reference(5);
    }
    w.MessageEnd();
    // Every record here is valid by itself. It is the total of the copies that has to be refused.
    EXPECT_THROW(ReadRecord<Holder>(w.Bytes()), FormatError);
}

}  // namespace
}  // namespace kh::nrbf
