/*
 * Holds the values of one object of a described class, one typed slot per member, bases' members
 * first. The constructor creates the slots from the member kinds. Each access resolves its key to
 * a member, checks the kind and then reaches the slot by the member's position; writes also mark
 * optional members as specified. Records own their nested records, and the setters refuse a record
 * of the wrong class or one that would close a loop. The destructor frees owned objects in a fixed
 * order and reports each step.
 */
#include "soap/Record.h"

#include "soap/Error.h"
#include "soap/Model.h"

#include <utility>

namespace soap {
namespace {

// Adds the contract to the name, since two contracts may each have a class of the same name.
std::string describe(const TypeInfo& t)
{
    std::string s(t.name);
    if (t.contract)
        s += " (" + t.contract->name() + ")";
    return s;
}

} // namespace

// Only the address of the class is kept, and the destructor still follows it, so the descriptors
// must outlive the record.
Record::Record(const ClassInfo& type) : type_(&type)
{
    // Member positions are set by Model::finish(); before that, they could not be used to index
    // the slots. A class without a contract is let through.
    if (type.contract && !type.contract->finished())
        throw Error("the contract of " + describe(type) + " is not finished");
    const std::size_t n = type.memberCount();
    slots_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The index in each case must equal the numeric value of its Kind, because slot() casts
        // the Kind to pick the alternative. A new kind needs its number, its variant alternative
        // and its case here to agree.
        switch (type.memberAt(i).kind) {
        case Kind::Text: slots_.emplace_back(std::in_place_index<0>); break;
        case Kind::UnsignedByte: slots_.emplace_back(std::in_place_index<1>); break;
        case Kind::Int16: slots_.emplace_back(std::in_place_index<2>); break;
        case Kind::Int32: slots_.emplace_back(std::in_place_index<3>); break;
        case Kind::Int64: slots_.emplace_back(std::in_place_index<4>); break;
        case Kind::Double: slots_.emplace_back(std::in_place_index<5>); break;
        case Kind::Boolean: slots_.emplace_back(std::in_place_index<6>); break;
        case Kind::Enumeration: slots_.emplace_back(std::in_place_index<7>); break;
        case Kind::DateTime: slots_.emplace_back(std::in_place_index<8>); break;
        case Kind::Decimal: slots_.emplace_back(std::in_place_index<9>); break;
        case Kind::Record: slots_.emplace_back(std::in_place_index<10>); break;
        case Kind::RecordArray: slots_.emplace_back(std::in_place_index<11>); break;
        case Kind::TextArray: slots_.emplace_back(std::in_place_index<12>); break;
        case Kind::Int32Array: slots_.emplace_back(std::in_place_index<13>); break;
        case Kind::EnumArray: slots_.emplace_back(std::in_place_index<14>); break;
        case Kind::AnyArray: slots_.emplace_back(std::in_place_index<15>); break;
        case Kind::Any: slots_.emplace_back(std::in_place_index<16>); break;
        case Kind::XmlDocument: slots_.emplace_back(std::in_place_index<17>); break;
        case Kind::Bytes: slots_.emplace_back(std::in_place_index<18>); break;
        }
    }
    specified_.assign(n, false);
}

Record::~Record()
{
    // Goes from the record's own class up to its bases. Within each class all record arrays are
    // freed first, then the single objects, each in member order. For a class D with base B this
    // gives D's arrays, D's objects, B's arrays, B's objects.
    for (const ClassInfo* c = type_; c; c = c->base) {
        for (const MemberInfo& m : c->members) {
            if (m.kind != Kind::RecordArray)
                continue;
            RecordArray& items = std::get<RecordArray>(slots_[m.position]);
            if (items.empty())
                continue;
            for (std::size_t i = 0; i < items.size(); ++i) {
                // Moving the item out leaves null in the array while the observer runs. Null items
                // are passed over without a report, yet an array holding nothing but nulls is
                // still reported as emptied.
                std::unique_ptr<Record> item = std::move(items[i]);
                if (!item)
                    continue;
                detail::reportFree({FreeEvent::Step::FreeItem, *this, m, i});
                item.reset();
            }
            items.clear();
            detail::reportFree({FreeEvent::Step::EmptyArray, *this, m, 0});
        }
        for (const MemberInfo& m : c->members) {
            Slot& s = slots_[m.position];
            // One body for the three pointer types. The local takes ownership, so the slot is
            // already null when the step is reported, and the later destruction of slots_ finds
            // nothing to free there.
            auto free = [&](auto& owned) {
                auto object = std::move(owned);
                if (!object)
                    return;
                detail::reportFree({FreeEvent::Step::FreeObject, *this, m, 0});
                object.reset();
            };
            switch (m.kind) {
            case Kind::DateTime: free(std::get<std::unique_ptr<DateTimeValue>>(s)); break;
            case Kind::Decimal: free(std::get<std::unique_ptr<DecimalValue>>(s)); break;
            case Kind::Record: free(std::get<std::unique_ptr<Record>>(s)); break;
            // The other kinds need no reported step; their values go with slots_ after this body
            // ends.
            default: break;
            }
        }
    }
}

