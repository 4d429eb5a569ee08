#pragma once
// Alternative blocks of a query's SQL, switched on or off by marker name. A block that is on is
// live SQL between "/*NAME(I)*/" and "/*NAME(F)*/"; a block that is off is one comment from
// "/*NAME(R)" to "NAME(R)*/", its parameters written with the doubled colon (the data-access
// layer's literal colon), so they are no parameters of the query while the block stays off.
//
// A marker name must not be the ending of another marker name used in the same SQL, and a block
// must not hold a comment of its own (an off block is one comment).

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Query;
}

namespace framework {

// The text with every block of each marker (in the given order) switched on (`Ativar`) or off.
// A marker without a complete block is left as it is.
std::string AlternaBlocosSql(std::string_view Sql, const std::vector<std::string>& Marcadores, bool Ativar);

// Switches the blocks of `Query`'s SQL and puts the result back as its SQL text; the parameter
// list is rebuilt from it, and parameters whose names remain keep the values already set. Meant
// for the query's before-open handler: switch every marker off, then on the ones the run needs.
void AtivaDesativaBlocoSQL(db::Query& Query, const std::vector<std::string>& Marcadores, bool Ativar);

} // namespace framework
