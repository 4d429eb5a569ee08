/*
 * Recognises a stale-record refusal and rereads a dataset without its cached changes, returning to
 * the same record by key or, failing that, by position.
 */
#include "framework/RecarregaRegistro.h"

#include "db/Query.h"
#include "db/SqlError.h"
#include "db/UpdateSql.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace framework {

bool RegistroDesatualizado()
{
    try {
        // Rethrows the error being handled to sort it by type; with none in flight the program
        // would terminate.
        throw;
    } catch (const db::SqlError& e) {
        return e.category() == db::SqlError::Category::Stale;
    } catch (...) {
        return false;
    }
}

void RecarregaRegistro(db::Query& Query)
{
    if (!Query.active())
        return;
    std::string nomes;
    std::vector<db::Value> chave;
    if (Query.updateObject() && !Query.isEmpty())
        for (const std::string& campo : Query.updateObject()->keyFields()) {
            const db::Field* f = Query.findField(campo);
            if (!f)
                continue;
            nomes += (nomes.empty() ? "" : ";") + campo;
            // The old value is preferred because the stored row still has it when the user edited
            // the key.
            chave.push_back(f->oldValue().isNull() ? f->value() : f->oldValue());
        }
    const int posicao = Query.recNo();
    Query.cancelUpdates();
    Query.close();
    Query.open();
    if (!chave.empty() && Query.locate(nomes, chave))
        return;
    // Position 7 in a dataset now holding 5 records becomes 5.
    if (posicao > 0 && !Query.isEmpty())
        Query.setRecNo(std::min(posicao, Query.recordCount()));
}

} // namespace framework
