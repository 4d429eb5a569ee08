/*
 * Checks the ownership and type rules of Record, whose members are described at run time by a
 * class from the sample contract. Values go in through setters chosen by kind and come back
 * through matching getters; a refused write must throw an Error and leave both the record and the
 * caller's object as they were. A count of live objects and an observer of each freeing step show
 * that nothing leaks and in which order a record lets go of what it owns. The last test checks the
 * date-time and decimal texts on their own.
 */
#include "SampleModel.h"

#include "soap/Error.h"
#include "soap/LiveObjects.h"
#include "soap/Record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace soap;
using soap::test::makeSample;

namespace {

// Takes the count of live objects before each test and expects the same count after it, so every
// test also checks for leaks. The records of a test must be local to it, because TearDown runs
// once the body has ended but before the fixture's own members are destroyed.
class RecordTest : public ::testing::Test {
protected:
    // The sample is already built at this point, so whatever it keeps alive is part of the
    // starting count.
    void SetUp() override { live = liveObjects(); }
    void TearDown() override
    {
        // The observer may hold references to locals of the test that set it, and these are gone
        // by now; left in place, it would be called with them by the next test's records.
        setFreeObserver(nullptr);
        EXPECT_EQ(liveObjects(), live) << "every record and value object is freed";
    }

    std::unique_ptr<Record> item(const char* name)
    {
        auto r = Record::create(*s.item);
        r->setText("Name", name);
        return r;
    }