void Record::fail(const MemberInfo& m, const std::string& why) const
{
    throw Error(describe(*type_) + ", member " + std::string(m.name) + ": " + why);
}

const MemberInfo& Record::member(MemberKey key) const
{
    // A key carries a position or a name; name() is dereferenced only when position() gives null.
    // The position is checked here, before memberAt() is asked for it.
    if (const std::size_t* p = key.position()) {
        if (*p >= slots_.size())
            throw Error(describe(*type_) + " has no member at position " + std::to_string(*p) + " (it has "
                        + std::to_string(slots_.size()) + ")");
        return type_->memberAt(*p);
    }
    const MemberInfo* m = type_->member(*key.name());
    if (!m)
        throw Error(describe(*type_) + " has no member " + std::string(*key.name()));
    return *m;
}

// The kind must match exactly, with no conversion: an Int16 member cannot be read as Int32.
// Passing this check is what makes the std::get on the slot succeed.
const MemberInfo& Record::checked(MemberKey key, Kind kind) const
{
    const MemberInfo& m = member(key);
    if (m.kind != kind)
        fail(m, std::string("a member of kind ") + kindName(m.kind) + " is not read or written as "
                    + kindName(kind));
    return m;
}

template <Kind K>
auto& Record::slot(MemberKey key, bool write)
{
    const MemberInfo& m = checked(key, K);
    // The mark is set before the caller assigns through the returned reference, so anything that
    // can refuse the value must run before slot() is called for writing.
    if (write)
        markWritten(m);
    return std::get<static_cast<std::size_t>(K)>(slots_[m.position]);
}

template <Kind K>
const auto& Record::slot(MemberKey key) const
{
    return std::get<static_cast<std::size_t>(K)>(slots_[checked(key, K).position]);
}

void Record::markWritten(const MemberInfo& m)
{
    if (m.optional())
        specified_[m.position] = true;
}

// A member that is not optional counts as stored from the start. An optional one counts from its
// first write, even if that write puts in null or the value it already had.
bool Record::stored(MemberKey key) const
{
    const MemberInfo& m = member(key);
    return !m.optional() || specified_[m.position];
}

const std::string& Record::text(MemberKey key) const { return slot<Kind::Text>(key); }
std::uint8_t Record::unsignedByte(MemberKey key) const { return slot<Kind::UnsignedByte>(key); }
std::int16_t Record::int16(MemberKey key) const { return slot<Kind::Int16>(key); }
std::int32_t Record::int32(MemberKey key) const { return slot<Kind::Int32>(key); }
std::int64_t Record::int64(MemberKey key) const { return slot<Kind::Int64>(key); }
double Record::real(MemberKey key) const { return slot<Kind::Double>(key); }
bool Record::boolean(MemberKey key) const { return slot<Kind::Boolean>(key); }
int Record::enumOrdinal(MemberKey key) const { return slot<Kind::Enumeration>(key).ordinal; }

std::string_view Record::enumValue(MemberKey key) const
{
    const MemberInfo& m = checked(key, Kind::Enumeration);
    const auto& e = static_cast<const EnumInfo&>(*m.type);
    // at() throws std::out_of_range instead of reading past the list, for instance when the
    // enumeration has no values.
    return e.values.at(static_cast<std::size_t>(std::get<EnumSlot>(slots_[m.position]).ordinal));
}

