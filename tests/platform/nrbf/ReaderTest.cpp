/*
 * Checks the reader that turns a whole serialized stream into a Document, a table of objects
 * looked up by id. Input comes from a recorded file, from Writer calls, or from bytes put together
 * by hand where a malformed stream is wanted. Accepted streams are inspected by following Ref
 * values from the root through the Document. Refused ones must raise FormatError with a telling
 * message and an offset.
 */
#include "platform/nrbf/Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileIO.h"
#include "platform/nrbf/Error.h"
#include "platform/nrbf/Writer.h"

namespace kh::nrbf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These helpers expect the id to exist and the object to be of the kind asked for. A wrong kind
// throws from std::get, but Find gives null for an unknown id and that is not checked here.
const ClassObject& ClassOf(const Document& d, std::int32_t id) { return std::get<ClassObject>(d.Find(id)->body); }
const ArrayObject& ArrayOf(const Document& d, const Value& v) { return std::get<ArrayObject>(d.Find(std::get<Ref>(v).id)->body); }
std::string_view StringOf(const Document& d, const Value& v) { return std::get<StringObject>(d.Find(std::get<Ref>(v).id)->body).value; }
// Values are stored in layout order, so the member's position in the layout is also its position
// in values. The at() call throws if that position is out of range.
const Value& MemberOf(const Document& d, std::int32_t id, std::string_view name) {
    const auto& c = ClassOf(d, id);
    return c.values.at(static_cast<std::size_t>(c.layout->Find(name)));
}

// Object, string and primitive arrays, jagged and rectangular arrays, boxed primitives,
// decimals, chars and a self reference, as the standard writer laid them out.
TEST(NrbfReader, ReadsTheGeneralRecordsOfTheStandardWriter) {
    const Document d = Read(kh::ReadFileCapped(std::string(KH_TEST_DATA_DIR) + "/nrbf/mixed_records.bin", 1 << 20));
    EXPECT_EQ(ClassOf(d, d.rootId).layout->name, "MixedRecords");

    const ArrayObject& objects = ArrayOf(d, MemberOf(d, d.rootId, "objects"));
    EXPECT_EQ(objects.count, 7);
    // count is the number of slots, while entries holds only the slots that are not null: 7 slots
    // less 2 nulls gives 5.
    ASSERT_EQ(objects.entries.size(), 5u);  // slots 2 and 3 are a null run
    EXPECT_EQ(objects.entries[0].value, Value(std::int32_t{1}));
    EXPECT_EQ(StringOf(d, objects.entries[1].value), "two");
    // Position in entries and slot number part ways after a null run, so each entry carries its
    // own index. The third entry stands in slot 4.
    EXPECT_EQ(objects.entries[2].index, 4);
    EXPECT_EQ(objects.entries[2].value, Value(3.5));
    EXPECT_EQ(objects.entries[3].value, Value(std::int64_t{-7}));
    EXPECT_EQ(objects.entries[4].value, Value(char32_t{'x'}));

    const ArrayObject& strings = ArrayOf(d, MemberOf(d, d.rootId, "strings"));
    ASSERT_EQ(strings.entries.size(), 2u);
    EXPECT_EQ(std::get<Ref>(strings.entries[0].value).id, std::get<Ref>(strings.entries[1].value).id);  // shared "a"
    EXPECT_EQ(StringOf(d, strings.entries[1].value), "a");

    const ArrayObject& ints = ArrayOf(d, MemberOf(d, d.rootId, "ints"));
    EXPECT_EQ(ints.elementType.primitive, PrimitiveType::Int32);
    ASSERT_EQ(ints.entries.size(), 3u);
    EXPECT_EQ(ints.entries[2].value, Value(std::int32_t{2147483647}));
    EXPECT_EQ(ArrayOf(d, MemberOf(d, d.rootId, "doubles")).entries.at(0).value, Value(0.25));

    EXPECT_EQ(MemberOf(d, d.rootId, "boxed"), Value(std::int16_t{42}));
    // A decimal value holds only an index; its text lies in the Document's own decimals list.
    EXPECT_EQ(d.decimals.at(std::get<DecimalText>(MemberOf(d, d.rootId, "dec")).index), "1.5");
    EXPECT_EQ(MemberOf(d, d.rootId, "ch"), Value(char32_t{0xE9}));
    EXPECT_EQ(MemberOf(d, d.rootId, "big"), Value(std::int64_t{INT64_MIN}));
    // References stay ids and are not expanded, which is why an object can refer to itself.
    EXPECT_EQ(std::get<Ref>(MemberOf(d, d.rootId, "self")).id, d.rootId);

    const ArrayObject& jagged = ArrayOf(d, MemberOf(d, d.rootId, "jagged"));
    EXPECT_EQ(jagged.arrayType, BinaryArrayType::Jagged);
    ASSERT_EQ(jagged.entries.size(), 1u);
    EXPECT_EQ(ArrayOf(d, jagged.entries[0].value).entries.at(0).value, Value(std::int32_t{9}));

    const ArrayObject& rect = ArrayOf(d, MemberOf(d, d.rootId, "rect"));
    EXPECT_EQ(rect.arrayType, BinaryArrayType::Rectangular);
    // There is one length for each dimension, while the entries form a single flat sequence: 2 x 2
    // gives 4 entries, the last at position 3.
    EXPECT_EQ(std::vector<std::int32_t>(rect.lengths.begin(), rect.lengths.end()), (std::vector<std::int32_t>{2, 2}));
    ASSERT_EQ(rect.entries.size(), 4u);
    EXPECT_EQ(rect.entries[3].value, Value(std::int32_t{4}));

    const auto& numbers = ClassOf(d, std::get<Ref>(MemberOf(d, d.rootId, "numbers")).id);
    EXPECT_TRUE(numbers.layout->systemClass);
    // The list is an ordinary class object, and its elements sit in the separate array that _items
    // refers to.
    EXPECT_EQ(ArrayOf(d, MemberOf(d, std::get<Ref>(MemberOf(d, d.rootId, "numbers")).id, "_items")).entries.at(0).value,
              Value(std::int32_t{5}));
}

