/*
 * Generates the PGVAT file and refuses an assessment that is not ready for it. geraPgvatDaApuracao
 * checks the assessment, then geraArquivoPgvat opens a snapshot and a staged file and runs one
 * Geracao inside them. That run keeps its cursors by query name and passes the rows of a
 * register's query to linha, which writes and counts them. The counts also go into the key lists
 * along the way, so block 9 must come last: its lines and totals rest on what the earlier blocks
 * recorded. Invalid registrations are collected during the run and offered for viewing after it.
 */
#include "declarations/pgvat/GeracaoPgvat.h"

#include "declarations/common/Registro.h"
#include "declarations/pgvat/RegistrosPgvat.h"

#include "efd/engine/KeyLists.h"
#include "efd/engine/QueryCursor.h"
#include "efd/engine/RegisterCounts.h"
#include "efd/layouts/hooks/DefineInscricaoEstadual.h"
#include "framework/LinhaRegistro.h"

#include "base/Text.h"
#include "db/Connection.h"
#include "db/Snapshot.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "textfile/TextFile.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <cctype>
#include <map>
#include <memory>
#include <string>

namespace declaracoes::pgvat {

namespace {

using efd::QueryCursor;

// A null comes back as an empty text, but a column the query lacks raises std::logic_error, so a
// mismatch cannot pass as a blank.
std::string texto(const efd::Row& r, const char* coluna)
{
    const int c = r.columnIndex(coluna);
    if (c < 0)
        throw std::logic_error(std::string("PGVAT: the query has no column ") + coluna);
    return r.isNull(c) ? std::string() : r.value(c).toString();
}

// Unlike texto, this keeps a null as a null value, which callers test with isNull or bind on.
db::Value valor(const efd::Row& r, const char* coluna)
{
    const int c = r.columnIndex(coluna);
    if (c < 0)
        throw std::logic_error(std::string("PGVAT: the query has no column ") + coluna);
    return r.value(c);
}

// Whether the text (in upper case) names the parameter ":NOME" as a whole word.
bool nomeiaParametro(const std::string& sql, const std::string& nome)
{
    for (std::size_t p = sql.find(nome); p != std::string::npos; p = sql.find(nome, p + 1)) {
        const std::size_t fim = p + nome.size();
        // A longer name is no match: in ":ID_APURACAO_ICMS" the search for ":ID_APURACAO" stops
        // before "_" and is rejected. A second colon in front of the name rejects it too.
        const bool inteiro = fim == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[fim])) || sql[fim] == '_');
        if (inteiro && (p == 0 || sql[p - 1] != ':'))
            return true;
    }
    return false;
}

class Geracao {
public:
    Geracao(db::Connection& conexao, const Entradas& e, textfile::TextFile& arquivo, ui::Dialogs& dialogs)
        : conexao_(conexao), e_(e), arquivo_(arquivo), dialogs_(dialogs), chaves_(conexao, nullptr)
    {
    }

    void executa();

private:
    // The register's query, prepared once per run, with the run's values bound where it names them.
    QueryCursor& consulta(const char* nome);
    // A register line of the cursor's current row: its counter, the block's and the file's.
    void linha(const RegistroPgvat& registro, const QueryCursor& q);
    // Every row of the query as a line of the register, then its count under key 2.
    void todas(const char* consulta, const char* codigo);
    void conta(const char* codigo) { chaves_.include(kChaveContagens, codigo, db::Value(static_cast<double>(contagens_.count(codigo)))); }
    // A closing line written by the run itself.
    void fechamento(const char* codigo, std::int64_t quantidade);

    void registro0000();
    void participantes();
    void bloco5();
    void bloco9();

    db::Connection& conexao_;
    const Entradas& e_;
    textfile::TextFile& arquivo_;
    ui::Dialogs& dialogs_;
    efd::KeyLists chaves_;
    efd::RegisterCounts contagens_;
    // Owned by pointer, so a reference from consulta stays valid while further queries are added;
    // bloco5 holds several at once.
    std::map<std::string, std::unique_ptr<QueryCursor>> consultas_;
};

