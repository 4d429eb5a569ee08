#include "db/HeldReads.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace db {
namespace {

// One registry for the program's threads (no thread_local object: a library that made one could no
// longer be unloaded), each entry with the thread that holds it.
struct HeldRead {
    std::thread::id thread;
    std::function<void()> end;
};

struct Registry {
    std::mutex mutex;
    std::map<const void*, HeldRead> reads;
    std::atomic<std::size_t> count{0};
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void holdRead(const void* owner, std::function<void()> end)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.reads[owner] = HeldRead{std::this_thread::get_id(), std::move(end)};
    r.count = r.reads.size();
}

void releaseRead(const void* owner)
{
    Registry& r = registry();
    if (r.count == 0)
        return;
    std::lock_guard<std::mutex> lock(r.mutex);
    r.reads.erase(owner);
    r.count = r.reads.size();
}

void endHeldReads()
{
    Registry& r = registry();
    if (r.count == 0)
        return;
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        std::function<void()> end;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            auto it = r.reads.begin();
            while (it != r.reads.end() && it->second.thread != self)
                ++it;
            if (it == r.reads.end())
                return;
            end = std::move(it->second.end);
            r.reads.erase(it);
            r.count = r.reads.size();
        }
        // Outside the lock: the session's end releases its entry (gone already) and talks to its
        // server.
        end();
    }
}

bool anyHeldReads()
{
    Registry& r = registry();
    if (r.count == 0)
        return false;
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const auto& [owner, read] : r.reads)
        if (read.thread == self)
            return true;
    return false;
}

} // namespace db
