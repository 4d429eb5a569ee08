// The PGVAT file: the registers' table against the transcribed one, the field forms, the file of a
// small month (golden, and the checker's delimited mode recomputing every count), a month without
// notes, the substitute purpose, the refusals with the target left as it was, the form.

#include "PgvatFixture.h"
#include "declcheck/RecordFileChecker.h"

#include "declarations/common/Registro.h"
#include "declarations/pgvat/GeracaoPgvat.h"
#include "declarations/pgvat/RegistrosPgvat.h"
#include "declarations/pgvat/RelatorioInscricaoPgvat.h"
#include "declarations/pgvat/TF_ExportacaoPGVAT.h"

#include "framework/RotinasBanco.h"
#include "report/PreviewDialog.h"

#include "base/DateTime.h"
#include "db/Value.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "testsupport/FormSnapshot.h"
#include "testsupport/Golden.h"
#include "ui/Abort.h"
#include "ui/RadioGroup.h"

#include <QString>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace declaracoes::pgvat;

// Tests the PGVAT from its smallest piece upwards: the table of registers, the text of a single
// field, whole files, the report and the form. The file tests fill a database with montaMes, run
// the generation under a scripted set of dialogs and read the result back through the checker,
// which is built from the table at this path. Expected files are golden copies, so a change in the
// shared fixture must be followed there. The question about inconsistencies is scripted only for
// the month that has notes.
const std::string kTabela = std::string(KELVO_TEST_DATA) + "/declaracoes/pgvat/registros.tsv";

// Uses the checker just as a reader: the lines are split by it but not verified.
std::vector<std::string> linhasDe(const std::string& caminho)
{
    std::vector<std::string> r;
    for (const testsupport::LinhaLida& l : testsupport::checkerPgvat(kTabela).linhas(caminho))
        r.push_back(l.texto);
    return r;
}

// The first line of the register, or "" when the file has none.
std::string linhaDo(const std::string& caminho, const std::string& registro)
{
    // The separator is part of the search, so the code has to be the whole first field. When
    // nothing matches, the empty text returned lets callers use substr(0, n) without an exception,
    // and the comparison then fails.
    for (const std::string& l : linhasDe(caminho))
        if (l.rfind(registro + "|", 0) == 0)
            return l;
    return {};
}

TEST(PgvatRegistros, TheRegistersAreThoseOfTheTranscribedTable)
{
    const auto tabela = testsupport::leTabelaRegistros(kTabela);
    // Equal sizes together with the lookup of each code below catch a register that is lacking on
    // either side.
    ASSERT_EQ(tabela.size(), registrosPgvat().size());
    for (const RegistroPgvat& r : registrosPgvat()) {
        // Must stop the test here, because at() on an unknown code would throw. What is compared
        // next is the number of fields, not their names.
        ASSERT_TRUE(tabela.count(r.codigo)) << r.codigo;
        EXPECT_EQ(static_cast<std::size_t>(r.quantidade()), tabela.at(r.codigo).size()) << r.codigo;
    }
}