// The first request for a name loads, prepares and binds the query; later ones return the same
// cursor. Parameters outside the list below, tem_movimento and ID_NOTA_FISCAL, are bound by bloco5
// before it executes the query.
QueryCursor& Geracao::consulta(const char* nome)
{
    auto& q = consultas_[nome];
    if (!q) {
        const std::string sql = db::SqlSet::get(kConjunto).text(nome);
        q = std::make_unique<QueryCursor>(conexao_, nome, sql, nullptr);
        const std::pair<const char*, db::Value> params[] = {
            {":codigo_empresa", db::Value(e_.empresa)},  {":id_apuracao_icms", db::Value(e_.apuracao)},
            {":id_apuracao", db::Value(e_.apuracao)},    {":data_inicial", db::Value(e_.inicio)},
            {":data_final", db::Value(e_.fim)},          {":codigo_finalidade", db::Value(e_.finalidade)},
        };
        const std::string maiusculo = base::text::upper(sql);
        // Both texts are in upper case, so spelling does not matter; n + 1 drops the colon for the
        // bind.
        for (const auto& [n, v] : params)
            if (nomeiaParametro(maiusculo, base::text::upper(n)))
                q->bind(n + 1, v);
    }
    return *q;
}

// Only as many columns as the register has fields are written, so further columns of the query
// stay out of the file. A write that throws leaves the line uncounted.
void Geracao::linha(const RegistroPgvat& registro, const QueryCursor& q)
{
    framework::GravaLinhaArquivo(LinhaPgvat(registro, q), registro.quantidade(), "|", arquivo_, 0);
    contagens_.addLine(contagens_.code(registro.codigo));
}

// A true execute already stands on the first row, so next is called only after that row is
// written. Without rows no line is written and the count is filed as 0.
void Geracao::todas(const char* nome, const char* codigo)
{
    const RegistroPgvat& registro = registroPgvat(codigo);
    QueryCursor& q = consulta(nome);
    for (bool ok = q.execute(); ok; ok = q.next())
        linha(registro, q);
    q.reset();
    conta(codigo);
}

// Leaves the counters alone: callers add 1 to the quantity for this very line and call addFileLine
// afterwards.
void Geracao::fechamento(const char* codigo, std::int64_t quantidade)
{
    arquivo_.writeLine(std::string(codigo) + "|" + std::to_string(quantidade));
}

// Register 0000; a company whose postcode leads to no city would give a file without it.
void Geracao::registro0000()
{
    QueryCursor& q = consulta("Q_Registro0000");
    if (q.execute()) {
        if (valor(q, "CODIGO_MUNICIPIO").isNull()) {
            // Copied before the reset, because the message still needs it once the row is given
            // up.
            const std::string cep = texto(q, "CEP");
            q.reset();
            dialogs_.error(QString::fromStdString(
                "O CEP \"" + cep + "\" da empresa " + std::to_string(e_.empresa)
                + " não leva a nenhuma cidade: o registro 0000 do PGVAT não pode ser gerado. Por favor, verifique!"));
            throw ui::Abort();
        }
        linha(registroPgvat("0000"), q);
    }
    q.reset();
    conta("0000");
}

// The participants of the period into the connection's own table, each with the registration
// chosen for it; those whose own registration fails the check too go under key 7.
void Geracao::participantes()
{
    db::Statement(conexao_, db::SqlSet::get(kConjunto).text("Q_DeleteTable0150")).execute();
    QueryCursor& q = consulta("Q_Inscricao_0150");
    QueryCursor& entidade = consulta("Q_entidade");
    db::Statement insere(conexao_, db::SqlSet::get(kConjunto).text("Q_Incluir_Inscricao_0150"));
    for (bool ok = q.execute(); ok; ok = q.next()) {
        const db::Value id = valor(q, "ID_ENTIDADE");
        const efd::RegistrationChoice escolha = efd::registrationOfRow(q, entidade, efd::RegistrationForm::Pgvat);
        // An invalid registration is only noted for the report; the participant is still inserted
        // below.
        if (escolha.invalid)
            chaves_.include(kChaveInscricaoInvalida, "I", db::Value(static_cast<double>(id.toInt64())));
        insere.bind("inscricao_estadual_dest", db::Value(escolha.ie));
        insere.bind("id_entidade_dest", id);
        insere.bind("tipo_dest", valor(q, "TIPO"));
        insere.bind("nome_dest", valor(q, "NOME"));
        insere.bind("codigo_pais_dest", valor(q, "CODIGO_PAIS_DEST"));
        insere.bind("cnpj_dest", valor(q, "CNPJ"));
        insere.bind("cpf_dest", valor(q, "CPF"));
        insere.bind("codigo_municipio_dest", valor(q, "CODIGO_MUNICIPIO"));
        insere.bind("logradouro_dest", valor(q, "LOGRADOURO"));
        insere.bind("numero_dest", valor(q, "NUMERO"));
        insere.bind("bairro_dest", valor(q, "BAIRRO"));
        insere.bind("codigo_cliente", valor(q, "CODIGO_CLIENTE"));
        insere.bind("uf_dest", valor(q, "UF"));
        insere.bind("cep", valor(q, "CEP"));
        insere.bind("fone", valor(q, "FONE"));
        insere.execute();
        insere.reset();
    }
    q.reset();
}