    test::Sample s = makeSample();
    long live = 0;
};

// One write of a member with the zero value of its kind.
using Write = std::function<void(Record&, const std::string&)>;

// Pairs a member of the Every class with a write of its zero value. The write takes the name as an
// argument so that the same lambda also serves the mandatory twin, whose name ends in M.
struct ZeroWrite {
    const char* member;
    Write write;
};

// One entry for each of 19 members; with their M twins they make up the 38 members of the class. A
// member added to the sample needs an entry here, or its flag goes untested.
const ZeroWrite kZeroWrites[] = {
    {"Text", [](Record& r, const std::string& m) { r.setText(m, ""); }},
    {"Byte", [](Record& r, const std::string& m) { r.setUnsignedByte(m, 0); }},
    {"Short", [](Record& r, const std::string& m) { r.setInt16(m, 0); }},
    {"Int", [](Record& r, const std::string& m) { r.setInt32(m, 0); }},
    {"Long", [](Record& r, const std::string& m) { r.setInt64(m, 0); }},
    {"Double", [](Record& r, const std::string& m) { r.setReal(m, 0.0); }},
    {"Bool", [](Record& r, const std::string& m) { r.setBoolean(m, false); }},
    {"Colour", [](Record& r, const std::string& m) { r.setEnum(m, 0); }},
    {"When", [](Record& r, const std::string& m) { r.setDateTime(m, nullptr); }},
    {"Amount", [](Record& r, const std::string& m) { r.setDecimal(m, nullptr); }},
    {"Item", [](Record& r, const std::string& m) { r.setRecord(m, nullptr); }},
    {"Items", [](Record& r, const std::string& m) { r.setRecords(m, {}); }},
    {"Texts", [](Record& r, const std::string& m) { r.setTexts(m, {}); }},
    {"Ints", [](Record& r, const std::string& m) { r.setInt32s(m, {}); }},
    {"Colours", [](Record& r, const std::string& m) { r.setEnumOrdinals(m, {}); }},
    {"Anys", [](Record& r, const std::string& m) { r.setAnys(m, {}); }},
    {"Any", [](Record& r, const std::string& m) { r.setAny(m, AnyValue()); }},
    {"Schema", [](Record& r, const std::string& m) { r.setDocument(m, XmlDocument()); }},
    {"Bytes", [](Record& r, const std::string& m) { r.setBytes(m, {}); }},
};

TEST_F(RecordTest, NewRecordHoldsZeroValuesAndNoOptionalIsStored)
{
    Record r(*s.every);
    ASSERT_EQ(r.type().memberCount(), 38u);
    // The empty tail reads the optional members and "M" the mandatory ones, so both must start
    // from the same values.
    for (const char* tail : {"", "M"}) {
        auto m = [&](const char* n) { return std::string(n) + tail; };
        EXPECT_EQ(r.text(m("Text")), "");
        EXPECT_EQ(r.unsignedByte(m("Byte")), 0);
        EXPECT_EQ(r.int16(m("Short")), 0);
        EXPECT_EQ(r.int32(m("Int")), 0);
        EXPECT_EQ(r.int64(m("Long")), 0);
        EXPECT_EQ(r.real(m("Double")), 0.0);
        EXPECT_FALSE(r.boolean(m("Bool")));
        EXPECT_EQ(r.enumOrdinal(m("Colour")), 0);
        // Ordinal 0 is the first value of the enumeration, so an enumeration member never written
        // reads as Red.
        EXPECT_EQ(r.enumValue(m("Colour")), "Red");
        EXPECT_EQ(r.dateTime(m("When")), nullptr);
        EXPECT_EQ(r.decimal(m("Amount")), nullptr);
        EXPECT_EQ(r.record(m("Item")), nullptr);
        EXPECT_TRUE(r.records(m("Items")).empty());
        EXPECT_TRUE(r.texts(m("Texts")).empty());
        EXPECT_TRUE(r.int32s(m("Ints")).empty());
        EXPECT_TRUE(r.enumOrdinals(m("Colours")).empty());
        EXPECT_TRUE(r.anys(m("Anys")).empty());
        EXPECT_TRUE(std::holds_alternative<std::monostate>(r.any(m("Any"))));
        EXPECT_TRUE(r.document(m("Schema")).empty());
        EXPECT_TRUE(r.bytes(m("Bytes")).empty());
    }
    // A mandatory member counts as stored from the start, an optional one only once it has been
    // written. Reading must not set the flag either: every getter has been called by now.
    for (std::size_t i = 0; i < r.type().memberCount(); ++i)
        EXPECT_EQ(r.stored(i), !r.member(i).optional()) << r.member(i).name;
}

// The flag records that a write took place, not that the value changed. Writing 0 over 0, or a
// null object over null, must still mark the member as stored, which is how a zero that was set
// differs from a member left out.
TEST_F(RecordTest, WritingTheZeroValueOfEachKindSetsTheFlagForGood)
{
    for (const ZeroWrite& w : kZeroWrites) {
        Record r(*s.every);
        w.write(r, w.member);
        EXPECT_TRUE(r.stored(w.member)) << w.member;
        // No other optional member may be marked, which would catch two members sharing one flag.
        for (std::size_t i = 0; i < r.type().memberCount(); ++i)
            if (r.member(i).name != w.member && r.member(i).optional()) {
                EXPECT_FALSE(r.stored(i)) << w.member << " set " << r.member(i).name;
            }
        w.write(r, w.member);
        EXPECT_TRUE(r.stored(w.member)) << w.member << " stays stored";
        const std::string mandatory = std::string(w.member) + "M";
        w.write(r, mandatory);
        EXPECT_TRUE(r.stored(mandatory)) << mandatory;
    }
}

TEST_F(RecordTest, ValuesAreReadBackAndObjectsByReference)
{
    Record r(*s.every);
    // Members can be addressed by position as well as by name; position 0 is Text, as the read
    // below confirms.
    r.setText(0, "abc");
    r.setEnum("Colour", "Blue");
    // This is 2^53 + 1, which a double cannot hold: a detour through floating point would give
    // back ...992.
    r.setInt64("Long", 9007199254740993LL);
    r.setDateTime("When", DateTimeValue::parse("2024-02-29T23:59:59.5-03:00"));
    // Twenty digits before the point exceed both a 64-bit integer and the precision of a double,
    // so the text survives only if it is kept as text.
    r.setDecimal("Amount", DecimalValue::parse("-12345678901234567890.125"));
    r.setRecord("Item", item("one"));
    // The getter lends a pointer and the record stays the owner; reading twice must give the same
    // object, not a copy.
    const Record* held = r.record("Item");
    EXPECT_EQ(r.text("Text"), "abc");
    EXPECT_EQ(r.enumOrdinal("Colour"), 2);
    EXPECT_EQ(r.int64("Long"), 9007199254740993LL);
    EXPECT_EQ(r.dateTime("When")->text(), "2024-02-29T23:59:59.5-03:00");
    EXPECT_EQ(r.decimal("Amount")->text(), "-12345678901234567890.125");
    EXPECT_EQ(held->text("Name"), "one");
    EXPECT_EQ(r.record("Item"), held);
    XmlDocument schema("<xs:schema/>");
    r.setDocument("Schema", schema);
    // The local variable and the member share one document, hence two holders.
    EXPECT_EQ(schema.holders(), 2);
}

TEST_F(RecordTest, ClassMembersTakeTheirClassOrAClassDerivedFromIt)
{
    Record r(*s.holder);
    // The two writes together show that Nested is open to a class and to one derived from it. The
    // second write hands back the first record, which is freed at the end of the statement.
    EXPECT_NO_THROW(r.setRecord("Nested", Record::create(*s.holder))) << "a derived class";
    EXPECT_NO_THROW(r.setRecord("Nested", Record::create(*s.base)));
    Record e(*s.every);
    EXPECT_NO_THROW(e.setRecord("Item", Record::create(*s.item)));

    auto other = Record::create(*s.other);
    try {
        // std::move only offers the pointer. The setter has to check the class before it takes the
        // object over; otherwise the record would be freed along with the exception and the check
        // for null below would fail.
        r.setRecord("First", std::move(other));
        FAIL() << "another class is refused";
    } catch (const Error& err) {
        EXPECT_STREQ(err.what(), "Holder (sample), member First: a record of class Other (sample) is not a Item (sample)");
    }
    ASSERT_NE(other, nullptr) << "a refused value stays with the caller";
    EXPECT_FALSE(r.stored("First"));

    // A second contract with the same class names: classes are matched by identity, so an equal
    // name is not enough.
    auto foreign = makeSample("foreign");
    EXPECT_THROW(r.setRecord("First", Record::create(*foreign.item)), Error)
        << "the same class name in another contract is another class";
}

// An element class stands for the type class it refers to: the member Whole takes a record of
// either one, but not of an unrelated class.
TEST_F(RecordTest, ElementClassIsAcceptedWhereItsTypeClassIs)
{
    Record h(*s.holder);
    EXPECT_NO_THROW(h.setRecord("Whole", Record::create(*s.element)));
    EXPECT_NO_THROW(h.setRecord("Whole", Record::create(*s.every)));
    EXPECT_THROW(h.setRecord("Whole", Record::create(*s.item)), Error);
    EXPECT_EQ(Record(*s.element).type().memberCount(), s.every->memberCount()) << "it has its type class's members";
}

TEST_F(RecordTest, DestructionFreesArraysItemByItemThenObjectsThenTheBase)
{
    std::vector<std::string> log;
    // The observer is called after the slot is cleared and before the object is freed, so it can
    // still read the holder but never finds a pointer to an object about to go.
    setFreeObserver([&](const FreeEvent& e) {
        std::string line = std::string(e.holder.type().name) + "." + std::string(e.member.name);
        switch (e.step) {
        case FreeEvent::Step::FreeItem:
            line += "[" + std::to_string(e.item) + "]";
            EXPECT_EQ(e.holder.records(e.member.name)[e.item], nullptr) << "the slot is cleared before the free";
            break;
        case FreeEvent::Step::EmptyArray: line += " emptied"; break;
        case FreeEvent::Step::FreeObject:
            // Decimals and date-times also arrive as FreeObject, and asking for them with record()
            // would be refused as the wrong kind.
            if (e.member.kind == Kind::Record) {
                EXPECT_EQ(e.holder.record(e.member.name), nullptr) << "the slot is cleared before the free";
            }
            break;
        }
        log.push_back(line);
    });
    {
        // The inner scope destroys the holder here, so that the log is complete before it is
        // compared.
        auto h = Record::create(*s.holder);
        RecordArray lines;
        lines.push_back(item("a"));
        // The empty slot gives no event: the log goes from Lines[0] to Lines[2].
        lines.push_back(nullptr);
        lines.push_back(item("b"));
        lines.push_back(item("c"));
        h->setRecords("Lines", std::move(lines));
        h->setTexts("Tags", {"x", "y"});
        h->setRecord("First", item("first"));
        h->setDecimal("Price", DecimalValue::parse("10.00"));
        h->setDateTime("Since", DateTimeValue::parse("2020-01-01T00:00:00Z"));
        RecordArray parts;
        parts.push_back(item("p"));
        h->setRecords("Parts", std::move(parts));
        h->setText("Note", "n");
    }
    // Tags and Note own no objects and do not appear. Parts is an array yet comes after the
    // objects First and Price, so a single pass over all arrays and then all objects would not
    // give this order.
    const std::vector<std::string> expected = {
        "Holder.Lines[0]", "Holder.Lines[2]", "Holder.Lines[3]", "Holder.Lines emptied",
        "Holder.First",    "Holder.Price",    "Holder.Parts[0]", "Holder.Parts emptied",
        "Holder.Since",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(RecordTest, RecordNeverWrittenFreesNothing)
{
    int steps = 0;
    setFreeObserver([&](const FreeEvent&) { ++steps; });
    { Record h(*s.holder); }
    { Record e(*s.every); }
    // Not even the array members report a step, so an EmptyArray event means that there was
    // something in the array.
    EXPECT_EQ(steps, 0);
}

// A setter never frees what it replaces: the previous object comes back as the result and belongs
// to the caller, who may keep it or let it go. The first write returns null, and for arrays the
// whole old array is returned.
TEST_F(RecordTest, ReplacingAnOwnedMemberHandsTheOldObjectBack)
{
    Record h(*s.holder);
    EXPECT_EQ(h.setRecord("First", item("old")), nullptr);
    std::unique_ptr<Record> old = h.setRecord("First", item("new"));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->text("Name"), "old");
    EXPECT_EQ(h.record("First")->text("Name"), "new");
    EXPECT_EQ(h.setDecimal("Price", DecimalValue::parse("1")), nullptr) << "a first write hands back nothing";
    auto oldPrice = h.setDecimal("Price", DecimalValue::parse("2"));
    ASSERT_NE(oldPrice, nullptr);
    EXPECT_EQ(oldPrice->text(), "1");
    RecordArray first;
    first.push_back(item("a"));
    h.setRecords("Lines", std::move(first));
    RecordArray back = h.setRecords("Lines", {});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->text("Name"), "a");
}

// Each record owns its members, so a record placed inside itself or inside one of its descendants
// would form a ring that nothing outside owns and that is never freed. The setter must therefore
// look up through the holders as well as at the record itself.
TEST_F(RecordTest, ARecordIsNeverPlacedInsideItsOwnTree)
{
    auto outer = Record::create(*s.holder);
    outer->setRecord("Nested", Record::create(*s.holder));
    Record* inner = static_cast<Record*>(outer->record("Nested"));
    EXPECT_THROW(inner->setRecord("Nested", std::move(outer)), Error) << "its holder inside it";
    ASSERT_NE(outer, nullptr) << "the refused value stays with the caller";
    auto loose = Record::create(*s.holder);
    Record* raw = loose.get();
    EXPECT_THROW(raw->setRecord("Nested", std::move(loose)), Error) << "itself";
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(raw->stored("Nested"));
}

// A use that must be refused, with the full message expected. The message matters as much as the
// refusal, since it names the class, the member and the value at fault.
struct BadUse {
    const char* what;
    std::function<void(Record&)> use;
    const char* message;
};

TEST_F(RecordTest, WrongNamesKindsAndValuesAreRefusedNamingClassMemberAndValue)
{
    // The edges are chosen just outside the valid range: position 38 where the last is 37, and
    // ordinal 3 where the last is 2. In {0, -1} the first item is valid, so the whole array has to
    // be checked before any of it is stored.
    const BadUse cases[] = {
        {"unknown name", [](Record& r) { r.setText("Nome", "x"); }, "Every (sample) has no member Nome"},
        {"position past the end", [](Record& r) { (void)r.text(38); }, "Every (sample) has no member at position 38 (it has 38)"},
        {"wrong kind", [](Record& r) { r.setInt32("Text", 1); },
         "Every (sample), member Text: a member of kind string is not read or written as int"},
        {"value name the enumeration lacks", [](Record& r) { r.setEnum("Colour", "Purple"); },
         "Every (sample), member Colour: the enumeration Colour has no value \"Purple\""},
        {"ordinal outside", [](Record& r) { r.setEnum("Colour", 3); },
         "Every (sample), member Colour: the ordinal 3 is outside the enumeration Colour (0 to 2)"},
        {"ordinal in an array", [](Record& r) { r.setEnumOrdinals("Colours", {0, -1}); },
         "Every (sample), member Colours: the ordinal -1 is outside the enumeration Colour"},
    };
    for (const BadUse& c : cases) {
        Record r(*s.every);
        try {
            c.use(r);
            // Does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << " is accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        for (std::size_t i = 0; i < r.type().memberCount(); ++i)
            EXPECT_EQ(r.stored(i), !r.member(i).optional()) << c.what << " leaves the record as it was";
    }
}

struct Lexical {
    const char* text;
    bool dateTime; // else decimal
    const char* fault; // null when valid
};

TEST(LexicalForms, DateTimeAndDecimalTextsAreCheckedWhereTheyFail)
{
    // This test does not use the fixture, so it keeps its own count of live objects.
    const long live = liveObjects();
    // Positions count from 1 and point at the part that fails: in 2023-02-29 the day starts at
    // character 9. When something is missing at the end, the position is one past the text, so a
    // lone "." fails at character 2. The valid texts sit at the limits: a leap day, hour 24 with
    // only zeros after it, an offset of 14 hours, a year of five digits.
    const Lexical cases[] = {
        {"2024-03-01T08:30:00", true, nullptr},
        {"2024-02-29T23:59:59.125Z", true, nullptr},
        {"-0044-03-15T12:00:00+14:00", true, nullptr},
        {"12024-01-01T24:00:00.000-03:00", true, nullptr},
        {"2023-02-29T00:00:00", true,
         "Invalid date-time \"2023-02-29T00:00:00\": the day does not exist in its month at character 9"},
        {"2024-13-01T00:00:00", true, "Invalid date-time \"2024-13-01T00:00:00\": month out of range at character 6"},
        {"2024-01-01 00:00:00", true, "Invalid date-time \"2024-01-01 00:00:00\": expected 'T' at character 11"},
        {"2024-01-01T24:00:01", true,
         "Invalid date-time \"2024-01-01T24:00:01\": hour 24 stands only for 24:00:00 at character 12"},
        {"2024-01-01T10:00:00+15:00", true,
         "Invalid date-time \"2024-01-01T10:00:00+15:00\": time zone out of range at character 21"},
        {"024-01-01T10:00:00", true,
         "Invalid date-time \"024-01-01T10:00:00\": expected a year of at least 4 digits at character 1"},
        {"2024-01-01T10:00:00.", true,
         "Invalid date-time \"2024-01-01T10:00:00.\": expected the digits of the fraction of a second at character 21"},
        {"", true, "Invalid date-time \"\": expected a year of at least 4 digits at character 1"},
        {"0", false, nullptr},
        {"-12.50", false, nullptr},
        {"+.5", false, nullptr},
        {"123456789012345678901234567890.000000000000000001", false, nullptr},
        {"1,5", false, "Invalid decimal \"1,5\": unexpected character at character 2"},
        {"1e5", false, "Invalid decimal \"1e5\": unexpected character at character 2"},
        {".", false, "Invalid decimal \".\": expected a digit at character 2"},
        {"", false, "Invalid decimal \"\": expected a digit at character 1"},
    };
    for (const Lexical& c : cases) {
        try {
            // The text must come back unchanged, with its sign, trailing zeros and zone as
            // written, not in a normalised form.
            if (c.dateTime)
                EXPECT_EQ(DateTimeValue(c.text).text(), c.text);
            else
                EXPECT_EQ(DecimalValue(c.text).text(), c.text);
            // Reached only when nothing was thrown, so a case that expects a fault fails here.
            EXPECT_EQ(c.fault, nullptr) << c.text << " is accepted";
        } catch (const Error& e) {
            // A valid text that throws has no fault to compare with; "(valid)" stands in for it
            // and makes the mismatch readable.
            EXPECT_STREQ(e.what(), c.fault ? c.fault : "(valid)") << c.text;
        }
    }
    EXPECT_EQ(liveObjects(), live) << "a refused text leaves no object alive";
}

} // namespace
