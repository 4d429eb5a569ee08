#pragma once
// Reads that a server session holds open between the program's calls.
//
// A server reads a large query's rows through a cursor in batches. Declared outside a transaction,
// the cursor would keep its rows beyond the commit that ends its statement only by computing and
// storing every one of them at once, before the first batch reaches the program; so the session
// keeps a read transaction of its own open instead while the program reads, and ends it when the
// cursor reaches its end or the program sends anything else (the cursor then keeps the rest of its
// rows, as before). A read left part way while the program waits for its user would hold that
// transaction (and its snapshot and table locks) open for as long as the user takes: the program
// ends every read this thread holds whenever it goes idle, through endHeldReads() (the user
// interface calls it each time its event loop is about to wait).

#include <functional>

namespace db {

// A session registers the way to end the read it holds, under a key of its own (itself), and
// removes it when the read ends. A read belongs to the thread that registered it (a session is
// used by the thread that opened it).
void holdRead(const void* owner, std::function<void()> end);
void releaseRead(const void* owner);

// Ends every read held open on this thread; cheap when there is none.
void endHeldReads();
// Whether this thread has any.
bool anyHeldReads();

} // namespace db
