/*
 * Writes the DMA text file of one company, assessment and month, turning the rows of a set of
 * named queries into fixed-layout records in ascending order of record number. A run started from
 * an assessment first reads it and derives the company and period, then joins the path used by
 * callers that already hold these inputs. The database is read under a snapshot, and data that
 * cannot be declared stops the run with an exception. The count of establishments gathered early
 * in the run is carried to the closing record.
 */
#include "declarations/dma/GeracaoDma.h"

#include "declarations/common/Apuracao.h"
#include "declarations/common/ConsultasMes.h"
#include "declarations/common/Registro.h"
#include "declarations/dma/Detalhamento.h"
#include "declarations/dma/Registros.h"

#include "base/Money.h"
#include "base/Text.h"
#include "db/Connection.h"
#include "db/Snapshot.h"
#include "framework/ApuracaoAindaFechada.h"
#include "db/Statement.h"
#include "textfile/TextFile.h"
#include "ui/Dialogs.h"

#include <QString>

#include <array>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace declaracoes::dma {

namespace {

using textfile::Record;
using textfile::RecordLayout;

// Month 3 of 2024 gives "03/2024".
std::string mesAno(int mes, int ano)
{
    char texto[16];
    std::snprintf(texto, sizeof texto, "%02d/%04d", mes, ano);
    return texto;
}

// A text column trimmed; a null is empty.
std::string aparado(const db::Value& v)
{
    return v.isNull() ? std::string() : std::string(base::text::trim(v.toString()));
}

// The amounts of one line of records 10 and 11, summed over the operation codes of its kind.
struct Somas {
    // The positions must match kColunas in detalhamentos, which reads and writes the amounts by
    // the same index.
    std::array<base::Money, 4> valores; // VALOR_CONTABIL, BASE_CALCULO, ISENTA, OUTRA
};

// One run of the generation. It keeps references to the inputs and the file, so both must outlive
// it; geraArquivoDma builds it as a temporary and runs it at once.
class Geracao {
public:
    Geracao(db::Connection& conexao, const Entradas& e, textfile::TextFile& arquivo)
        : consultas_(conexao, kConjunto, e.empresa, e.apuracao, e.ano, e.mes), e_(e), arquivo_(arquivo), r_(registros())
    {
    }

    void executa();

private:
    db::Statement prepara(const char* nome) const { return consultas_.prepara(nome); }
    // The record with the year, month and the row's columns named as its fields.
    Record registro(const RecordLayout& layout, const db::Statement& q) const;
    Record registro(const RecordLayout& layout) const;
    void escreve(const Record& r, const std::string& referencia)
    {
        arquivo_.writeLine(declaracoes::linha(r, referencia));
    }
    // Every row of the query as one line of the layout.
    void escreveTodas(const char* consulta, const RecordLayout& layout, const char* referencia);
    void registro00();
    int registros01();
    void detalhamentos(const char* consulta, const RecordLayout& layout, bool entrada);
    void registro13();
    // The first row of the query, if any.
    void primeira(const char* consulta, const RecordLayout& layout, const char* referencia,
                  void (*confere)(const db::Statement&) = nullptr);

    ConsultasMes consultas_;
    const Entradas& e_;
    textfile::TextFile& arquivo_;
    const Registros& r_;
};

// Searches the layout's own fields, so a layout without a year or month field is simply left
// without it. Records 10, 11 and 13 start from this overload because their amounts are summed here
// and not copied from one row.
Record Geracao::registro(const RecordLayout& layout) const
{
    Record r(layout);
    for (const textfile::Field& f : layout.fields()) {
        if (f.name() == "ANO_REFERENCIA")
            r.set("ANO_REFERENCIA", static_cast<std::int64_t>(e_.ano));
        else if (f.name() == "MES_REFERENCIA")
            r.set("MES_REFERENCIA", static_cast<std::int64_t>(e_.mes));
    }
    return r;
}

Record Geracao::registro(const RecordLayout& layout, const db::Statement& q) const
{
    Record r = registro(layout);
    ColunasRegistro(layout, q).preenche(r, q);
    return r;
}

void Geracao::escreveTodas(const char* consulta, const RecordLayout& layout, const char* referencia)
{
    // A query without rows writes nothing and is no error. The registration column is needed in
    // each of these queries, as it names the row in the reference.
    db::Statement q = prepara(consulta);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        const Record r = registro(layout, q);
        escreve(r, std::string(referencia) + " " + coluna(q, "INSCRICAO_ESTADUAL").toString());
    }
}

void Geracao::primeira(const char* consulta, const RecordLayout& layout, const char* referencia,
                       void (*confere)(const db::Statement&))
{
    db::Statement q = prepara(consulta);
    if (!q.execute())
        return;
    // Runs before the line is written, so a refusal thrown by the check keeps the record out of
    // the file.
    if (confere)
        confere(q);
    escreve(registro(layout, q), referencia);
    // The query is left after its first row, so it is reset here instead of being stepped to its
    // end.
    q.reset();
}

