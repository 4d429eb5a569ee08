#include "RowStore.h"

#include <sqlite3.h>

#include <limits>

namespace db {
namespace {

constexpr std::size_t arenaBlockBytes = 256 * 1024;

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

} // namespace

RowStore::RowStore(int columns) : columns_(columns) {}

void RowStore::clear()
{
    rows_ = 0;
    blocks_.clear();
    arena_.clear();
    arenaNext_ = nullptr;
    arenaLeft_ = 0;
}

const char* RowStore::store(const void* data, std::uint32_t n)
{
    const std::size_t need = sizeof n + n;
    if (need > arenaLeft_) {
        const std::size_t size = need > arenaBlockBytes / 4 ? need : arenaBlockBytes;
        arena_.push_back(std::make_unique_for_overwrite<char[]>(size));
        if (size == need) {
            // A large value gets a block of its own; the current block stays in use.
            char* p = arena_.back().get();
            std::memcpy(p, &n, sizeof n);
            if (n)
                std::memcpy(p + sizeof n, data, n);
            return p;
        }
        arenaNext_ = arena_.back().get();
        arenaLeft_ = size;
    }
    char* p = arenaNext_;
    std::memcpy(p, &n, sizeof n);
    if (n)
        std::memcpy(p + sizeof n, data, n);
    arenaNext_ += need;
    arenaLeft_ -= need;
    return p;
}

void RowStore::append(sqlite3_stmt* stmt, ColumnType* types)
{
    if ((rows_ & (blockRows - 1)) == 0) {
        const std::size_t n = static_cast<std::size_t>(blockRows) * static_cast<std::size_t>(columns_);
        blocks_.push_back(Block{std::make_unique_for_overwrite<Slot[]>(n), std::make_unique_for_overwrite<Cell[]>(n)});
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