const DateTimeValue* Record::dateTime(MemberKey key) const { return slot<Kind::DateTime>(key).get(); }
const DecimalValue* Record::decimal(MemberKey key) const { return slot<Kind::Decimal>(key).get(); }
const Record* Record::record(MemberKey key) const { return slot<Kind::Record>(key).get(); }

// Gives access for changing the nested record in place. This does not mark the member as written,
// unlike setRecord().
Record* Record::record(MemberKey key)
{
    return std::get<std::unique_ptr<Record>>(slots_[checked(key, Kind::Record).position]).get();
}

const RecordArray& Record::records(MemberKey key) const { return slot<Kind::RecordArray>(key); }
const std::vector<std::string>& Record::texts(MemberKey key) const { return slot<Kind::TextArray>(key); }
const std::vector<std::int32_t>& Record::int32s(MemberKey key) const { return slot<Kind::Int32Array>(key); }
const std::vector<int>& Record::enumOrdinals(MemberKey key) const { return slot<Kind::EnumArray>(key).ordinals; }
const std::vector<AnyValue>& Record::anys(MemberKey key) const { return slot<Kind::AnyArray>(key); }
const AnyValue& Record::any(MemberKey key) const { return slot<Kind::Any>(key); }
const XmlDocument& Record::document(MemberKey key) const { return slot<Kind::XmlDocument>(key); }
const ByteArray& Record::bytes(MemberKey key) const { return slot<Kind::Bytes>(key); }

// The simple setters take their value by copy or move and have only the member's kind to check. A
// wrong key throws before the slot or its mark changes.
void Record::setText(MemberKey key, std::string value) { slot<Kind::Text>(key, true) = std::move(value); }
void Record::setUnsignedByte(MemberKey key, std::uint8_t value) { slot<Kind::UnsignedByte>(key, true) = value; }
void Record::setInt16(MemberKey key, std::int16_t value) { slot<Kind::Int16>(key, true) = value; }
void Record::setInt32(MemberKey key, std::int32_t value) { slot<Kind::Int32>(key, true) = value; }
void Record::setInt64(MemberKey key, std::int64_t value) { slot<Kind::Int64>(key, true) = value; }
void Record::setReal(MemberKey key, double value) { slot<Kind::Double>(key, true) = value; }
void Record::setBoolean(MemberKey key, bool value) { slot<Kind::Boolean>(key, true) = value; }

void Record::setEnum(MemberKey key, int ordinal)
{
    const MemberInfo& m = checked(key, Kind::Enumeration);
    const auto& e = static_cast<const EnumInfo&>(*m.type);
    // Checked before the slot is opened for writing, so a refused ordinal leaves the value and the
    // mark alone. With three values, 0 to 2 pass. The cast to int in the message makes an empty
    // enumeration read "0 to -1" instead of a huge unsigned number.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= e.values.size())
        fail(m, "the ordinal " + std::to_string(ordinal) + " is outside the enumeration " + std::string(e.name)
                    + " (0 to " + std::to_string(static_cast<int>(e.values.size()) - 1) + ")");
    slot<Kind::Enumeration>(key, true).ordinal = ordinal;
}

void Record::setEnum(MemberKey key, std::string_view valueName)
{
    const MemberInfo& m = checked(key, Kind::Enumeration);
    const auto& e = static_cast<const EnumInfo&>(*m.type);
    const int ordinal = e.ordinal(valueName);
    // A negative ordinal is the answer for an unknown name; it must not reach the slot.
    if (ordinal < 0)
        fail(m, "the enumeration " + std::string(e.name) + " has no value \"" + std::string(valueName) + "\"");
    slot<Kind::Enumeration>(key, true).ordinal = ordinal;
}

// Hands the previous object back to the caller, who then owns it, instead of freeing it here. The
// value is taken by rvalue reference and moved only in the last step, so if the key is refused the
// caller still has it. Null empties the member.
std::unique_ptr<DateTimeValue> Record::setDateTime(MemberKey key, std::unique_ptr<DateTimeValue>&& value)
{
    auto& s = slot<Kind::DateTime>(key, true);
    return std::exchange(s, std::move(value));
}

