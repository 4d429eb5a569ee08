#include "RowStore.h"

#include "base/Text.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

namespace db {
namespace {

constexpr std::size_t hugePage = 2 * 1024 * 1024;
constexpr std::size_t maxSlab = 8 * 1024 * 1024;

// Huge slabs of closed results, kept for the next large result: fresh memory from the system
// costs a page fault and a zeroed page per touch, which for a large result costs as much as
// reading it. At most pooledBytesLimit are kept (eight of the largest slabs). The pool is shared
// by the program's threads, each reading on connections of its own.
constexpr std::size_t pooledBytesLimit = 8 * maxSlab;

struct SlabPool {
    std::mutex mutex;
    std::vector<std::pair<char*, std::size_t>> slabs;
    std::size_t bytes = 0;

    char* take(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            if (slabs[i].second == size) {
                char* p = slabs[i].first;
                slabs[i] = slabs.back();
                slabs.pop_back();
                bytes -= size;
                return p;
            }
        }
        return nullptr;
    }
    void give(char* p, std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (bytes + size > pooledBytesLimit) {
            ::munmap(p, size);
            return;
        }
        slabs.emplace_back(p, size);
        bytes += size;
    }
};

// Never destroyed: a dataset held in a static object may give its slabs back at exit.
SlabPool& slabPool()
{
    static SlabPool* pool = new SlabPool;
    return *pool;
}

} // namespace

RowStore::RowStore(int columns) : columns_(columns) {}

RowStore::~RowStore()
{
    releaseSlabs();
}

void RowStore::releaseSlabs()
{
    for (const Slab& s : slabs_) {
        if (s.huge)
            slabPool().give(s.data, s.size);
        else
            std::free(s.data);
    }
    slabs_.clear();
    next_ = nullptr;
    left_ = 0;
}

void RowStore::clear()
{
    rows_ = 0;
    blocks_.clear();
    releaseSlabs();
    nextSlab_ = 32 * 1024;
}

char* RowStore::allocate(std::size_t bytes, std::size_t align)
{
    std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    if (bytes + pad > left_) {
        // Slabs double up to 8 MB; from 2 MB on they are mapped on huge pages, so a large
        // result costs a few hundred page faults instead of one per 4 KB.
        std::size_t size = nextSlab_;
        while (size < bytes + align)
            size *= 2;
        if (nextSlab_ < maxSlab)
            nextSlab_ *= 2;
        Slab slab{nullptr, size, size >= hugePage};
        if (slab.huge) {
            slab.data = slabPool().take(size);
            if (!slab.data) {
                void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p == MAP_FAILED)
                    throw std::bad_alloc();
                ::madvise(p, size, MADV_HUGEPAGE);
                slab.data = static_cast<char*>(p);
            }
        } else {
            slab.data = static_cast<char*>(std::malloc(size));
            if (!slab.data)
                throw std::bad_alloc();
        }
        slabs_.push_back(slab);
        next_ = slab.data;
        left_ = size;
        pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    }
    char* p = next_ + pad;
    next_ += pad + bytes;
    left_ -= pad + bytes;
    return p;
}

const char* RowStore::store(const void* data, std::uint32_t n)
{
    char* p = allocate(sizeof n + n, alignof(std::uint32_t));
    std::memcpy(p, &n, sizeof n);
    if (n)
        std::memcpy(p + sizeof n, data, n);
    return p;
}

// Writes the cells of one row into its slots.
class RowStore::Sink final : public RowSink {
public:
    Sink(RowStore& store, Slot* cells, Cell* kinds, ColumnType* types)
        : store_(store), cells_(cells), kinds_(kinds), types_(types)
    {
    }

    void null(int c) override
    {
        kinds_[c] = Cell::Null;
        cells_[c].i = 0;
    }
    void integer(int c, std::int64_t value) override
    {
        // The database's expression numbers are NUMBER.
        if (types_[c] == ColumnType::Unknown)
            types_[c] = ColumnType::Float;
        if (types_[c] == ColumnType::Float) {
            kinds_[c] = Cell::Float;
            cells_[c].d = static_cast<double>(value);
        } else {
            kinds_[c] = Cell::Int;
            cells_[c].i = value;
        }
    }
    void real(int c, double value) override
    {
        if (types_[c] == ColumnType::Unknown)
            types_[c] = ColumnType::Float;
        kinds_[c] = Cell::Float;
        cells_[c].d = value;
    }
    void text(int c, std::string_view value) override
    {
        ColumnType& type = types_[c];
        if (type == ColumnType::Unknown)
            type = base::text::isIsoDateTime(value) ? ColumnType::DateTime : ColumnType::String;
        if (type == ColumnType::DateTime) {
            if (auto d = base::DateTime::parseIso(value)) {
                kinds_[c] = Cell::DateTime;
                cells_[c].i = d->msecs();
                return;
            }
        }
        kinds_[c] = type == ColumnType::Blob ? Cell::Blob : Cell::Text;
        cells_[c].p = store_.store(value.data(), static_cast<std::uint32_t>(value.size()));
    }
    void blob(int c, std::string_view value) override
    {
        if (types_[c] == ColumnType::Unknown)
            types_[c] = ColumnType::Blob;
        kinds_[c] = Cell::Blob;
        cells_[c].p = store_.store(value.data(), static_cast<std::uint32_t>(value.size()));
    }

private:
    RowStore& store_;
    Slot* cells_;
    Cell* kinds_;
    ColumnType* types_;
};

void RowStore::append(const NativeStatement& stmt, ColumnType* types)
{
    if ((rows_ & (blockRows - 1)) == 0) {
        const std::size_t n = static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(std::max(columns_, 1));
        auto* cells = reinterpret_cast<Slot*>(allocate(n * sizeof(Slot), alignof(Slot)));
        auto* kinds = reinterpret_cast<Cell*>(allocate(n, 1));
        blocks_.push_back(Block{cells, kinds});
    }
    Block& b = blocks_.back();
    const std::size_t base = static_cast<std::size_t>(rows_ & (blockRows - 1)) * static_cast<std::size_t>(columns_);
    Sink sink(*this, b.cells + base, b.kinds + base, types);
    stmt.readRow(sink);
    ++rows_;
}

} // namespace db
