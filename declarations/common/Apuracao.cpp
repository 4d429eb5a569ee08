/*
 * Reads the assessment that a declaration is written for, together with its company's data, and
 * decides whether a file may be written for it. The caller loads the record with leApuracao and
 * passes it to motivoSemArquivo, which answers with a message or an empty string.
 */
#include "declarations/common/Apuracao.h"

#include "declarations/common/Registro.h"

#include "base/Text.h"
#include "db/Statement.h"

namespace declaracoes {

ApuracaoDeclaracao leApuracao(db::Connection& conexao, int apuracao)
{
    db::Statement q(conexao, "SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.DATA_FECHAMENTO, e.UF, e.VERSAO_PREF "
                             "FROM KELVO_FIS.APURACAO_ICMS a "
                             "JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA "
                             "WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms");
    q.bind("id_apuracao_icms", db::Value(apuracao));
    // A company code of 0 or less is treated like a missing assessment.
    if (!q.execute() || q.value(0).toInt() <= 0)
        throw RecusaDeclaracao("Não existe a apuração " + std::to_string(apuracao) + ".");
    const auto texto = [&](int i) {
        return q.value(i).isNull() ? std::string() : std::string(base::text::trim(q.value(i).toString()));
    };
    ApuracaoDeclaracao a;
    a.empresa = q.value(0).toInt();
    a.inicio = q.value(1).toDateTime();
    a.fim = q.value(2).toDateTime();
    // Only the presence of the closing date matters; the date itself is not kept.
    a.fechada = !q.value(3).isNull();
    a.ufEmpresa = texto(4);
    a.versaoPref = texto(5);
    q.reset();
    return a;
}

// The open assessment is tested first, so its message wins when the path is blank too.
std::string motivoSemArquivo(const ApuracaoDeclaracao& apuracao, const std::string& arquivo, const char* nomeArquivo)
{
    if (!apuracao.fechada)
        return std::string("Atenção! Para gerar o Arquivo ") + nomeArquivo
               + " é necessário que a Apuração ICMS para este período esteja Fechada! Por favor, verifique! ";
    if (base::text::trim(arquivo).empty())
        return "Por favor especifique o caminho do arquivo antes de continuar.";
    return {};
}

} // namespace declaracoes
