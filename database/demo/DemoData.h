#pragma once
// The demo company: what a new database gets when the host is started with --demo, so every
// window of the modules has something to show. Each area adds its own rows here.

#include <string>

namespace db {
class Connection;
}

namespace database::demo {

constexpr int kDemoCompany = 1;
constexpr const char* kDemoUser = "KELVO_USER_DEMO";

// Fills a database that has no company yet with the demo of 1,000 documents (demo::geraDemo),
// in one transaction, and gives the entry-invoice categories their options (DemoCategorias.h)
// where they have none; returns false (and changes nothing) when there is nothing to add. A
// database holding companies other than the demo's is refused (demo::bancoComEmpresas) with
// nothing written.
bool fillDemoDatabase(db::Connection& conn);

// The rows every demo starts from: companies 1 and 2, the settings row and the demo user's rights.
void escreveLinhasBasicas(db::Connection& conn);

} // namespace database::demo