// A stream with a one-member class "C" as its root (id 1), library 2; `body` writes the
// member's value and any records after the root.
Bytes Stream(MemberDecl member, const std::function<void(Writer&)>& body) {
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl members[] = {member};
    // Member values follow the class record directly, so the first thing body writes becomes the
    // value of the member.
    w.ClassWithMembersAndTypes(1, "C", members, 2);
    body(w);
    w.MessageEnd();
    return w.Take();
}
const MemberDecl kObjectMember{"m", BinaryType::Object};
const MemberDecl kStringMember{"m", BinaryType::String};

TEST(NrbfReader, ResolvesForwardReferencesById) {
    const Bytes b = Stream(kStringMember, [](Writer& w) {
        // Object 9 does not exist yet when this reference is read, so it can only be resolved once
        // the later record has been seen.
        w.Reference(9);
        w.String(9, "later");
    });
    const Document d = Read(b);
    EXPECT_EQ(StringOf(d, MemberOf(d, 1, "m")), "later");
}

TEST(NrbfReader, AHugeNullRunCostsNoMemory) {
    const Bytes b = Stream(kObjectMember, [](Writer& w) {
        w.Reference(3);
        // The declared length is 2^31 - 1 slots, but one short record fills them all. Storage must
        // therefore follow the entries present and not the declared count.
        w.ArraySingleObject(3, 2147483647);
        w.Nulls(2147483647);
    });
    const Document d = Read(b);
    EXPECT_EQ(ArrayOf(d, MemberOf(d, 1, "m")).count, 2147483647);
    EXPECT_TRUE(ArrayOf(d, MemberOf(d, 1, "m")).entries.empty());
}