// Both note queries are opened before 5001 is written, because its query takes as a parameter
// whether the block has notes. With no entries and three exits tem_movimento is 1; with neither it
// is 0.
void Geracao::bloco5()
{
    contagens_.startBlock();
    QueryCursor& entradas = consulta("Q_Registro5200");
    QueryCursor& saidas = consulta("Q_Registro5400");
    const bool temEntradas = entradas.execute();
    const bool temSaidas = saidas.execute();
    QueryCursor& q5001 = consulta("Q_Registro5001");
    q5001.bind("tem_movimento", db::Value(temEntradas || temSaidas ? 1 : 0));
    if (q5001.execute())
        linha(registroPgvat("5001"), q5001);
    q5001.reset();
    conta("5001");

    // Writes each note followed directly by its items, then files both counts. The note cursor
    // arrives executed and on its first row, so temNotas stands in for the result of execute.
    const auto notas = [this](QueryCursor& notas, bool temNotas, const char* codigo, const char* itens, const char* codigoItem) {
        const RegistroPgvat& nota = registroPgvat(codigo);
        const RegistroPgvat& item = registroPgvat(codigoItem);
        QueryCursor& q = consulta(itens);
        for (bool ok = temNotas; ok; ok = notas.next()) {
            linha(nota, notas);
            q.bind("ID_NOTA_FISCAL", valor(notas, "ID_NOTA_FISCAL"));
            for (bool i = q.execute(); i; i = q.next())
                linha(item, q);
            q.reset();
        }
        notas.reset();
        conta(codigo);
        conta(codigoItem);
    };
    notas(entradas, temEntradas, "5200", "Q_Registro5220", "5220");
    notas(saidas, temSaidas, "5400", "Q_Registro5440", "5440");
    todas("Q_Registro5800", "5800");
    // The closing line counts itself: after 40 lines in the block it reads "5990|41". Only the
    // file's total is raised afterwards, since the block's is not read again before the next
    // startBlock.
    fechamento("5990", contagens_.linesInBlock() + 1);
    contagens_.addFileLine();
    // Filed by hand, because fechamento does not count the line under its code.
    chaves_.include(kChaveContagens, "5990", db::Value(1.0));
}

void Geracao::bloco9()
{
    contagens_.startBlock();
    todas("Q_Registro9001", "9001");
    const RegistroPgvat& r9900 = registroPgvat("9900");
    QueryCursor& q = consulta("Q_Registro9900");
    for (bool ok = q.execute(); ok; ok = q.next())
        linha(r9900, q);
    q.reset();
    // Taken before the closing lines and raised by 3 for them: with 13 lines from the query, the
    // first one reads "9900|9900|16". One 9001 line would then make the block's closing "9990|18".
    const std::int64_t linhas9900 = contagens_.count("9900");
    for (const auto& [codigo, quantidade] :
         {std::pair<const char*, std::int64_t>{"9900", linhas9900 + 3}, {"9990", 1}, {"9999", 1}}) {
        arquivo_.writeLine(std::string("9900|") + codigo + "|" + std::to_string(quantidade));
        contagens_.addBlockLine();
    }
    fechamento("9990", contagens_.linesInBlock() + 1);
    contagens_.addFileLine();
    // The 9990 line must already be in the file's count here; the + 1 stands for 9999 itself.
    fechamento("9999", contagens_.linesInFile() + 1);
    contagens_.addFileLine();
}

// Counters and both keys are cleared first, so nothing from an earlier run enters the counts or
// the report.
void Geracao::executa()
{
    contagens_.reset();
    chaves_.clear(kChaveContagens);
    chaves_.clear(kChaveInscricaoInvalida);

    contagens_.startBlock();
    registro0000();
    todas("Q_Registro0001", "0001");
    participantes();
    todas("Q_Registro0150", "0150");
    todas("Q_Registro0300", "0300");
    // The block's count includes its closing line, as those of blocks 5 and 9 do.
    fechamento("0990", contagens_.linesInBlock() + 1);
    contagens_.addFileLine();
    chaves_.include(kChaveContagens, "0990", db::Value(1.0));

    bloco5();
    bloco9();
}

} // namespace

