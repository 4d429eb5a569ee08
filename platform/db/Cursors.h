#pragma once
// The dataset cursors that still have rows to read, kept by the engine per connection. SQLite
// reads the live table, so a write on the connection would show through the rows a db::Query has
// not fetched yet: every write path of the engine (db::Statement, Connection::execute, a dataset's
// own writes) reads them to their end first. The rule is the engine's own; no caller settles
// cursors. Forward-only readers (db::ForwardQuery) are never among them (see ForwardQuery.h).

namespace db {

class Connection;

// Reads to the end every dataset cursor still open on the connection.
void settleCursors(const Connection* connection);

} // namespace db
