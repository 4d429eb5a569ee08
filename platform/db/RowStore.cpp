#include "RowStore.h"

#include <sqlite3.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace db {
namespace {

constexpr std::size_t hugePage = 2 * 1024 * 1024;
constexpr std::size_t maxSlab = 8 * 1024 * 1024;

bool digits(const unsigned char* s, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

bool isIsoDateTime(const unsigned char* s, int n)
{
    return n == 19 && digits(s, 0, 4) && s[4] == '-' && digits(s, 5, 7) && s[7] == '-' && digits(s, 8, 10)
        && s[10] == ' ' && digits(s, 11, 13) && s[13] == ':' && digits(s, 14, 16) && s[16] == ':'
        && digits(s, 17, 19);
}

ColumnType decide(sqlite3_stmt* stmt, int col, int storage)
{
    switch (storage) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return ColumnType::Float; // the database's expression numbers are NUMBER
    case SQLITE_BLOB: return ColumnType::Blob;
    default: break;
    }
    if (isIsoDateTime(sqlite3_column_text(stmt, col), sqlite3_column_bytes(stmt, col)))
        return ColumnType::DateTime;
    return ColumnType::String;
}

// Huge slabs of closed results, kept for the next large result: fresh memory from the system
// costs a page fault and a zeroed page per touch, which for a large result costs as much as
// reading it. At most pooledBytesLimit are kept.
constexpr std::size_t pooledBytesLimit = 256 * 1024 * 1024;

struct SlabPool {
    std::vector<std::pair<char*, std::size_t>> slabs;
    std::size_t bytes = 0;

    char* take(std::size_t size)
    {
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

void RowStore::append(sqlite3_stmt* stmt, ColumnType* types)
{
    if ((rows_ & (blockRows - 1)) == 0) {
        const std::size_t n = static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(std::max(columns_, 1));
        auto* cells = reinterpret_cast<Slot*>(allocate(n * sizeof(Slot), alignof(Slot)));
        auto* kinds = reinterpret_cast<Cell*>(allocate(n, 1));
        blocks_.push_back(Block{cells, kinds});
    }
    Block& b = blocks_.back();
    const std::size_t base = static_cast<std::size_t>(rows_ & (blockRows - 1)) * static_cast<std::size_t>(columns_);
    for (int c = 0; c < columns_; ++c) {
        Slot& v = b.cells[base + static_cast<std::size_t>(c)];
        Cell& k = b.kinds[base + static_cast<std::size_t>(c)];
        const int storage = sqlite3_column_type(stmt, c);
        if (storage == SQLITE_NULL) {
            k = Cell::Null;
            v.i = 0;
            continue;
        }
        ColumnType type = types[c];
        if (type == ColumnType::Unknown)
            type = types[c] = decide(stmt, c, storage);
        switch (storage) {
        case SQLITE_INTEGER:
            if (type == ColumnType::Float) {
                k = Cell::Float;
                v.d = sqlite3_column_double(stmt, c);
            } else {
                k = Cell::Int;
                v.i = sqlite3_column_int64(stmt, c);
            }
            break;
        case SQLITE_FLOAT:
            k = Cell::Float;
            v.d = sqlite3_column_double(stmt, c);
            break;
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(stmt, c);
            k = Cell::Blob;
            v.p = store(p, static_cast<std::uint32_t>(sqlite3_column_bytes(stmt, c)));
            break;
        }
        default: {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            const int n = sqlite3_column_bytes(stmt, c);
            if (type == ColumnType::DateTime) {
                if (auto d = base::DateTime::parseIso(
                        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n)))) {
                    k = Cell::DateTime;
                    v.i = d->msecs();
                    break;
                }
            }
            k = type == ColumnType::Blob ? Cell::Blob : Cell::Text;
            v.p = store(text, static_cast<std::uint32_t>(n));
            break;
        }
        }
    }
    ++rows_;
}

} // namespace db
