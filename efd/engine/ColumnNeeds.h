#pragma once
// The columns a layout needs of each query's rows: the fields its node writes, and every column
// that a bind, a condition or a key effect reads by name from that query's rows (a child's bind of
// its parent's key, a header switch, a key effect's value). Known only once the SQL is prepared,
// so checked then: by the per-layout test against the schema, and by each run as it first
// executes a query.

#include "efd/engine/Layout.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace efd {

struct ColumnNeeds {
    struct Use {
        std::string column; // as written in the layout
        std::string where;  // "node C170 bind ID"
    };
    int fields = 0;         // the largest field count of a node writing the query's rows
    std::string fieldsNode; // that node
    std::vector<Use> columns;
};

// Query id -> its needs.
std::map<std::string, ColumnNeeds, std::less<>> columnNeedsOf(const Layout& layout);

// The faults of a query whose rows have `columns` (its result's names, in order), each naming the
// node that needs what is missing; empty when none.
std::vector<std::string> columnFaults(const Layout& layout, const ColumnNeeds& needs, std::string_view query,
                                      const std::vector<std::string>& columns);

} // namespace efd
