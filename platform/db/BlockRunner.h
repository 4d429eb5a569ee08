#pragma once
// Anonymous blocks (BEGIN ... END;) of the server's procedural language, in the subset the
// module's code sends:
//   - calls of registered procedures, with or without parentheses, with bind (:x), literal
//     (numbers, strings, NULL, TRUE, FALSE, SYSDATE, USER) or SQL expression arguments, in
//     positional or named notation (p_x => :v, for procedures that declare argument names);
//   - INSERT, UPDATE, DELETE, sent one by one to the connection with the values they use;
//   - COMMIT, ROLLBACK, NULL;
//   - nested BEGIN ... END; blocks, EXCEPTION WHEN OTHERS THEN handlers and RAISE; inside them.
// Keywords are case-insensitive; comments and '' inside strings are read as the server reads them.
// The whole block is parsed before anything runs: variables, assignments, IF, loops, cursors and
// every other construct are refused then, with a message that names the construct.

#include "db/Value.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

class Connection;

// Whether the text starts, after blanks and comments, with BEGIN or DECLARE.
bool isAnonymousBlock(std::string_view sql);

// Runs the block with the named values (names with or without the colon, any case). Raises
// db::SqlError naming the block and the cause; the error of a statement keeps the statement's own
// message and says at which line of the block it stands.
void runBlock(Connection& conn, std::string_view block, const std::vector<std::pair<std::string, Value>>& params);

// The same; when `outValues` is given, it receives, by upper-case name without the colon, the
// value after the block of every bind variable passed as a whole argument to a procedure, so OUT
// and IN OUT arguments reach the caller.
void runBlock(Connection& conn, std::string_view block, const std::vector<std::pair<std::string, Value>>& params,
              std::map<std::string, Value>* outValues);

// Parses the block and prepares each of its SQL statements and SQL arguments against the
// database, running nothing and needing no values, so that a test can check the module's blocks
// against the schema (a wrong table or column fails here). Raises db::SqlError naming the block.
void checkBlock(Connection& conn, std::string_view block);

} // namespace db
