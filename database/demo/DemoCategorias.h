#pragma once
// The entry-invoice categories of the demo company and the rows they reference: movement types,
// a small chart of accounts, cost objects, commitments, title species, print layouts, the EFD
// document models, transport and freight modalities, the states, a few operation natures, the
// tax situation codes, the PIS/COFINS credit bases, ICMS histories and the company's sales
// parameters. The categories the demo's documents use keep their keys and receive the options a
// new category starts with; the others follow. Written once, when no category has its options.

namespace db {
class Connection;
}

namespace database::demo {

// False (and nothing written) when the categories have their options already.
bool fillDemoCategorias(db::Connection& conn);

// The small chart of accounts, the cost objects and the accounts' cost objects, each when its
// table is empty (the demo generator's fixed asset names an account and a cost centre of them).
void planoDeContas(db::Connection& conn);

} // namespace database::demo