// Ids the standard writer never hands out (negative, far beyond the stream's size) take
// another path through the id table than dense ones; both must resolve, forward or back.
TEST(NrbfReader, ResolvesIdsOfAnySizeAndSign) {
    // Id 2 is the dense case here. It is also the library's id, which is no clash, because
    // libraries and objects are numbered separately.
    for (const std::int32_t id : {2, -7, 1 << 30, INT32_MIN, INT32_MAX}) {
        const Bytes b = Stream(kObjectMember, [id](Writer& w) {
            w.Reference(id);
            w.String(id, "far");
            w.ArraySingleString(3, 2);
            // The string is defined by now, so this is the backward reference, where the member
            // above was the forward one.
            w.Reference(id);
            w.Null();
        });
        const Document d = Read(b);
        EXPECT_EQ(StringOf(d, MemberOf(d, 1, "m")), "far") << id;
        EXPECT_EQ(StringOf(d, std::get<ArrayObject>(d.Find(3)->body).entries.at(0).value), "far") << id;
        // Asks for an id no object has. That is 2, unless the string took it, and then 4. The
        // library with id 2 must not turn up as an object.
        EXPECT_EQ(d.Find(id == 2 ? 4 : 2), nullptr) << id;
    }
}

// The Document keeps its own copy of the stream: names and strings stay valid once the input
// is gone or overwritten, and after the Document is moved.
TEST(NrbfReader, DocumentOutlivesItsInputAndSurvivesAMove) {
    auto b = std::make_unique<Bytes>(Stream(kStringMember, [](Writer& w) { w.String(5, "kept"); }));
    Document first = Read(*b);
    // Overwriting before freeing makes a view into the old buffer show wrong text, where freed
    // memory might still happen to hold the right one.
    std::fill(b->begin(), b->end(), std::uint8_t{0xEE});
    b.reset();
    // The views are checked through the moved-to Document, so they must not depend on the address
    // of the first one.
    const Document d = std::move(first);
    EXPECT_EQ(ClassOf(d, 1).layout->name, "C");
    EXPECT_EQ(ClassOf(d, 1).layout->members.at(0).name, "m");
    EXPECT_EQ(StringOf(d, MemberOf(d, 1, "m")), "kept");
}

// Layouts and values far larger than the stream's first estimate spill into further chunks.
TEST(NrbfReader, ReadsAClassOfManyMembers) {
    constexpr int kMembers = 20000;
    std::vector<std::string> names;
    for (int i = 0; i < kMembers; ++i) names.push_back(std::to_string(i));
    std::vector<MemberDecl> members;
    for (const auto& n : names) members.push_back({n, BinaryType::Object});
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    w.ClassWithMembersAndTypes(1, "Wide", members, 2);
    for (int i = 0; i < kMembers; ++i) {
        // Every thousandth member carries its own index and the rest are null, so values shifted
        // by even one place would show: 19000 holds a number and 19001 is null.
        if (i % 1000 == 0) w.MemberPrimitiveTyped(Value(std::int32_t{i}));
        else w.Null();
    }
    w.MessageEnd();
    const Document d = Read(w.Bytes());
    const ClassObject& c = ClassOf(d, 1);
    ASSERT_EQ(c.values.size(), static_cast<std::size_t>(kMembers));
    EXPECT_EQ(c.layout->members[12345].name, "12345");
    EXPECT_EQ(MemberOf(d, 1, "19000"), Value(std::int32_t{19000}));
    EXPECT_EQ(MemberOf(d, 1, "19001"), Value(Null{}));
}

Bytes Raw(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}
// A valid header naming object 1 as the root. The Version2 case below is the same bytes with the
// tenth changed from 1 to 2.
Bytes Header() { return Raw({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}); }
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each object's only member is left open, so the next class record becomes its value, inline. The
// single null closes the innermost object, and with it all the others.
Bytes DeepNesting(int levels) {
    Writer w;
    w.Header(1);
    w.Library(2, "Lib");
    const MemberDecl members[] = {kObjectMember};
    for (int i = 1; i <= levels; ++i) w.ClassWithMembersAndTypes(i, "C", members, 2);
    w.Null();
    w.MessageEnd();
    return w.Take();
}

// Drops the end marker, which is one byte long.
Bytes WithoutLastByte(Bytes b) {
    b.pop_back();
    return b;
}

// A stream to be refused, with the fragment its error message must contain.
struct BadStream {
    const char* name;
    Bytes bytes;
    const char* message;
};

class NrbfReaderRefuses : public testing::TestWithParam<BadStream> {};

// FAIL raises no exception but records a failure and returns, so an accepted stream cannot slip
// into the handler. Other exception types are not caught here and fail the test too.
TEST_P(NrbfReaderRefuses, WithAClearError) {
    try {
        Read(GetParam().bytes);
        FAIL() << "accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
        // The message must also say where in the stream the trouble lies.
        EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos);
    }
}