TEST(PgvatRegistros, EachFormWritesItsValue)
{
    const RegistroPgvat& r5200 = registroPgvat("5200");
    // Returns a copy of the field. An unknown name throws, so a renamed field fails the test
    // instead of being passed over.
    const auto campo = [&](const char* nome) {
        for (const CampoPgvat& c : r5200.campos)
            if (std::string(c.nome) == nome)
                return c;
        throw std::logic_error(nome);
    };
    // These two fields are made by hand from a name and a form, so their forms are tested without
    // looking for a field in 5200.
    const CampoPgvat quantidade{"QUANTIDADE", Forma::Quantidade};
    const CampoPgvat periodo{"PERIODO", Forma::Periodo};
    const base::DateTime dia = base::DateTime::fromParts(2024, 1, 9);
    // The cases fix the less obvious rules. Amounts are cut towards zero, so -0.509 gives -0,50
    // and not -0,51, yet 59.97 may not lose a cent to its double representation. A null amount or
    // date is one space, while a null quantity is empty. The series is padded on the left to three
    // characters, null included. A date may also arrive as text, and a period drops the day.
    const struct {
        CampoPgvat campo;
        db::Value valor;
        std::string texto;
    } casos[] = {
        {campo("VALOR_TOTAL"), db::Value(1234.5), "1234,50"},
        {campo("VALOR_TOTAL"), db::Value(0.0), "0,00"},
        {campo("VALOR_TOTAL"), db::Value(19.999), "19,99"},    // cut, not rounded
        {campo("VALOR_TOTAL"), db::Value(59.97), "59,97"},     // 19.99 * 3 held as a double
        {campo("VALOR_TOTAL"), db::Value(-0.509), "-0,50"},
        {campo("VALOR_TOTAL"), db::Value(), " "},              // the layout's empty amount
        {campo("VALOR_TOTAL"), db::Value(" "), " "},
        {quantidade, db::Value(2.999), "2,99"},                // cut to two decimals, as written
        {quantidade, db::Value(), ""},
        {campo("DATA_EMISSAO"), db::Value(dia), "09012024"},
        {campo("DATA_EMISSAO"), db::Value("2024-01-09 00:00:00"), "09012024"},
        {campo("DATA_EMISSAO"), db::Value(), " "},
        {periodo, db::Value(dia), "012024"},
        {campo("SERIE"), db::Value("1"), "  1"},
        {campo("SERIE"), db::Value("U12"), "U12"},
        {campo("SERIE"), db::Value(), "   "},
        {campo("DOCUMENTO"), db::Value("123456789"), "123456789"},
        {campo("COD_PART"), db::Value(" "), " "},              // not trimmed
        {campo("CODIGO_CHAVE"), db::Value(std::int64_t(55)), "55"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(textoCampo(r5200, c.campo, c.valor), c.texto) << c.campo.nome << " " << c.valor.toString();
    // Values longer than the field are refused, not shortened: four characters in a series of
    // three, ten digits in a document number of nine.
    EXPECT_THROW(textoCampo(r5200, campo("SERIE"), db::Value("1234")), declaracoes::RecusaDeclaracao);
    EXPECT_THROW(textoCampo(r5200, campo("DOCUMENTO"), db::Value("1234567890")), declaracoes::RecusaDeclaracao);
}

// Holds one run's surroundings: a directory and database that are new for each test, the inputs in
// e and the findings of the last run in vistas. A test fills e with montaMes before it calls gera.
class PgvatTest : public ::testing::Test {
protected:
    // The check loads the state-registration library from the folder it is built in, as the
    // module libraries' folder holds it in the product.
    PgvatTest() { framework::CaminhoDllInscricao = KELVO_PASTA_DLL; }
    ~PgvatTest() override { framework::CaminhoDllInscricao.clear(); }

    // Scripts the dialogs in the order the run shows them, the question first if one is due, then
    // the completion message. Pass false for a month with nothing doubtful. The callback stores
    // the findings in vistas, which lets a test compare them with the returned result.
    Resultado gera(bool pergunta = true)
    {
        testsupport::DialogScript dialogs;
        if (pergunta)
            dialogs.expectMessage(ui::MessageKind::Information, QString::fromUtf8(kPerguntaInconsistencias), ui::mrYes);
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        return geraArquivoPgvat(t.conn(), e, ui::Dialogs::instance(),
                                [this](const std::vector<Inconsistencia>& i) { vistas = i; });
    }

    testdb::TempDir dir;
    testdb::TestDatabase t;
    Entradas e;
    std::vector<Inconsistencia> vistas;
};

TEST_F(PgvatTest, TheMonthsFilePassesTheCheckerAndListsTheDoubtfulParticipant)
{
    e = pgvattest::montaMes(t.conn(), dir.file("pgvat.txt"));
    const Resultado r = gera();
    EXPECT_EQ(r.arquivo.caminho, e.arquivo);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.arquivo.caminho, "declaracoes/pgvat/mes.txt"));
    EXPECT_EQ(testsupport::checkerPgvat(kTabela).verifica(r.arquivo.caminho), std::vector<std::string>());
    // Only the supplier invalid in its notes and in its own registration is doubtful.
    ASSERT_EQ(vistas.size(), 1u);
    // Indexing is valid only because the assertion above has stopped the test for any other size.
    EXPECT_EQ(vistas[0].codigo, 22);
    EXPECT_EQ(vistas[0].uf, "MG");
    EXPECT_EQ(r.inconsistencias.size(), 1u);
}

