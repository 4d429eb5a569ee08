#pragma once
// What tests watch of the owned objects: how many records and value objects are alive, and the
// order in which a record frees what it owns.

#include <cstddef>
#include <functional>

namespace soap {

class Record;
struct MemberInfo;

// Records, date-time and decimal objects now alive, over the whole process.
long liveObjects();

// One step of a record's destruction, reported after the slot was cleared and before the
// object it held is freed (FreeItem, FreeObject), or after an array of records was emptied.
struct FreeEvent {
    enum class Step { FreeItem, EmptyArray, FreeObject };
    Step step;
    const Record& holder;
    const MemberInfo& member;
    std::size_t item; // the item's index for FreeItem
};

// Installs the observer of every destruction step (nullptr: none). For tests; not thread-safe.
void setFreeObserver(std::function<void(const FreeEvent&)> observer);

namespace detail {
// Counts an object of the three owned kinds for liveObjects().
class Counted {
public:
    Counted();
    Counted(const Counted&);
    ~Counted();
    Counted& operator=(const Counted&) = default;
};
void reportFree(const FreeEvent& event);
} // namespace detail

} // namespace soap
