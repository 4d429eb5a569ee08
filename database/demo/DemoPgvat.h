#pragma once
// What the month before the demo month gives company 1's PGVAT file: a fixed asset bought in that
// month from one of its entry lines, with the month's credit instalment, and two customers whose
// registrations the rules refuse (one of São Paulo with its check digit changed, one whose number
// is too short), each taking one of the month's outputs, so the file's registration report lists
// both. The credit adjustment of the month and the registration check of the settings the demo
// already has.

namespace db {
class Connection;
}

namespace database::demo {

// `ano`/`mes` is the demo month; the rows go into the month before it.
void completaPgvat(db::Connection& conn, int ano, int mes);

} // namespace database::demo
