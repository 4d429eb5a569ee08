#include "db/postgresql/PgCursor.h"

namespace db::postgresql {
namespace {

constexpr int firstBatch = 128;
constexpr int largestBatch = 4096;

} // namespace

PgCursor::PgCursor(PgSession& session, std::string name) : session_(session), name_(std::move(name)) {}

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
    std::vector<PgResult> results = session_.pipeline({{declare, {}, params}, {fetch, {}, {}}});
    session_.check(std::move(results[0]), declare, statement_);
    open_ = true;
    batch_ = session_.check(std::move(results[1]), fetch, statement_);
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
        batch_ = session_.exec(fetch, statement_);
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
    if (!session_.ok())
        return;
    // A failed transaction has closed the cursor already; the error of CLOSE then says nothing.
    const std::string sql = "CLOSE " + name_;
    PQclear(PQexec(session_.raw(), sql.c_str()));
}

} // namespace db::postgresql
