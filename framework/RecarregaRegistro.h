#pragma once
// The record of a dataset as stored now, after a save or deletion was refused because another user
// changed or removed the row meanwhile (db::SqlError category Stale): the cached changes are dropped,
// the dataset is read again and the record found again by the key its update object's WHERE reads.
// A record that is gone leaves the dataset on its nearest row.

namespace db {
class Query;
}

namespace framework {

// Whether the error in flight is such a refusal; called inside a catch block.
bool RegistroDesatualizado();

void RecarregaRegistro(db::Query& Query);

} // namespace framework
