#pragma once
// One generic record, driven by its class descriptor: the value of every member of the class
// and of its bases, and the specified flag of every optional member.
//
// - A new record has every text empty, every number 0, every Boolean false, every enumeration
//   at ordinal 0, every object member absent, every array empty and every flag false.
// - A write of an optional member stores the value and sets its flag, whatever the value (empty
//   text, 0, false, ordinal 0, an absent object, an empty array); nothing clears a flag. A
//   mandatory member has no flag. stored() is what a serializer asks before writing an element:
//   the flag of an optional member, always true for a mandatory one.
// - The record owns its object members (records, date-time and decimal objects) and the items
//   of its arrays of records: they are moved in, so one object cannot have two holders. A write
//   of an owned member hands the object it replaces back to the writer. A write that would put
//   the record inside its own tree is refused.
// - A member typed with a class takes a record of that class or of a class derived from it.
// - Destruction frees, for the class's own members, each array of records item by item (the
//   slot cleared before the object is freed) in member order, then each object member in member
//   order; then the base class's members by the same rule.
//
// Members are named by position (0 is the first of the outermost base) or by name. A wrong
// name, kind, class or enumeration value is a soap::Error naming the class, the member and the
// value; a refused write leaves the record and the value as they were.

#include "soap/DateTimeValue.h"
#include "soap/DecimalValue.h"
#include "soap/Descriptors.h"
#include "soap/LiveObjects.h"
#include "soap/Values.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace soap {

class Record;
using RecordArray = std::vector<std::unique_ptr<Record>>;

// A member by position or by name.
class MemberKey {
public:
    MemberKey(std::size_t position) : key_(position) {}
    MemberKey(int position) : key_(static_cast<std::size_t>(position)) {}
    MemberKey(std::string_view name) : key_(name) {}
    MemberKey(const char* name) : key_(std::string_view(name)) {}
    MemberKey(const std::string& name) : key_(std::string_view(name)) {}

    const std::size_t* position() const { return std::get_if<std::size_t>(&key_); }
    const std::string_view* name() const { return std::get_if<std::string_view>(&key_); }

private:
    std::variant<std::size_t, std::string_view> key_;
};

class Record : private detail::Counted {
public:
    // The class's model must be finished.
    explicit Record(const ClassInfo& type);
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    static std::unique_ptr<Record> create(const ClassInfo& type) { return std::make_unique<Record>(type); }

    const ClassInfo& type() const { return *type_; }
    const MemberInfo& member(MemberKey key) const;
    bool stored(MemberKey key) const;

    const std::string& text(MemberKey key) const;
    std::uint8_t unsignedByte(MemberKey key) const;
    std::int16_t int16(MemberKey key) const;
    std::int32_t int32(MemberKey key) const;
    std::int64_t int64(MemberKey key) const;
    double real(MemberKey key) const;
    bool boolean(MemberKey key) const;
    int enumOrdinal(MemberKey key) const;
    std::string_view enumValue(MemberKey key) const;
    const DateTimeValue* dateTime(MemberKey key) const;
    const DecimalValue* decimal(MemberKey key) const;
    Record* record(MemberKey key);
    const Record* record(MemberKey key) const;
    const RecordArray& records(MemberKey key) const;
    const std::vector<std::string>& texts(MemberKey key) const;
    const std::vector<std::int32_t>& int32s(MemberKey key) const;
    const std::vector<int>& enumOrdinals(MemberKey key) const;
    const std::vector<AnyValue>& anys(MemberKey key) const;
    const AnyValue& any(MemberKey key) const;
    const XmlDocument& document(MemberKey key) const;
    const ByteArray& bytes(MemberKey key) const;

    void setText(MemberKey key, std::string value);
    void setUnsignedByte(MemberKey key, std::uint8_t value);
    void setInt16(MemberKey key, std::int16_t value);
    void setInt32(MemberKey key, std::int32_t value);
    void setInt64(MemberKey key, std::int64_t value);
    void setReal(MemberKey key, double value);
    void setBoolean(MemberKey key, bool value);
    void setEnum(MemberKey key, int ordinal);
    void setEnum(MemberKey key, std::string_view valueName);
    // The owned members: the value is taken only when the write succeeds; the object replaced
    // comes back.
    std::unique_ptr<DateTimeValue> setDateTime(MemberKey key, std::unique_ptr<DateTimeValue>&& value);
    std::unique_ptr<DecimalValue> setDecimal(MemberKey key, std::unique_ptr<DecimalValue>&& value);
    std::unique_ptr<Record> setRecord(MemberKey key, std::unique_ptr<Record>&& value);
    // An array of records; absent items are allowed. The items replaced come back.
    RecordArray setRecords(MemberKey key, RecordArray&& items);
    void setTexts(MemberKey key, std::vector<std::string> values);
    void setInt32s(MemberKey key, std::vector<std::int32_t> values);
    void setEnumOrdinals(MemberKey key, std::vector<int> ordinals);
    void setAnys(MemberKey key, std::vector<AnyValue> values);
    void setAny(MemberKey key, AnyValue value);
    void setDocument(MemberKey key, XmlDocument document);
    void setBytes(MemberKey key, ByteArray bytes);

    // This record, or one held (at any depth) in its record members and arrays.
    bool holds(const Record& other) const;

private:
    struct EnumSlot {
        int ordinal = 0;
    };
    struct EnumArraySlot {
        std::vector<int> ordinals;
    };
    // One alternative per Kind, in the order of the enumeration.
    using Slot = std::variant<std::string, std::uint8_t, std::int16_t, std::int32_t, std::int64_t, double, bool,
                              EnumSlot, std::unique_ptr<DateTimeValue>, std::unique_ptr<DecimalValue>,
                              std::unique_ptr<Record>, RecordArray, std::vector<std::string>,
                              std::vector<std::int32_t>, EnumArraySlot, std::vector<AnyValue>, AnyValue,
                              XmlDocument, ByteArray>;

    template <Kind K>
    auto& slot(MemberKey key, bool write);
    template <Kind K>
    const auto& slot(MemberKey key) const;
    const MemberInfo& checked(MemberKey key, Kind kind) const;
    void checkRecord(const MemberInfo& m, const Record& value) const;
    void markWritten(const MemberInfo& m);
    [[noreturn]] void fail(const MemberInfo& m, const std::string& why) const;

    const ClassInfo* type_;
    std::vector<Slot> slots_;
    std::vector<bool> specified_;
};

} // namespace soap
