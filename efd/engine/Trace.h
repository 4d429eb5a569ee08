#pragma once
// An observer of a run's statement sequence: every prepare, every execution with its bound values,
// every row stepped, every line written (from a cursor's current row, or as text: hand lines and
// copied rows). Tests count prepares with it; the benchmark replays it through a bare loop.

#include "db/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace efd {

class Trace {
public:
    using Binds = std::vector<std::pair<std::string, db::Value>>;

    virtual ~Trace() = default;
    virtual void prepared(const std::string& id, const std::string& oracleSql, const std::string& adaptedSql) {}
    virtual void executed(const std::string& id, const Binds& binds) {}
    virtual void stepped(const std::string& id) {}
    // The current row of cursor `id` written with `fields` fields (0: up to "#FIM#").
    virtual void rowLine(const std::string& id, int fields, bool trim) {}
    // A line written as it stands (UTF-8, without its line end).
    virtual void textLine(std::string_view line) {}
};

} // namespace efd