void Geracao::registro00()
{
    // Unlike the other queries, this one must give a row; the refusal comes before any line has
    // been written.
    db::Statement q = prepara("Q_Tipo00");
    if (!q.execute())
        throw RecusaDeclaracao("DMA: a empresa " + std::to_string(e_.empresa)
                               + " não tem configuração de exercício para o mês " + mesAno(e_.mes, e_.ano) + ".");
    escreve(registro(r_.r00, q), "empresa " + std::to_string(e_.empresa));
    q.reset();
}

// Record 01 of every establishment; an establishment whose postcode leads to no city would be
// left out of the file and of record 99's count without a word: it is refused.
int Geracao::registros01()
{
    db::Statement q = prepara("Q_Tipo01");
    int n = 0;
    for (bool ok = q.execute(); ok; ok = q.next()) {
        if (coluna(q, "CODIGO_MUNICIPIO_IBGE").isNull())
            throw RecusaDeclaracao("DMA, registro 01: o CEP \"" + aparado(coluna(q, "CEP"))
                                   + "\" do estabelecimento " + coluna(q, "CODIGO_EMPRESA").toString()
                                   + " não leva a nenhuma cidade.");
        Record r = registro(r_.r01, q);
        // Set after the row's columns, from the start of the queried period.
        r.set("DATA_ENCERRACAO_BALANCO", consultas_.inicio());
        escreve(r, "estabelecimento " + coluna(q, "CODIGO_EMPRESA").toString());
        // Counts the lines written, which is the number record 99 declares.
        ++n;
    }
    return n;
}

// Records 10 and 11: the rows per registration, state and code summed per detail number and kind,
// in the order of the three.
void Geracao::detalhamentos(const char* consulta, const RecordLayout& layout, bool entrada)
{
    static constexpr const char* kColunas[] = {"VALOR_CONTABIL", "BASE_CALCULO", "ISENTA", "OUTRA"};
    // The key both groups and sorts. For one registration and state "BA", code 1102 with 100.00
    // and code 1403 with 50.00 share number 0 and kind "01", giving one line of 150.00; code 2102
    // from "SP" gets number 1 and a line of its own.
    std::map<std::tuple<std::string, int, std::string>, Somas> linhas;
    db::Statement q = prepara(consulta);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        // Trimmed because the state is compared exactly. A null becomes empty, which gives number
        // 1 in the entries and 0 in the exits.
        const std::string uf = aparado(coluna(q, "UF"));
        const int cfop = static_cast<int>(coluna(q, "CFOP").toInt64());
        const int numero = entrada ? numeroDetalhamentoEntrada(uf) : numeroDetalhamentoSaida(uf);
        const std::string_view tipo = entrada ? tipoDetalhamentoEntrada(cfop) : tipoDetalhamentoSaida(cfop);
        Somas& s = linhas[{coluna(q, "INSCRICAO_ESTADUAL").toString(), numero, std::string(tipo)}];
        for (std::size_t i = 0; i < 4; ++i)
            s.valores[i] += dinheiro(coluna(q, kColunas[i]));
    }
    // A group is written even when its sums are zero.
    for (const auto& [chave, s] : linhas) {
        const auto& [inscricao, numero, tipo] = chave;
        Record r = registro(layout);
        r.set("INSCRICAO_ESTADUAL", inscricao);
        r.set("NUMERO_DETALHAMENTO", static_cast<std::int64_t>(numero));
        r.set("TIPO_DETALHAMENTO", tipo);
        for (std::size_t i = 0; i < 4; ++i)
            r.set(kColunas[i], s.valores[i]);
        escreve(r, "inscrição " + inscricao + ", detalhamento " + std::to_string(numero) + ", tipo " + tipo);
    }
}

// Record 13: per direction and registration, the codes of fixed assets, of material for use and
// of the other operations.
void Geracao::registro13()
{
    struct Linha {
        std::string status, inscricao;
        std::map<Coluna13, base::Money> valores;
    };
    std::vector<Linha> linhas;
    db::Statement q = prepara("Q_Tipo13");
    for (bool ok = q.execute(); ok; ok = q.next()) {
        const std::string status = coluna(q, "STATUS").toString();
        const std::string inscricao = coluna(q, "INSCRICAO_ESTADUAL").toString();
        // Compares with the last line only, so the query must deliver the rows of one status and
        // registration together; a group that came back later would get a second line. The line is
        // added before the column is known, so a registration with no relevant code still gets a
        // record.
        if (linhas.empty() || linhas.back().status != status || linhas.back().inscricao != inscricao)
            linhas.push_back({status, inscricao, {}});
        // A status other than "E" is treated as an exit.
        const Coluna13 c = colunaRegistro13(status == "E", static_cast<int>(coluna(q, "CFOP").toInt64()));
        if (c != Coluna13::Nenhuma)
            linhas.back().valores[c] += dinheiro(coluna(q, "VALOR_CONTABIL"));
    }
    // Not const, because reading a column that had no code inserts it into the map.
    for (Linha& l : linhas) {
        Record r = registro(r_.r13);
        r.set("INSCRICAO_ESTADUAL", l.inscricao);
        r.set("STATUS", l.status);
        r.set("COMPRA_ATIVO_IMOBILIZADO", l.valores[Coluna13::AtivoImobilizado]);
        r.set("AQUISICAO_MATERIAL_USO", l.valores[Coluna13::MaterialUso]);
        r.set("OUTRAS", l.valores[Coluna13::Outras]);
        // The total of the three columns, not of all codes: entries 1551 with 100, 1556 with 20,
        // 1949 with 5 and 1102 with 1000 give 125.
        r.set("TOTAL", l.valores[Coluna13::AtivoImobilizado] + l.valores[Coluna13::MaterialUso] + l.valores[Coluna13::Outras]);
        escreve(r, "inscrição " + l.inscricao + ", " + (l.status == "E" ? "entradas" : "saídas"));
    }
}

