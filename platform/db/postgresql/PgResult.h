/*
 * Gives one libpq result a single owner: the pointer can be moved but not copied, and PQclear runs
 * on whatever is left at destruction. The counts treat an empty holder as zero rows and columns.
 * text() returns a view into the result's own memory, so it must not outlive the PgResult.
 */
#pragma once
// Owns a libpq result.

#include <libpq-fe.h>

#include <string_view>
#include <utility>

namespace db::postgresql {

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* r) : r_(r) {}
    ~PgResult() { PQclear(r_); }
    PgResult(PgResult&& o) noexcept : r_(std::exchange(o.r_, nullptr)) {}
    PgResult& operator=(PgResult&& o) noexcept
    {
        if (this != &o) {
            PQclear(r_);
            r_ = std::exchange(o.r_, nullptr);
        }
        return *this;
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    PGresult* get() const { return r_; }
    explicit operator bool() const { return r_ != nullptr; }

    int rows() const { return r_ ? PQntuples(r_) : 0; }
    int columns() const { return r_ ? PQnfields(r_) : 0; }
    bool isNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    std::string_view text(int row, int col) const
    {
        return {PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))};
    }
    // The number of rows a command changed ("INSERT 0 3" gives 3), 0 for other commands.
    int changedRows() const;

private:
    PGresult* r_ = nullptr;
};

inline int PgResult::changedRows() const
{
    // A command without a row count yields an empty string and stops the loop at once; "12" builds
    // 1, then 1 * 10 + 2 = 12.
    const char* n = r_ ? PQcmdTuples(r_) : "";
    int v = 0;
    for (; *n >= '0' && *n <= '9'; ++n)
        v = v * 10 + (*n - '0');
    return v;
}

} // namespace db::postgresql
