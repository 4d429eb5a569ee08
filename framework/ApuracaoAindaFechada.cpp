/*
 * Reads the closing date of the assessment afresh and returns quietly only when the row exists and
 * the date is set; otherwise it explains which of the two failed and aborts.
 */
#include "framework/ApuracaoAindaFechada.h"

#include "db/Statement.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <string>

namespace framework {

void exigeApuracaoAindaFechada(db::Connection& conexao, int apuracao, const char* arquivo, ui::Dialogs& dialogs)
{
    db::Statement q(conexao, "SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID");
    q.bind("ID", db::Value(apuracao));
    const bool existe = q.execute();
    // A null date means the month is open; the column is looked at only when a row was found.
    const bool fechada = existe && !q.isNull(0);
    // The query is finished before the message, which may wait for the user.
    q.reset();
    if (fechada)
        return;
    const std::string nome = "A apuração " + std::to_string(apuracao);
    const std::string texto =
        existe ? nome + " foi reaberta por outro usuário. O arquivo " + arquivo
                     + " não foi gerado: feche a apuração e gere o arquivo de novo."
               : nome + " foi excluída por outro usuário. O arquivo " + arquivo + " não foi gerado.";
    dialogs.information(QString::fromStdString(texto));
    throw ui::Abort();
}

} // namespace framework
