#pragma once
// The fetched rows of a dataset, kept compactly: one 8-byte cell and one kind byte per value,
// in blocks of rows, with texts and blobs copied into the same memory. Everything comes from a
// few growing slabs (large ones on huge pages), so there is no allocation per value and little
// page-fault cost: a million rows by ten columns cost about 90 MB plus their texts.

#include "db/Statement.h"
#include "db/Value.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class RowStore {
public:
    enum class Cell : std::uint8_t { Null, Int, Float, DateTime, Text, Blob };

    explicit RowStore(int columns);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int columns() const { return columns_; }
    std::uint32_t rows() const { return rows_; }

    // Appends the statement's current row, read through the driver's row sink. `types` holds the
    // kind of each column; an Unknown column takes the kind of its first non-null value (written
    // back into `types`), as the column of an expression does: an ISO date-time text is a
    // DateTime, a number a Float.
    void append(const NativeStatement& stmt, ColumnType* types);

    Cell kind(std::uint32_t row, int col) const { return block(row).kinds[slot(row, col)]; }
    // The value of a cell as a field of `type` reads it.
    Value value(std::uint32_t row, int col, ColumnType type) const
    {
        const Block& b = block(row);
        const std::size_t s = slot(row, col);
        const Slot& v = b.cells[s];
        switch (b.kinds[s]) {
        case Cell::Null: return {};
        case Cell::Int:
            if (type == ColumnType::String)
                return Value(std::to_string(v.i));
            if (v.i >= INT32_MIN && v.i <= INT32_MAX)
                return Value(static_cast<std::int32_t>(v.i));
            return Value(static_cast<std::int64_t>(v.i));
        case Cell::Float: return Value(v.d);
        case Cell::DateTime: return Value(base::DateTime::fromMsecs(v.i));
        case Cell::Text: return Value(std::string(bytes(v.p)));
        case Cell::Blob: return Value(Blob{std::string(bytes(v.p))});
        }
        return {};
    }

    void clear();

private:
    union Slot {
        std::int64_t i;
        double d;
        const char* p; // a length-prefixed run of bytes in the arena
    };
    static constexpr unsigned blockShift = 8;
    static constexpr std::uint32_t blockRows = 1u << blockShift;
    struct Block {
        Slot* cells;
        Cell* kinds;
    };
    struct Slab {
        char* data;
        std::size_t size;
        bool huge;
    };

    static std::string_view bytes(const char* p)
    {
        std::uint32_t n;
        std::memcpy(&n, p, sizeof n);
        return {p + sizeof n, n};
    }
    const Block& block(std::uint32_t row) const { return blocks_[row >> blockShift]; }
    std::size_t slot(std::uint32_t row, int col) const
    {
        return static_cast<std::size_t>(row & (blockRows - 1)) * static_cast<std::size_t>(columns_)
            + static_cast<std::size_t>(col);
    }
    class Sink;
    const char* store(const void* data, std::uint32_t n);
    char* allocate(std::size_t bytes, std::size_t align);
    void releaseSlabs();

    int columns_;
    std::uint32_t rows_ = 0;
    std::vector<Block> blocks_;
    std::vector<Slab> slabs_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextSlab_ = 32 * 1024;
};

} // namespace db