// Columns are taken by position, 1 to 4, so the query must keep its column order; column 0 is not
// read. No rows give an empty list.
std::vector<Inconsistencia> leInconsistencias(db::Connection& conexao, const Entradas&)
{
    db::Statement q(conexao, db::SqlSet::get(kConjunto).text("Q_Inscricao"));
    std::vector<Inconsistencia> out;
    for (bool ok = q.execute(); ok; ok = q.next()) {
        Inconsistencia i;
        i.codigo = q.value(1).toInt64();
        i.nome = q.value(2).toString();
        i.inscricao = q.value(3).toString();
        i.uf = q.value(4).toString();
        out.push_back(std::move(i));
    }
    return out;
}

// The file is written and concluded inside the snapshot. The participants are read and the
// question is asked only after it has ended, so that dialog does not hold it open.
Resultado geraArquivoPgvat(db::Connection& conexao, const Entradas& entradas, ui::Dialogs& dialogs,
                           const Visualiza& visualiza)
{
    Resultado r;
    {
        // Every register from one state of the database, whatever another user commits meanwhile.
        db::Snapshot snapshot(conexao);
        framework::GeracaoArquivo geracao(entradas.arquivo, framework::FalhaArquivo::InformaERepassa, dialogs);
        r.arquivo = geracao.executa([&](framework::GeracaoArquivo& g) {
            // The run's cursors are destroyed at the end of this statement, before conclui. An
            // exception skips conclui, so the file is not committed.
            Geracao(conexao, entradas, g.arquivo(), dialogs).executa();
            g.conclui();
        });
        snapshot.end();
    }
    r.inconsistencias = leInconsistencias(conexao, entradas);
    // The order matters: no question without participants, and visualiza is tested before the call
    // because an empty std::function throws.
    if (!r.inconsistencias.empty()
        && dialogs.message(ui::MessageKind::Information, QString::fromUtf8(kPerguntaInconsistencias),
                           ui::MessageButtons::YesNo) == ui::mrYes
        && visualiza)
        visualiza(r.inconsistencias);
    dialogs.information(QString::fromUtf8(kConcluido));
    return r;
}

std::string leiautePgvatNaoGerado(const std::string& versao)
{
    return "O leiaute " + (versao.empty() ? std::string("(nenhum)") : versao)
           + " do PGVAT, que o período da apuração pede, ainda não é gerado por este sistema.";
}

// The checks run in a fixed order and the first to fail shows its message and ends the call. An
// unknown assessment raises RecusaDeclaracao instead of returning nullopt.
std::optional<Resultado> geraPgvatDaApuracao(db::Connection& conexao, int apuracao, const std::string& arquivo,
                                             int finalidade, ui::Dialogs& dialogs, const Visualiza& visualiza)
{
    db::Statement q(conexao, "SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.DATA_FECHAMENTO, "
                             "SUBSTR(KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAOPGVAT(TRUNC(a.DATA_INICIAL)), 1, 3) VERSAO "
                             "FROM KELVO_FIS.APURACAO_ICMS a WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms");
    q.bind("id_apuracao_icms", db::Value(apuracao));
    if (!q.execute())
        throw RecusaDeclaracao("Não existe a apuração " + std::to_string(apuracao) + ".");
    Entradas e;
    e.empresa = q.value(0).toInt();
    e.apuracao = apuracao;
    e.inicio = q.value(1).toDateTime();
    e.fim = q.value(2).toDateTime();
    const bool fechada = !q.value(3).isNull();
    // Trimming lets "01 " pass as "01"; a null becomes an empty text, which the layout check
    // refuses as "(nenhum)".
    const std::string versao = q.value(4).isNull() ? std::string() : std::string(base::text::trim(q.value(4).toString()));
    q.reset();
    if (!fechada) {
        dialogs.information(QStringLiteral("Atenção! Para gerar o Arquivo PGVAT é necessário que a Apuração ICMS para este "
                                           "período esteja Fechada! Por favor, verifique! "));
        return std::nullopt;
    }
    if (e.empresa <= 0) {
        dialogs.warning(QStringLiteral("É necessário informar a empresa!"));
        return std::nullopt;
    }
    if (base::text::trim(arquivo).empty()) {
        dialogs.information(QStringLiteral("Por favor especifique o arquivo antes de continuar."));
        return std::nullopt;
    }
    if (versao != "01") {
        dialogs.information(QString::fromStdString(leiautePgvatNaoGerado(versao)));
        return std::nullopt;
    }
    e.finalidade = finalidade;
    e.arquivo = base::text::trim(arquivo);
    Resultado r = geraArquivoPgvat(conexao, e, dialogs, visualiza);
    if (r.arquivo.caminho.empty())
        return std::nullopt;
    return r;
}

} // namespace declaracoes::pgvat