TEST(PgvatRelatorio, TheSectionListsEachParticipantAndTheirNumber)
{
    // The report is built from two rows given here, so neither a database nor the registration
    // library takes part.
    const report::Document d = relatorioInscricao(
        {{22, "Fornecedor Mineiro Ltda", "0019000000001", "MG"}, {31, "Comercial Dois Ltda", "110500600709", "SP"}}).monta();
    // Gathers every text of every page, one per line; the checks below therefore look at wording
    // and not at position.
    QString texto;
    for (const report::Page& p : d.pages)
        for (const report::Primitive& pr : p.primitives)
            if (pr.kind == report::Primitive::Kind::Text)
                texto += pr.text + u'\n';
    EXPECT_EQ(d.pageCount(), 1);
    for (const char* t : {"Inconsistências Inscrição Estadual", "Código", "Inscrição Estadual", "UF", "22",
                          "Fornecedor Mineiro Ltda", "0019000000001", "MG", "31", "Comercial Dois Ltda", "110500600709",
                          "Numero de inconsistências encontradas: "})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // Two participants must still give one title; a title for each row would make this 2.
    EXPECT_EQ(texto.count(QStringLiteral("Inconsistências Inscrição Estadual")), 1) << "one section";
}

TEST_F(PgvatTest, TheFormPreviewsTheReportOnYes)
{
    e = pgvattest::montaMes(t.conn(), dir.file("pgvat.txt"));
    TF_ExportacaoPGVAT f(nullptr, 1, 100, e.inicio, e.fim, QString::fromStdString(e.arquivo));
    // Lives outside the script's block and stays 0 if the preview never opens, which the check
    // after the block would show.
    int paginas = 0;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectMessage(ui::MessageKind::Information, QString::fromUtf8(kPerguntaInconsistencias), ui::mrYes);
        // The handler runs in place of the user while the preview is open. It reads the page count
        // there and returns mrOk to let the form go on to its completion message.
        dialogs.expectModal({}, [&](QDialog& d) {
            auto* v = qobject_cast<report::PreviewDialog*>(&d);
            EXPECT_NE(v, nullptr);
            // The cast gives null for another kind of dialog; the test then records a failure
            // without dereferencing it.
            if (v)
                paginas = v->pageCount();
            return ui::mrOk;
        });
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f.ExecutaImprime(nullptr);
    }
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(f.ArquivoGerado());
}

TEST_F(PgvatTest, AMonthWithoutNotesHasNoBlock5ButItsOpeningAndClosing)
{
    e = pgvattest::montaMes(t.conn(), dir.file("pgvat.txt"), false);
    // Without notes no participant is doubtful, so the question is not expected.
    const Resultado r = gera(false);
    EXPECT_TRUE(testsupport::fileMatchesGolden(r.arquivo.caminho, "declaracoes/pgvat/sem-notas.txt"));
    EXPECT_EQ(testsupport::checkerPgvat(kTabela).verifica(r.arquivo.caminho), std::vector<std::string>());
    EXPECT_EQ(linhaDo(r.arquivo.caminho, "5001"), "5001|1");
    // A closing register counts itself: 5001 and 5990 make 2, so block 5 holds nothing else. In
    // the same way 0990 gives 3 for itself and two lines before it.
    EXPECT_EQ(linhaDo(r.arquivo.caminho, "5990"), "5990|2");
    EXPECT_EQ(linhaDo(r.arquivo.caminho, "0990"), "0990|3");
    EXPECT_TRUE(vistas.empty());
}

