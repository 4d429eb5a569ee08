#include "db/AbiStamp.h"

#include "db/Connection.h"

#include <cstring>

#ifndef KELVO_BUILD_ID
#error "the build defines KELVO_BUILD_ID for this file"
#endif

namespace db {
namespace {

constexpr std::uint64_t kMagic = 0x4b454c564f444231ULL; // "KELVODB1"
// Raise when db::Connection's members, its base classes or what a module may ask of a handed
// connection change in a way an older build could not read.
constexpr std::uint32_t kEngineVersion = 1;

AbiStamp makeCurrent()
{
    AbiStamp s;
    s.magic = kMagic;
    s.engineVersion = kEngineVersion;
    s.connectionSize = static_cast<std::uint32_t>(sizeof(Connection));
    const std::string build = std::string(KELVO_BUILD_ID) + " " + __VERSION__;
    std::strncpy(s.build, build.c_str(), sizeof(s.build) - 1);
    return s;
}

} // namespace

const AbiStamp& AbiStamp::current()
{
    static const AbiStamp stamp = makeCurrent();
    return stamp;
}

std::string AbiStamp::mismatch(const AbiStamp& other) const
{
    if (other.magic != magic)
        return "the handle is no connection of this engine";
    if (other.engineVersion != engineVersion)
        return "the connection comes from engine version " + std::to_string(other.engineVersion)
               + ", this build has version " + std::to_string(engineVersion);
    const std::string theirs(other.build, strnlen(other.build, sizeof(other.build)));
    const std::string ours(build, strnlen(build, sizeof(build)));
    if (theirs != ours || other.connectionSize != connectionSize)
        return "the connection comes from another build (" + theirs + "), this one is " + ours;
    return {};
}

AbiStamped::AbiStamped() : stamp_(AbiStamp::current()) {}

} // namespace db
