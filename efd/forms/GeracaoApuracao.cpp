/*
 * Reads an ICMS assessment row into a struct, refuses the EFD file while its data is not ready,
 * and stores the finished file back in that row. The struct leApuracaoEfd fills is the input of
 * the checks, and its company and period bind their queries. verificaGeracaoEfd returns normally
 * only when every check passes; a refusal leaves by ui::Abort, so callers need no result to test.
 * Storing is a separate step that takes only the id, the path and the account, and does not repeat
 * the checks, so they have to run before it.
 */
#include "efd/forms/GeracaoApuracao.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"

#include <QString>

#include <fstream>
#include <iterator>
#include <sstream>

namespace efd {

namespace {

// fromStdString decodes UTF-8, so the std::string texts passed here must be in that encoding for
// accents to survive.
QString q(const std::string& s) { return QString::fromStdString(s); }

std::string ddmmyyyy(const base::DateTime& d)
{
    // Ten characters plus the terminator: 5 March 2023 gives "05/03/2023". snprintf cuts anything
    // longer instead of running past the buffer.
    char t[11];
    std::snprintf(t, sizeof t, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    return t;
}

} // namespace

std::optional<ApuracaoEfd> leApuracaoEfd(db::Connection& conexao, int id)
{
    // The LEFT JOIN keeps the assessment when its company row is missing, and NVL then reads the
    // 1010 flag as 0, as it does for a null block K flag. The layout version is worked out by the
    // database from the start date, not stored in the row.
    db::Statement s(conexao,
                    "SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.DATA_FECHAMENTO, "
                    "KELVO_FIS.PKG_APURACAO_ICMS.BuscaVersaoEFDFiscal(a.DATA_INICIAL) VERSAO, NVL(a.GERA_BLOCO_K, 0), "
                    "a.ID_ENTIDADE_ESCRITORIO, NVL(e.GERA_BLOCO_1010_EFD_FISCAL, 0), a.CODIGO_CONTA_CONTABIL "
                    "FROM KELVO_FIS.APURACAO_ICMS a LEFT JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA "
                    "WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms");
    s.bind("id_apuracao_icms", db::Value(id));
    if (!s.execute())
        return std::nullopt;
    ApuracaoEfd a;
    a.id = id;
    // Values are read by position, so a change to the SELECT list must be matched here. The
    // closing date, office and account stay db::Value because later steps must tell null from a
    // real value.
    a.empresa = s.value(0).toInt();
    a.dataInicial = s.value(1).toDateTime();
    a.dataFinal = s.value(2).toDateTime();
    a.dataFechamento = s.value(3);
    a.versaoEfd = s.value(4).toString();
    a.geraBlocoK = s.value(5).toInt();
    a.escritorio = s.value(6);
    a.geraBloco1010 = s.value(7).toInt();
    a.contaContabil = s.value(8);
    return a;
}

std::string leiauteNaoGerado(const std::string& versao)
{
    return "O leiaute " + (versao.empty() ? std::string("(nenhum)") : versao)
           + " da EFD ICMS/IPI, que o período da apuração pede, ainda não é gerado por este sistema.";
}

bool existeDocumentoInconsistente(db::Connection& conexao, const ApuracaoEfd& a, bool semContingencia,
                                  bool soContingencia)
{
    // Each flag switches its own filter: bound as 'N', the left side of the OR is true and the
    // filter lets every row through. NVL is needed in the NOT IN, since a null form would compare
    // as unknown and drop the row; in the second filter a null form is rightly left out. Keep the
    // two lists equal, or a form could fall under both checks or neither.
    db::Statement s(conexao,
                    "SELECT COUNT(*) FROM TABLE(KELVO_FIS.PKG_INCONSISTENCIA_FISCAL.PPL_INCONSISTENCIA_FISCAL("
                    ":P_CODIGO_EMPRESA, :P_DATA_INICIAL, :P_DATA_FINAL, :P_CONSOLIDAR_EMPRESA_CNPJ)) "
                    "WHERE APURACAO = 'ICMS/IPI' "
                    "AND (:SEM_CONTINGENCIA <> 'S' OR NVL(FORMA_EMISSAO, ' ') NOT IN ('Contigencia', 'SCAN', 'DPEC', 'FS-DA')) "
                    "AND (:SO_CONTINGENCIA <> 'S' OR FORMA_EMISSAO IN ('Contigencia', 'SCAN', 'DPEC', 'FS-DA'))");
    s.bind("P_CODIGO_EMPRESA", db::Value(a.empresa));
    s.bind("P_DATA_INICIAL", db::Value(a.dataInicial));
    s.bind("P_DATA_FINAL", db::Value(a.dataFinal));
    s.bind("P_CONSOLIDAR_EMPRESA_CNPJ", db::Value(1));
    s.bind("SEM_CONTINGENCIA", db::Value(std::string(semContingencia ? "S" : "N")));
    s.bind("SO_CONTINGENCIA", db::Value(std::string(soContingencia ? "S" : "N")));
    return s.execute() && s.value(0).toInt() >= 1;
}

std::string ordensAbertas(db::Connection& conexao, const ApuracaoEfd& a, const base::DateTime& hoje)
{
    // Q_ValidaOps: the orders of the lines of every company of the same trimmed CNPJ and state
    // registration, programmed in the period, not cancelled, not closed and overdue.
    db::Statement s(conexao,
                    "SELECT t.ID_TABELA_PCP, t.DATA_PROGRAMACAO "
                    "FROM KELVO_PCP.TABELA_PCP t "
                    "JOIN KELVO_PCP.LINHA_PRODUCAO l ON l.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO "
                    "JOIN KELVO_FIS.EMPRESA g ON g.CODIGO_EMPRESA = l.CODIGO_EMPRESA "
                    "JOIN KELVO_FIS.EMPRESA e ON TRIM(e.CGC) = TRIM(g.CGC) AND e.INSCRICAO_ESTADUAL = g.INSCRICAO_ESTADUAL "
                    "WHERE e.CODIGO_EMPRESA = :codigo_empresa "
                    "AND t.DATA_PROGRAMACAO BETWEEN :data_inicial AND :data_final "
                    "AND NVL(t.SITUACAO, ' ') <> 'C' AND t.DATA_FECHAMENTO IS NULL "
                    "AND t.DATA_PROGRAMACAO + NVL(l.DIAS_PRODUCAO, 0) < :data "
                    "ORDER BY t.DATA_PROGRAMACAO, t.ID_TABELA_PCP");
    s.bind("codigo_empresa", db::Value(a.empresa));
    s.bind("data_inicial", db::Value(a.dataInicial));
    s.bind("data_final", db::Value(a.dataFinal));
    // The limit is strict: an order programmed for 10 March with 5 production days is not listed
    // on 15 March and is listed from 16 March. This holds when the caller passes a date without
    // time, as verificaGeracaoEfd does.
    s.bind("data", db::Value(hoje));
    std::string lista;
    int n = 0;
    // execute() already stands on the first row, so next() is called only from the second on; with
    // no rows the list stays empty, which the caller reads as nothing open.
    for (bool linha = s.execute(); linha; linha = s.next()) {
        // The eleventh row is only proof that there are more: ten orders give ten entries and no
        // suffix, eleven give the same ten and the suffix.
        if (++n > 10) {
            lista += " e mais ...";
            break;
        }
        if (!lista.empty())
            lista += ", ";
        lista += s.value(0).toString() + "-" + ddmmyyyy(s.value(1).toDateTime());
    }
    return lista;
}

void verificaGeracaoEfd(db::Connection& conexao, const ApuracaoEfd& a, ui::Dialogs& dialogs,
                        ui::ModalResult padraoContingencia)
{
    // Documents outside contingency block outright, so they are tested first; the user is asked
    // about contingency notes only once no other inconsistency remains.
    if (existeDocumentoInconsistente(conexao, a, true)) {
        dialogs.information(QStringLiteral("Não é possível gerar o arquivo EFD. O período possui Notas \"Em Digitação\" e "
                                           "\"Em Processamento\" ! Favor verificar as notas com problema, apurar e tentar "
                                           "novamente!"));
        throw ui::Abort();
    }
    // The question appears only if such notes exist, and any answer other than Yes, including a
    // dialog closed without one, stops the generation.
    if (existeDocumentoInconsistente(conexao, a, false, true)
        && dialogs.confirm(QStringLiteral("Encontramos notas em Contingência no período não autorizadas! Deseja continuar? "),
                           ui::MessageButtons::YesNo, padraoContingencia)
               != ui::mrYes)
        throw ui::Abort();
    if (a.dataFechamento.isNull()) {
        dialogs.information(QStringLiteral("Atenção! Para gerar o Arquivo EFD é necessário que a Apuração ICMS para este "
                                           "período esteja Fechada! Por favor, verifique! "));
        throw ui::Abort();
    }
    const base::DateTime hoje = framework::DataHoraServidor();
    // Both dates lose their time of day so the comparison is by calendar day. For a period ending
    // 31 March the orders are not checked on 31 March itself, but from 1 April on. The day comes
    // from the database server, not from the workstation clock.
    const base::DateTime dia = base::DateTime::fromParts(hoje.year(), hoje.month(), hoje.day());
    const base::DateTime fim = base::DateTime::fromParts(a.dataFinal.year(), a.dataFinal.month(), a.dataFinal.day());
    if (fim < dia && a.geraBlocoK == 1) {
        const std::string ops = ordensAbertas(conexao, a, dia);
        if (!ops.empty()) {
            dialogs.error(QStringLiteral("Atenção! Para gerar o Arquivo EFD com a opção \"Gera Bloco K\" ativo é necessário "
                                         "que as Ordens de Produção do Período da Apuração estejam Fechadas!")
                          + QStringLiteral("\r OPs: ") + q(ops));
            throw ui::Abort();
        }
    }
    if (a.versaoEfd == "007") {
        if (a.escritorio.isNull()) {
            dialogs.information(QStringLiteral("Atenção! Na versão 007 do EFD é obrigatório informar o email do contador e por "
                                               "isso tem que ser preechido o campo \"Escritório Contabilidade\" na aba "
                                               "\"Parâmetros\"! Por favor, reabra a apuração e verifique! "));
            throw ui::Abort();
        }
        db::Statement s(conexao, "SELECT TRIM(E_MAIL) FROM KELVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :id_entidade");
        s.bind("id_entidade", a.escritorio);
        // Three cases count as no e-mail: no entity row, a null column and an empty text. The
        // order matters, as value(0) is read only after execute() has found a row.
        if (!s.execute() || s.value(0).isNull() || s.value(0).toString().empty()) {
            dialogs.information(QStringLiteral("Atenção! Na versão 007 do EFD é obrigatório informar o email do contador! Por "
                                               "favor, verifique o cadastro de entidade do contador informado nos "
                                               "Parâmetros! "));
            throw ui::Abort();
        }
    }
}

bool gravaArquivoGerado(db::Connection& conexao, int id, const std::string& arquivo, const std::string& tipo,
                        const db::Value& contaContabil)
{
    // The file is opened before the type is looked at, so a missing file gives false even for a
    // type that stores nothing. Binary mode keeps the line endings byte for byte.
    std::ifstream in(arquivo, std::ios::binary);
    if (!in)
        return false;
    std::string coluna;
    // Upper-casing makes the match ignore case, so "efd" and "EFD" choose the same column.
    const QString t = q(tipo).toUpper();
    if (t == QStringLiteral("EFD"))
        coluna = "ARQUIVO_EFD_FISCAL";
    else if (t == QStringLiteral("GIA"))
        coluna = "ARQUIVO_GIA";
    else if (t == QStringLiteral("SINTEGRA"))
        coluna = "ARQUIVO_SINTEGRA";
    else if (t == QStringLiteral("PGVAT"))
        coluna = "ARQUIVO_PGVAT";
    else if (t == QStringLiteral("DIEF"))
        coluna = "ARQUIVO_DIEF";
    else
        return true; // DMA and DIME have no file column
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Account 0 shows the difference: it is written with an EFD file but left out with a GIA file,
    // where the row keeps the account it had.
    const bool comConta = t == QStringLiteral("EFD") ? !contaContabil.isNull()
                                                     : !contaContabil.isNull() && contaContabil.toDouble() > 0;
    // A column name cannot be a bind parameter, so it is concatenated; it comes only from the
    // literals above, never from the caller's text. The account placeholder is present only when
    // comConta is true, and the bind below must follow the same condition.
    db::Statement s(conexao, "/*PRG# 26216*/ UPDATE KELVO_FIS.APURACAO_ICMS SET " + coluna + " = :arquivo"
                                 + (comConta ? std::string(", CODIGO_CONTA_CONTABIL = :codigo_conta_contabil") : std::string())
                                 + " WHERE ID_APURACAO_ICMS = :id_apuracao_icms");
    s.bind("arquivo", db::Value(db::Blob{bytes.str()}));
    if (comConta)
        s.bind("codigo_conta_contabil", contaContabil);
    s.bind("id_apuracao_icms", db::Value(id));
    s.execute();
    return true;
}

void gravaGeracaoEfd(db::Connection& conexao, int id, const std::string& arquivo, const db::Value& contaContabil,
                     const std::string& usuario)
{
    // Opened before the first UPDATE so that the stamp and the file share one commit on this
    // connection.
    db::Transaction tx(conexao);
    db::Statement s(conexao, "UPDATE KELVO_FIS.APURACAO_ICMS SET USUARIO_GERACAO_EFD = :usuario, DATA_GERACAO_EFD = :data "
                             "WHERE ID_APURACAO_ICMS = :id_apuracao_icms");
    s.bind("usuario", db::Value(usuario));
    s.bind("data", db::Value(framework::DataHoraServidor()));
    s.bind("id_apuracao_icms", db::Value(id));
    s.execute();
    // The stamp has already been executed here, and the exception leaves before commit(), so a
    // missing file does not leave an assessment marked as generated.
    if (!gravaArquivoGerado(conexao, id, arquivo, "EFD", contaContabil))
        throw std::runtime_error("O arquivo " + arquivo + " não existe.");
    tx.commit();
}

} // namespace efd
