// The GIA of Mato Grosso do Sul and of Mato Grosso: the records and the document as data against
// the layouts' tables, the files of a small month (golden, and their checkers), the faults the
// writers mend, and their failure paths.

#include "GiaEstadosFixture.h"
#include "declcheck/RecordFileChecker.h"
#include "declcheck/XmlGiaChecker.h"

#include "declarations/common/Registro.h"
#include "declarations/gia/Consultas.h"
#include "declarations/gia/GeracaoGia.h"
#include "declarations/gia/ms/EscritaGiaMs.h"
#include "declarations/gia/ms/Registros.h"
#include "declarations/gia/mt/Blocos.h"
#include "declarations/gia/mt/EscritaGiaMt.h"

#include "base/Text.h"
#include "framework/GeracaoArquivo.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/Golden.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using declaracoes::gia::Classe;
using declaracoes::gia::Opcoes;

namespace {

// The layout's table is used twice: the record definitions are compared with it field by field,
// and the checker reads written files by it.
const std::string kTabelaMs = std::string(KELVO_TEST_DATA) + "/declaracoes/gia-ms/registros.tsv";
const std::string kTabelaMt = std::string(KELVO_TEST_DATA) + "/declaracoes/gia-mt/elementos.tsv";

// Reads in binary so that the line ends arrive as written, and takes one trailing carriage return
// off each line. The test for an empty line comes first because back() on an empty string is
// undefined.
std::vector<std::string> linhas(const std::string& caminho)
{
    std::vector<std::string> out;
    std::ifstream in(caminho, std::ios::binary);
    for (std::string l; std::getline(in, l);)
        out.push_back(l.substr(0, l.size() - (!l.empty() && l.back() == '\r' ? 1 : 0)));
    return out;
}

TEST(GiaMsRegistros, EveryRecordEqualsTheLayoutsTable)
{
    giatest::comparaComTabela(declaracoes::gia::ms::registros().todos(), kTabelaMs);
}

TEST(GiaMtXml, TextsAreEscapedForAnIso88591Document)
{
    // Besides the five XML characters, what lies above U+00FF becomes a numeric reference, as ISO
    // 8859-1 has no byte for it: the euro sign, U+20AC, is 8364 and the long dash, U+2014, is
    // 8212. "ÿ", U+00FF, is the last character that stays itself.
    const struct {
        const char* texto;
        const char* escrito;
    } cases[] = {
        {"Grãos & Cia <Norte>", "Grãos &amp; Cia &lt;Norte&gt;"},
        {"D'Ávila \"Filho\"", "D&apos;Ávila &quot;Filho&quot;"},
        {"Preço €5 — ok", "Preço &#8364;5 &#8212; ok"},
        {"ÿ limite", "ÿ limite"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(declaracoes::gia::mt::escapaXml(c.texto), c.escrito) << c.texto;
}

// Shared by both states. It leaves the month empty; the derived fixture's SetUp has to fill it
// before gera, confere or recusa is called, since they take path and period from it.
class GiaEstadoTest : public ::testing::Test {
protected:
    framework::GeracaoArquivo::Resultado gera(const Opcoes& mudancas = {}, Classe classe = Classe::Atual)
    {
        // Starts from the defaults for the fixed clock and lays the case's options over them, so a
        // case lists only what it changes and the result does not depend on the day the test runs.
        Opcoes o = declaracoes::gia::opcoesPadrao(giatest::relogio());
        for (const auto& [nome, valor] : mudancas)
            o[nome] = valor;
        return declaracoes::gia::geraArquivoGia(t.conn(), classe, mes.entradas, o, ui::Dialogs::instance());
    }
    // A run that writes the golden file, and whose file passes the checker when one is given.
    void confere(const char* golden, const Opcoes& mudancas,
                 const std::function<std::vector<std::string>(const std::string&)>& checker, Classe classe = Classe::Atual)
    {
        SCOPED_TRACE(golden);
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        const auto r = gera(mudancas, classe);
        EXPECT_TRUE(testsupport::fileMatchesGolden(r.caminho, golden));
        // An empty function means no checker: the runs of the older class are compared with their
        // golden file only.
        if (checker) {
            EXPECT_EQ(checker(r.caminho), std::vector<std::string>());
        }
    }
    // A run expected to be refused: its message, the target left as it was.
    std::string recusa(const Opcoes& mudancas = {})
    {
        // Gives the target a known content. The temporary stream is closed at the end of the
        // statement, before the generator runs.
        std::ofstream(mes.entradas.arquivo, std::ios::binary) << "anterior";
        testsupport::DialogScript dialogs;
        // Returned when nothing is thrown, so that the caller's comparison fails with a readable
        // text instead of passing over a run that went through.
        std::string mensagem = "(no refusal)";
        try {
            gera(mudancas);
        } catch (const std::exception& e) {
            mensagem = e.what();
        }
        EXPECT_EQ(giatest::conteudo(mes.entradas.arquivo), "anterior");
        // Counts the directory's entries: the one allowed is the target written above, and a
        // temporary file left behind would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no staged file left";
        return mensagem;
    }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    giatest::MesGia mes;
};

class GiaMsTest : public GiaEstadoTest {
protected:
    void SetUp() override { mes = giatest::montaMesMs(t.conn(), dir.file("gia.txt")); }
};

TEST_F(GiaMsTest, NormalRectifyingAndAnnualFiles)
{
    // The cases share one database and one target, each run replacing the file of the one before.
    // The last expects the same golden file as the first, which shows that "TIPO" changes nothing
    // here.
    const struct {
        const char* golden;
        Opcoes opcoes;
    } cases[] = {
        {"declaracoes/gia-ms/normal.txt", {{"Gia_AnoSubstituida", "2023"}, {"Justif_Codigo", "2"}}},
        {"declaracoes/gia-ms/retificadora.txt",
         {{"TipoGia_Codigo", "3"}, {"Gia_TipoGiaSubstituida", "3"}, {"Gia_AnoSubstituida", "2023"},
          {"Gia_MesISubstituida", "01"}, {"Gia_MesFSubstituida", "01"}, {"Gia_AnoMudanca", "2023"},
          {"Gia_MesMudanca", "11"}, {"Justif_Codigo", "3"}}},
        {"declaracoes/gia-ms/anual.txt", {{"Gia_FormaEntrSubstituida", "2"}}},
        // Mato Grosso's type is another parameter, though the names are matched in any case.
        {"declaracoes/gia-ms/normal.txt", {{"Gia_AnoSubstituida", "2023"}, {"Justif_Codigo", "2"}, {"TIPO", "3"}}},
    };
    // The checker is wrapped in a lambda so that confere can call it with just the path, whichever
    // state's checker it is.
    for (const auto& c : cases)
        confere(c.golden, c.opcoes, [](const std::string& f) { return testsupport::checkerGiaMs(kTabelaMs).verifica(f); });
}

TEST_F(GiaMsTest, TheOlderWriterTakesEveryAdjustmentCode)
{
    confere("declaracoes/gia-ms/antiga.txt", {}, {}, Classe::Antiga);
}

// Records 02 and 03 carry the assessment's totals also without adjustment items; record 51 has
// one line per credit code.
TEST_F(GiaMsTest, TheAssessmentRecordsAreWrittenWithoutItemsAndEachCreditCodeHasItsLine)
{
    // The record type stands at offset 18, after the leading characters common to the lines, so it
    // is in columns 19 and 20.
    const auto tipos = [&] {
        std::vector<std::string> out;
        for (const std::string& l : linhas(mes.entradas.arquivo))
            out.push_back(l.substr(18, 2));
        return out;
    };
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        gera();
    }
    EXPECT_EQ(tipos(), (std::vector<std::string>{"00", "01", "01", "01", "01", "01", "02", "03", "04", "51", "51", "51", "51"}));
    t.execute("DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM");
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        gera();
    }
    EXPECT_EQ(tipos(), (std::vector<std::string>{"00", "01", "01", "01", "01", "01", "02", "03", "04"}));
}

// Record 03 takes every value from its query, whose columns are the record's fields; the company
// declares no substitution of its own, so each is zero, with or without the period's assessment.
TEST_F(GiaMsTest, TheSubstitutionRecordTakesItsValuesFromItsQuery)
{
    // The expected column names are taken from the record's definition, so a field added to it
    // without a column in the query makes this test fail.
    const textfile::RecordLayout& r03 = declaracoes::gia::ms::registros().r03;
    std::vector<std::string> campos;
    for (const textfile::Field& f : r03.fields())
        if (f.kind() == textfile::FieldKind::Amount)
            campos.push_back(base::text::upper(f.name()));
    ASSERT_EQ(campos.size(), 9u);
    // Each case removes more of the period's assessment before the run.
    const struct {
        // Null for the first case, which leaves the month whole. The deletions are not undone, so
        // the order of the cases matters: the second runs without items, the third without the
        // assessment.
        const char* apaga;
        // The rows the query has to return. With the assessment gone it returns none, and the
        // record still has to be written with zeros.
        int linhas;
    } cases[] = {
        {nullptr, 1},
        {"DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM", 1},
        {"DELETE FROM KELVO_FIS.APURACAO_ICMS", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apaga ? c.apaga : "the whole assessment");
        if (c.apaga)
            t.execute(c.apaga);
        const declaracoes::gia::Consultas consultas(t.conn(), declaracoes::gia::ms::kConjunto, mes.entradas);
        db::Statement q = consultas.prepara("Q_ApuracaoIcmsST");
        std::vector<std::string> colunas;
        for (int i = 0; i < q.columnCount(); ++i)
            colunas.push_back(base::text::upper(q.columnName(i)));
        // Vectors are compared, so the columns have to match the amount fields in order as well as
        // in name.
        EXPECT_EQ(colunas, campos);
        int lidas = 0;
        // execute tells whether there is a first row and next whether there is another, so the
        // counter ends at the number of rows, and at 0 when the query is empty.
        for (bool ok = q.execute(); ok; ok = q.next(), ++lidas)
            for (int i = 0; i < q.columnCount(); ++i)
                EXPECT_EQ(q.value(i).toDouble(), 0.0) << colunas[static_cast<std::size_t>(i)];
        // Ends the read before the generator starts its own work on the same connection.
        q.reset();
        EXPECT_EQ(lidas, c.linhas);
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        gera();
        // Stays empty if the file has no record 03, and the comparison with 135 zeros then fails
        // instead of being skipped.
        std::string r03Escrito;
        for (const std::string& l : linhas(mes.entradas.arquivo))
            if (l.substr(18, 2) == "03")
                r03Escrito = l.substr(20);
        EXPECT_EQ(r03Escrito, std::string(135, '0'));
    }
}

TEST_F(GiaMsTest, AValueThatDoesNotFitIsRefusedNamingItsRecordFieldAndRow)
{
    // Mato Grosso do Sul's messages arrive with this heading before the cause; those of Mato
    // Grosso, tested further down, come without it.
    const std::string erro = "Erro na geração do arquivo!!!\r\r";
    const struct {
        const char* sql;
        // Puts the value back, since the cases share the test's database and an earlier fault
        // would otherwise be reported in place of the next one.
        const char* desfaz;
        // Compared whole, so it fixes record, field, positions and the row's key. Amounts appear
        // in hundredths, as in the file: -80 is reported as -8000. Code 218 has three digits for
        // the two positions 21 and 22, where 2.18 fits.
        const char* mensagem;
    } cases[] = {
        {"UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '28.345.678-90' WHERE CODIGO_EMPRESA = 1",
         "UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '28.345.678-9' WHERE CODIGO_EMPRESA = 1",
         "GIA/ICMS-MS, registro 00, campo \"Contrib_InscEstad\": o valor 2834567890 tem 10 algarismos e o campo cabe 9 (posições 1 a 9) (empresa 1)"},
        {"UPDATE KELVO_FIS.HISTORICO_ICMS SET CODIGO_SUBITEM = 218 WHERE ID_HISTORICO_ICMS = 2",
         "UPDATE KELVO_FIS.HISTORICO_ICMS SET CODIGO_SUBITEM = 2.18 WHERE ID_HISTORICO_ICMS = 2",
         "GIA/ICMS-MS, registro 51, campo \"Credito_Codigo\": o valor 218 tem 3 algarismos e o campo cabe 2 (posições 21 a 22) (código de crédito 218)"},
        {"UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_OUTRAS = -80 WHERE CFOP = 2102",
         "UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_OUTRAS = 0 WHERE CFOP = 2102",
         "GIA/ICMS-MS, registro 01, campo \"Outras\": o campo não aceita o valor negativo -8000 (CFOP 2102, UF SP, alíquota 7)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        t.execute(c.sql);
        // recusa also checks on each call that the target kept its content and that no second file
        // was left.
        EXPECT_EQ(recusa(), erro + c.mensagem);
        t.execute(c.desfaz);
    }
}

class GiaMtTest : public GiaEstadoTest {
protected:
    void SetUp() override { mes = giatest::montaMesMt(t.conn(), dir.file("gia.xml")); }
};

TEST_F(GiaMtTest, TheDocumentWithAndWithoutItsAnnexes)
{
    // The first case sets cash and staff figures for the annexes; the second turns them off with
    // MOVIMENTACAOEXERCICIO "N" and also changes type and reason.
    const struct {
        const char* golden;
        Opcoes opcoes;
    } cases[] = {
        {"declaracoes/gia-mt/anexos.xml",
         {{"CAIXAINICIO", "1234.5"}, {"CAIXAFINAL", ""}, {"FUNCIONARIOSINICIO", "12"}, {"FUNCIONARIOSFINAL", ""}}},
        {"declaracoes/gia-mt/sem-anexos.xml", {{"MOVIMENTACAOEXERCICIO", "N"}, {"TIPO", "2"}, {"MOTIVO", "5"}}},
    };
    for (const auto& c : cases)
        confere(c.golden, c.opcoes, [](const std::string& f) { return testsupport::verificaGiaMt(f, kTabelaMt); });
}

// RECOLHIMENTO takes its values from its query, one row for the period's start: the month (the
// date bound and read back typed on either engine) and a zero for every other element.
TEST_F(GiaMtTest, ThePaymentBlockTakesItsValuesFromItsQuery)
{
    // Collects the columns from the block's own definition, leaving out elements of other forms,
    // so block and query cannot drift apart unnoticed.
    std::vector<std::string> valores;
    for (const declaracoes::gia::mt::Elemento& el : declaracoes::gia::mt::blocoRecolhimento())
        if (el.forma == declaracoes::gia::mt::Forma::Valor)
            valores.push_back(el.coluna);
    ASSERT_EQ(valores.size(), 19u);
    // One-digit and two-digit months and another year, so a date cut wrongly out of a text would
    // show in one of them.
    const struct {
        int ano, mes;
    } cases[] = {{2024, 1}, {2024, 2}, {2024, 12}, {2023, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ano) + "-" + std::to_string(c.mes));
        declaracoes::gia::Entradas e = mes.entradas;
        // Only the start is moved. The period's end and the rows stay those of January 2024, so a
        // row has to come for a month without data as well.
        e.inicio = base::DateTime::fromParts(c.ano, c.mes, 1);
        const declaracoes::gia::Consultas consultas(t.conn(), declaracoes::gia::mt::kConjunto, e);
        db::Statement q = consultas.prepara("Q_RECOLHIMENTO");
        ASSERT_TRUE(q.execute());
        // The month and the 19 values counted above make 20 columns.
        ASSERT_EQ(q.columnCount(), 20);
        EXPECT_EQ(base::text::upper(q.columnName(0)), "MESREFERENCIA");
        EXPECT_EQ(q.value(0).toDateTime().year(), c.ano);
        EXPECT_EQ(q.value(0).toDateTime().month(), c.mes);
        for (int i = 1; i < q.columnCount(); ++i) {
            // Column 0 is the month, so value column i is matched with name i - 1. The query's
            // names are put in capitals and the block's are not: the block has to spell them in
            // capitals itself.
            EXPECT_EQ(base::text::upper(q.columnName(i)), valores[static_cast<std::size_t>(i - 1)]);
            EXPECT_EQ(q.value(i).toDouble(), 0.0) << q.columnName(i);
        }
        EXPECT_FALSE(q.next()) << "one row";
        q.reset();
    }
}

TEST_F(GiaMtTest, TheOlderWriterDeclaresTheCompanyAlone)
{
    // Company 7 has the same CNPJ and a sale of its own; this golden file fixes that the older
    // class leaves it out. No checker is given for it.
    confere("declaracoes/gia-mt/antiga.xml", {}, {}, Classe::Antiga);
}

// Mato Grosso's errors pass unchanged: each refusal names its cause.
TEST_F(GiaMtTest, AMissingGeneralBlockOrAValueThatDoesNotFitIsRefused)
{
    // Each case breaks one link of the general block or one value in it, is refused, and is undone
    // before the next.
    const struct {
        const char* sql;
        const char* desfaz;
        // Only the last case uses it. Its fault lies in an option, so its two statements set the
        // state to the value it already has, just to give the loop something to run.
        Opcoes opcoes;
        // The limits count what is left after punctuation: "MT-0123456/O-78" becomes 12 characters
        // for 11, and 13345678901 has 11 digits for 10. The month's own registration,
        // 0013.345.678-1, also has 11 digits but two are leading zeros, and it is accepted.
        const char* mensagem;
    } cases[] = {
        {"UPDATE KELVO_FIS.EMPRESA SET CEP = '78799999' WHERE CODIGO_EMPRESA = 6",
         "UPDATE KELVO_FIS.EMPRESA SET CEP = '78700000' WHERE CODIGO_EMPRESA = 6", {},
         "GIA-MT, registro GERAL: nenhuma cidade tem o CEP 78799999 da empresa (empresa 6)"},
        {"UPDATE KELVO_FIS.FILIAL SET COLIGADA = 1", "UPDATE KELVO_FIS.FILIAL SET COLIGADA = 0", {},
         "GIA-MT, registro GERAL: a empresa é só coligada em KELVO_FIS.FILIAL e não tem matriz (empresa 6)"},
        {"UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET DATA_INICIO = DATE '2025-01-01', DATA_FINAL = DATE '2025-12-31'",
         "UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET DATA_INICIO = DATE '2024-01-01', DATA_FINAL = DATE '2024-12-31'", {},
         "GIA-MT, registro GERAL: a matriz 1 não tem configuração do exercício de 2024 (empresa 6)"},
        {"UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '13.345.678.901' WHERE CODIGO_EMPRESA = 6",
         "UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '0013.345.678-1' WHERE CODIGO_EMPRESA = 6", {},
         "GIA-MT, registro GERAL, campo ie: 13345678901 tem mais de 10 dígitos (empresa 6)"},
        {"UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CONTADOR_CRC = 'MT-0123456/O-78'",
         "UPDATE KELVO_FIS.CONFIGURACAO_EXERCICIO SET CONTADOR_CRC = 'MT-012345/O-8'", {},
         "GIA-MT, registro GERAL, campo crcContabilista: \"MT0123456O78\" tem mais de 11 caracteres (empresa 6)"},
        {"UPDATE KELVO_FIS.EMPRESA SET UF = 'MT' WHERE CODIGO_EMPRESA = 6", "UPDATE KELVO_FIS.EMPRESA SET UF = 'MT' WHERE CODIGO_EMPRESA = 6",
         {{"CAIXAINICIO", "1.234,50"}},
         "GIA-MT, registro GERAL, campo caixaInicio: \"1.234,50\" não é um valor (escreve-se 1234.56) (empresa 6)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mensagem);
        t.execute(c.sql);
        // The whole message is compared, with nothing before "GIA-MT", so a heading added on the
        // way out would fail here.
        EXPECT_EQ(recusa(c.opcoes), c.mensagem);
        t.execute(c.desfaz);
    }
}

} // namespace
