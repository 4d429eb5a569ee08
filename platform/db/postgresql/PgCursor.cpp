#include "db/postgresql/PgCursor.h"

namespace db::postgresql {
namespace {

constexpr int firstBatch = 128;
constexpr int largestBatch = 4096;

} // namespace

PgCursor::PgCursor(PgDriver& driver, std::string name) : driver_(driver), name_(std::move(name)) {}

PgCursor::~PgCursor()
{
    close();
}

void PgCursor::open(const std::string& sql, const std::vector<PgParam>& params, const std::string& statement)
{
    close();
    statement_ = statement;
    batchSize_ = firstBatch;
    const std::string declare = "DECLARE " + name_ + " NO SCROLL CURSOR WITH HOLD FOR " + sql;
    const std::string fetch = "FETCH FORWARD " + std::to_string(batchSize_) + " FROM " + name_;
    std::vector<PgResult> results = driver_.runAtomically({{declare, {}, params}, {fetch, {}, {}}}, statement_);
    open_ = true;
    batch_ = std::move(results[1]);
    if (batch_.rows() < batchSize_)
        close();
}

bool PgCursor::fetchNext()
{
    if (!open_) {
        batch_ = PgResult();
        return false;
    }
    batchSize_ = std::min(batchSize_ * 4, largestBatch);
    const std::string fetch = "FETCH FORWARD " + std::to_string(batchSize_) + " FROM " + name_;
    try {
        batch_ = std::move(driver_.runAtomically({{fetch, {}, {}}}, statement_)[0]);
    } catch (...) {
        open_ = false;
        throw;
    }
    if (batch_.rows() < batchSize_)
        close();
    return batch_.rows() > 0;
}

void PgCursor::close() noexcept
{
    if (!open_)
        return;
    open_ = false;
    if (!driver_.session().ok())
        return;
    // A failed transaction has closed the cursor already; the error of CLOSE then says nothing.
    const std::string sql = "CLOSE " + name_;
    PQclear(PQexec(driver_.session().raw(), sql.c_str()));
}

} // namespace db::postgresql