TEST_F(PgvatTest, TheSubstitutePurposeIsWrittenAsTwoDigits)
{
    e = pgvattest::montaMes(t.conn(), dir.file("pgvat.txt"), false);
    // Has to follow montaMes, whose returned value replaces the whole of e.
    e.finalidade = 2;
    gera(false);
    EXPECT_EQ(linhaDo(e.arquivo, "0000").substr(0, 22), "0000|PRODCRED|01|02|01");
}

// What the run refuses (a series, at most 3 characters in the note's table, is refused by its form
// above), each after "Erro ao tentar gerar o arquivo!", the target left as it was.
TEST_F(PgvatTest, ARefusedRunLeavesTheTargetAsItWas)
{
    // A null erro selects the second way of failing: no message of its own, and the refusal
    // reaches the caller as an exception.
    const struct {
        const char* caso;
        const char* sql;
        const char* erro; // the message shown before the abort; none: the refusal raises
    } casos[] = {
        {"a postcode without city", "UPDATE KELVO_FIS.EMPRESA SET CEP = '99999999'",
         "O CEP \"99999999\" da empresa 1 não leva a nenhuma cidade: o registro 0000 do PGVAT não pode ser gerado. Por favor, verifique!"},
        {"a number of ten digits", "UPDATE KELVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = 1234567890 WHERE NUMERO_DOCUMENTO = 1001", nullptr},
    };
    for (const auto& c : casos) {
        // Each case has its own database, so the postcode spoilt by the first cannot cause the
        // refusal of the second.
        testdb::TestDatabase base;
        // The old content is written in a block of its own below, which closes the stream and puts
        // the bytes on disk before the run starts.
        e = pgvattest::montaMes(base.conn(), dir.file("pgvat.txt"));
        { std::ofstream(e.arquivo, std::ios::binary) << "anterior\r\n"; }
        base.conn().execute(c.sql);
        {
            testsupport::DialogScript dialogs;
            if (c.erro)
                dialogs.expectError(QString::fromUtf8(c.erro));
            dialogs.expectInformation(QStringLiteral("Erro ao tentar gerar o arquivo!"));
            // After a message has been shown the run ends with ui::Abort; without one it ends with
            // RecusaDeclaracao, which carries the reason. The general error message is expected
            // both times.
            if (c.erro)
                EXPECT_THROW(geraArquivoPgvat(base.conn(), e, ui::Dialogs::instance()), ui::Abort) << c.caso;
            else
                EXPECT_THROW(geraArquivoPgvat(base.conn(), e, ui::Dialogs::instance()), declaracoes::RecusaDeclaracao) << c.caso;
        }
        // Compared to the byte, so a target emptied or partly written before the refusal would be
        // noticed.
        EXPECT_EQ(testsupport::conteudoArquivo(e.arquivo), "anterior\r\n") << c.caso;
    }
}

TEST_F(PgvatTest, TheFormWritesThePurposeChosen)
{
    e = pgvattest::montaMes(t.conn(), dir.file("pgvat.txt"), false);
    // The path is given with spaces around it; the form must hold it trimmed, as checked just
    // below.
    TF_ExportacaoPGVAT f(nullptr, 1, 100, e.inicio, e.fim, QString::fromStdString("  " + e.arquivo + " "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("PGVAT Versão 1.0.0.2"));
    EXPECT_EQ(f.v_caminhoArquivo.toStdString(), e.arquivo);
    EXPECT_EQ(f.cxRadioGroup1->itemIndex(), 0);
    EXPECT_FALSE(f.ArquivoGerado());
    // Taken before the choice changes, so the picture shows the form as it opens.
    EXPECT_TRUE(testsupport::FormSnapshot::save(f, testsupport::FormSnapshot::pathFor(QStringLiteral("pgvat.png"))));
    // The index starts at 0, so the second button, index 1, must reach the file as purpose 02.
    f.cxRadioGroup1->setItemIndex(1);
    {
        testsupport::DialogScript dialogs;
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        f.ExecutaImprime(nullptr);
    }
    EXPECT_TRUE(f.ArquivoGerado());
    EXPECT_EQ(linhaDo(e.arquivo, "0000").substr(0, 19), "0000|PRODCRED|01|02");
}

} // namespace
