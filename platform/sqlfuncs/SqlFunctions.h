#pragma once
// Oracle's built-in SQL functions on SQLite: the rewriter leaves Oracle function calls as they
// are, so every connection gets these under their Oracle names, with Oracle's rules for NULL
// (an empty text is NULL), decimal rounding and the session's number and date formats. Where
// SQLite has a built-in of the same name (SUBSTR, ROUND, UPPER...) ours replaces it.
//
// Besides the scalar functions, LIKE is replaced by Oracle's case-sensitive comparison, and SUM
// and AVG by sums that come out at 15 significant digits (see Aggregates.h). The SQL adapter
// writes Oracle's binary + and - as KELVO_ADD(a, b) and KELVO_SUB(a, b), which add days to dates
// and subtract dates as Oracle does.
//
// Value forms: a DATE is the text 'YYYY-MM-DD HH:MM:SS' (date results always have the time
// part); numbers are SQLite integers or doubles. ROUND, TRUNC, FLOOR and CEIL give an integer
// when the result is whole by construction (no places, or places <= 0) and fits 64 bits, else a
// double; TO_NUMBER gives an integer for a text without decimals or exponent.

#include "sqlfuncs/Nls.h"

struct sqlite3;

namespace sqlfuncs {

// Registers every function on the connection; `nls` must outlive the connection (session settings
// that KELVO.SET_NLS_PARAMETERS may change later).
void registerAll(sqlite3* db, const Nls* nls);

} // namespace sqlfuncs