std::unique_ptr<DecimalValue> Record::setDecimal(MemberKey key, std::unique_ptr<DecimalValue>&& value)
{
    auto& s = slot<Kind::Decimal>(key, true);
    return std::exchange(s, std::move(value));
}

// True for the record itself and for one at any depth below it. Only the Record and RecordArray
// slots are followed. The search ends because checkRecord() keeps ownership a tree.
bool Record::holds(const Record& other) const
{
    if (&other == this)
        return true;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (const auto* r = std::get_if<std::unique_ptr<Record>>(&slots_[i])) {
            if (*r && (*r)->holds(other))
                return true;
        } else if (const auto* items = std::get_if<RecordArray>(&slots_[i])) {
            for (const auto& item : *items)
                if (item && item->holds(other))
                    return true;
        }
    }
    return false;
}

void Record::checkRecord(const MemberInfo& m, const Record& value) const
{
    // A Record member names its class directly, while an array member names an ArrayInfo whose
    // item type is the class. Only these two kinds may be passed in, as the casts are unchecked.
    const ClassInfo* expected = m.kind == Kind::Record
                                    ? static_cast<const ClassInfo*>(m.type)
                                    : static_cast<const ClassInfo*>(static_cast<const ArrayInfo*>(m.type)->itemType);
    if (!value.type().derivesFrom(*expected))
        fail(m, "a record of class " + describe(value.type()) + " is not a " + describe(*expected));
    // Prevents a loop of owners, which would never be freed and would make holds() run forever. If
    // A holds B, placing A in B is refused because A.holds(B) is true; placing a record in itself
    // is refused the same way.
    if (value.holds(*this))
        fail(m, "a record of class " + describe(value.type()) + " that holds " + describe(*type_)
                    + " cannot be placed inside it");
}

std::unique_ptr<Record> Record::setRecord(MemberKey key, std::unique_ptr<Record>&& value)
{
    const MemberInfo& m = checked(key, Kind::Record);
    // Null skips the check and empties the member. The check comes before the write, so a refused
    // record stays with the caller and the old one stays in place.
    if (value)
        checkRecord(m, *value);
    auto& s = slot<Kind::Record>(key, true);
    return std::exchange(s, std::move(value));
}

RecordArray Record::setRecords(MemberKey key, RecordArray&& items)
{
    const MemberInfo& m = checked(key, Kind::RecordArray);
    // All items are checked before any is moved, so one bad item leaves both the caller's array
    // and the stored one unchanged. Null items are allowed. The previous array is returned with
    // its records still alive.
    for (const auto& item : items)
        if (item)
            checkRecord(m, *item);
    auto& s = slot<Kind::RecordArray>(key, true);
    return std::exchange(s, std::move(items));
}

void Record::setTexts(MemberKey key, std::vector<std::string> values) { slot<Kind::TextArray>(key, true) = std::move(values); }
void Record::setInt32s(MemberKey key, std::vector<std::int32_t> values) { slot<Kind::Int32Array>(key, true) = std::move(values); }

void Record::setEnumOrdinals(MemberKey key, std::vector<int> ordinals)
{
    const MemberInfo& m = checked(key, Kind::EnumArray);
    const auto& e = static_cast<const EnumInfo&>(*static_cast<const ArrayInfo*>(m.type)->itemType);
    // One ordinal out of range refuses the whole list, and the old list remains. An empty list
    // passes and still marks an optional member as written.
    for (int ordinal : ordinals)
        if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= e.values.size())
            fail(m, "the ordinal " + std::to_string(ordinal) + " is outside the enumeration " + std::string(e.name));
    slot<Kind::EnumArray>(key, true).ordinals = std::move(ordinals);
}

void Record::setAnys(MemberKey key, std::vector<AnyValue> values) { slot<Kind::AnyArray>(key, true) = std::move(values); }
void Record::setAny(MemberKey key, AnyValue value) { slot<Kind::Any>(key, true) = std::move(value); }
void Record::setDocument(MemberKey key, XmlDocument document) { slot<Kind::XmlDocument>(key, true) = std::move(document); }
void Record::setBytes(MemberKey key, ByteArray bytes) { slot<Kind::Bytes>(key, true) = std::move(bytes); }

} // namespace soap