// Streams from Raw bypass the Writer and can break off anywhere. InvalidPrimitiveType uses Int32
// to write two chosen bytes: 0x0408 is stored low byte first, so the reader meets record kind 8
// and then primitive type 4.
INSTANTIATE_TEST_SUITE_P(
    NrbfReaderBadStreams, NrbfReaderRefuses,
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
                      // Object 3 asks for the layout of object 5, which appears nowhere before it.
                      w.Reference(3);
                      w.ClassWithId(3, 5);
                  }), "class layout 5 is not defined before object 3"},
        BadStream{"DuplicateId", Stream(kObjectMember, [](Writer& w) { w.String(1, "again"); }), "object id 1 defined twice"},
        BadStream{"DuplicateFarId", Stream(kObjectMember, [](Writer& w) {
                      // The first string is the member's value and the second stands at the top
                      // level. The negative id sends the check for duplicates through the table's
                      // path for far ids.
                      w.String(-3, "one");
                      w.String(-3, "two");
                  }), "object id -3 defined twice"},
        BadStream{"DuplicateLibrary", Stream(kObjectMember, [](Writer& w) {
                      // The null completes the root, so the library record stands between objects.
                      // Id 2 was already taken in Stream.
                      w.Null();
                      w.Library(2, "Again");
                  }), "library id 2 defined twice"},
        BadStream{"LayoutOfAnObjectWithoutOne", Stream(kObjectMember, [](Writer& w) {
                      // Object 3 borrows the layout of object 1, and object 4 then names object 3.
                      // A layout is known only by the id of the record that spelled it out, so
                      // borrowing from a borrower is refused.
                      w.Reference(3);
                      w.ClassWithId(3, 1);
                      w.Null();
                      w.ClassWithId(4, 3);
                      w.Null();
                  }), "class layout 3 is not defined before object 4"},
        BadStream{"StringLongerThanStream", Cat(Header(), Raw({6, 1, 0, 0, 0, 0x7F, 'a'})), "length 127 is larger than the 1 bytes"},
        BadStream{"LengthPrefixTooLarge", Cat(Header(), Raw({6, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x08, 0})), "does not fit in 31 bits"},
        BadStream{"MemberCountTooLarge", Cat(Header(), Raw({5, 1, 0, 0, 0, 1, 'C', 0xFF, 0xFF, 0, 0, 0, 0})),
                  "member count 65535 is larger than"},
        BadStream{"NegativeArrayLength", Cat(Header(), Raw({16, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})), "array length is negative"},
        BadStream{"PrimitiveArrayPastEnd", Cat(Header(), Raw({15, 1, 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0})),
                  "elements of Int32 do not fit"},
        BadStream{"NullRunPastArrayEnd", Stream(kObjectMember, [](Writer& w) {
                      w.Reference(3);
                      // Two slots and a run of three nulls: the run is one too long.
                      w.ArraySingleObject(3, 2);
                      w.Nulls(3);
                  }), "null run of 3 passes the array's end"},
        BadStream{"NullRunAsMember", Stream(kObjectMember, [](Writer& w) { w.Nulls(2); }), "a run of nulls outside an array"},
        BadStream{"LibraryNotDefined", Cat(Header(), Raw({5, 1, 0, 0, 0, 1, 'C', 0, 0, 0, 0, 7, 0, 0, 0, 11})),
                  "library 7 is not defined"},
        BadStream{"RankZero", Cat(Header(), Raw({7, 1, 0, 0, 0, 2, 0, 0, 0, 0})), "array rank 0"},
        BadStream{"TooManyElements", Cat(Header(), Raw({7, 1, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2})),
                  "more than 2^31 elements"},
        BadStream{"NestedTooDeeply", DeepNesting(100), "nested too deeply"},
        BadStream{"ValueAtTopLevel", Cat(Header(), Raw({8, 18})), "cannot stand at the top level"},
        BadStream{"InvalidPrimitiveType", Stream(kObjectMember, [](Writer& w) { w.Int32(0x0408); }), "invalid primitive type 4"}),
    [](const testing::TestParamInfo<BadStream>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kh::nrbf