// The office's postcode, when it has one, is the 8 digits of a postcode.
void confereCep(const db::Statement& q)
{
    const db::Value cep = coluna(q, "CEP_CONTABILISTA");
    // A null or empty postcode passes. One written with a hyphen, such as "12345-678", has 9
    // characters and is refused.
    if (!cep.isNull() && !cep.toString().empty() && cep.toString().size() != 8)
        throw RecusaDeclaracao("DMA, registro 22, campo CEP_CONTABILISTA: o CEP \"" + cep.toString()
                               + "\" do escritório contábil não tem 8 dígitos.");
}

// The order of the calls is the order of the records in the file.
void Geracao::executa()
{
    registro00();
    const int estabelecimentos = registros01();
    escreveTodas("Q_Tipo08", r_.r08, "inscrição");
    escreveTodas("Q_Tipo09", r_.r09, "inscrição");
    detalhamentos("Q_Tipo10", r_.r10, true);
    detalhamentos("Q_Tipo11", r_.r11, false);
    registro13();
    escreveTodas("Q_Tipo14", r_.r14, "apuração da inscrição");
    escreveTodas("Q_Tipo15", r_.r15, "apuração da inscrição");
    escreveTodas("Q_Tipo16", r_.r16, "inscrição");
    escreveTodas("Q_Tipo17", r_.r17, "inscrição");
    primeira("Q_Tipo21", r_.r21, "contabilista");
    primeira("Q_Tipo22", r_.r22, "contabilista", confereCep);
    // Built straight from the layout, so no year or month is filled in here.
    escreve(Record(r_.r99).set("QUANTIDADE_DMA", static_cast<std::int64_t>(estabelecimentos)), "estabelecimentos");
}

} // namespace

framework::GeracaoArquivo::Resultado geraArquivoDma(db::Connection& conexao, const Entradas& entradas,
                                                    ui::Dialogs& dialogs)
{
    // Every record from one state of the database, whatever another user commits meanwhile.
    db::Snapshot snapshot(conexao);
    // Comes after the snapshot is opened, so the check sees the same data as the queries. Zero
    // skips it.
    if (entradas.apuracaoFechada != 0)
        framework::exigeApuracaoAindaFechada(conexao, entradas.apuracaoFechada, "DMA", dialogs);
    framework::GeracaoArquivo geracao(entradas.arquivo, framework::FalhaArquivo::Repassa, dialogs);
    const auto resultado = geracao.executa([&](framework::GeracaoArquivo& g) {
        Geracao(conexao, entradas, g.arquivo()).executa();
        // Reached only when every record was written; an exception from the run passes over it.
        g.conclui();
    });
    snapshot.end();
    dialogs.information(QString::fromUtf8(kConcluido));
    return resultado;
}

std::optional<framework::GeracaoArquivo::Resultado> geraDmaDaApuracao(db::Connection& conexao, int apuracao,
                                                                      const std::string& arquivo, ui::Dialogs& dialogs)
{
    // The closed state checked here is the one the file is written from.
    db::Snapshot snapshot(conexao);
    // Read inside this snapshot, which stays open around the one geraArquivoDma opens on the same
    // connection.
    const ApuracaoDeclaracao a = leApuracao(conexao, apuracao);
    if (const std::string motivo = motivoSemArquivo(a, arquivo, "DMA"); !motivo.empty()) {
        dialogs.information(QString::fromStdString(motivo));
        return std::nullopt;
    }
    Entradas e;
    e.empresa = a.empresa;
    e.apuracao = apuracao;
    // The period is the month in which the assessment starts.
    e.ano = a.inicio.year();
    e.mes = a.inicio.month();
    e.arquivo = base::text::trim(arquivo);
    auto r = geraArquivoDma(conexao, e, dialogs);
    snapshot.end();
    // An empty path is reported like a refused assessment, so the caller has one result for no
    // file.
    if (r.caminho.empty())
        return std::nullopt;
    return r;
}

} // namespace declaracoes::dma
