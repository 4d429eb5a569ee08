#pragma once
// The build identity of the engine, stamped on every connection it opens. A module library and
// the host each carry their own copy of the engine; a connection made by one copy may be used by
// the other only when both come from the same build, since each reads the connection's layout as
// it was compiled. The receiving side compares the stamp before it touches anything else.
//
// Where the stamp sits: `AbiStamped` is the first base of db::Connection and has a virtual
// destructor, so it is the primary base (at the start of the object, under the table pointer)
// in every build, and the stamp is its only member: any build reads it at the same place.

#include <cstdint>
#include <string>

namespace db {

struct AbiStamp {
    std::uint64_t magic = 0;
    // Raised whenever the connection's layout or the engine's contract with a module changes.
    std::uint32_t engineVersion = 0;
    // The size of a db::Connection in the build that made it.
    std::uint32_t connectionSize = 0;
    // The build's identity: the build tree's id, the compiler and the build type.
    char build[96] = {};

    // This build's stamp.
    static const AbiStamp& current();
    // Empty when `other` is this build's stamp; else what differs, in a sentence.
    std::string mismatch(const AbiStamp& other) const;
};

class AbiStamped {
public:
    virtual ~AbiStamped() = default;
    const AbiStamp& abiStamp() const { return stamp_; }

protected:
    AbiStamped();

private:
    AbiStamp stamp_;
};

} // namespace db
