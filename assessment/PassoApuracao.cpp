#include "assessment/PassoApuracao.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "framework/DetailGrid5.h"
#include "framework/RotinasBanco.h"

#include <stdexcept>

namespace assessment {

void executaPassoApuracao(framework::TF_DetailGrid5& f, const char* bloco,
                          const std::vector<std::pair<std::string, db::Value>>& binds)
{
    // Inside the run's transaction the row's pending change goes with the step's stamp; a save of
    // its own would commit the run's transaction (and its lock) half-way.
    if (f.MainTable->isEditing()) {
        if (db::Database::byName(f.MainTable->databaseName()).connection().inTransaction())
            f.MainTable->post();
        else
            f.Grava();
    }
    db::Query passo;
    passo.setDatabaseName(f.MainTable->databaseName());
    passo.setSql(bloco);
    for (const auto& [nome, valor] : binds)
        passo.paramByName(nome).setValue(valor);
    // The step's own transaction, or its part of the one a caller opened.
    db::Transaction transacao(db::Database::byName(f.MainTable->databaseName()));
    try {
        passo.execSQL();
        f.Altera();
        f.MainTable->fieldByName("USUARIO_APURACAO").setValue(db::Value(framework::UsuarioBanco()));
        f.MainTable->fieldByName("DATA_APURACAO").setValue(db::Value(framework::DataHoraServidor()));
        f.MainTable->post();
        f.MainTable->applyUpdates();
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        try {
            f.Altera();
        } catch (const std::exception&) {
            // The step's own error is the one the user must see.
        }
        throw;
    }
    f.MainTable->commitUpdates();
    f.Altera();
}

} // namespace assessment
