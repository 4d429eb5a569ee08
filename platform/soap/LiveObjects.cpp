/*
 * Keeps the process-wide count of live objects, which the constructors and destructor of Counted
 * change, and passes destruction steps to the installed observer.
 */
#include "soap/LiveObjects.h"

#include <atomic>

namespace soap {
namespace {

std::atomic<long> gLive{0};

std::function<void(const FreeEvent&)>& observer()
{
    static std::function<void(const FreeEvent&)> o;
    return o;
}

} // namespace

long liveObjects()
{
    return gLive.load();
}

void setFreeObserver(std::function<void(const FreeEvent&)> o)
{
    observer() = std::move(o);
}

namespace detail {

Counted::Counted()
{
    ++gLive;
}

Counted::Counted(const Counted&)
{
    // A copy is one more object; moves come here too, as Counted has no move constructor.
    ++gLive;
}

Counted::~Counted()
{
    --gLive;
}

void reportFree(const FreeEvent& event)
{
    if (observer())
        observer()(event);
}

} // namespace detail
} // namespace soap
