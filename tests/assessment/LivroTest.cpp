// The assessment book: the numbering of a bound book across its registers, the totals of a
// register, the figures read from the database on a small month, the pages of the four registers,
// the form's refusals, its preview, printing and the book saved as a PDF.
#include "ApuracaoFixture.h"

#include "assessment/LivroApuracao.h"
#include "assessment/NumeracaoLivro.h"
#include "assessment/RegistrosLivro.h"
#include "assessment/TF_Apuracao_icms_ipi.h"
#include "assessment/Consultas.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/demo/NotaBuilder.h"
#include "db/Query.h"
#include "framework/NumEdit.h"
#include "report/PagePainter.h"
#include "report/PdfExporter.h"
#include "report/PreviewDialog.h"
#include "testsupport/FormSnapshot.h"
#include "testsupport/PdfTools.h"
#include "ui/DateEdit.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <tuple>

using namespace assessment;
using base::Money;

namespace {

// The texts of the book's pages, one a line.
QString textos(const report::Document& doc)
{
    // Each text ends in a line break, which lets a test pin a whole text or two neighbours: the
    // ICMS title with its line break does not match the ST title that begins alike, and "Imposto a
    // recolher" can be tied to the value after it.
    QString out;
    for (const report::Page& p : doc.pages)
        for (const report::Primitive& pr : p.primitives)
            if (pr.kind == report::Primitive::Kind::Text)
                out += pr.text + u'\n';
    return out;
}

std::vector<FolhaLivro> folhas(std::initializer_list<std::pair<int, int>> v)
{
    // The pairs are book first, then page, the order of FolhaLivro. SequenciaLivro is written the
    // other way round: {49, 3} starts on page 49 of book 3.
    std::vector<FolhaLivro> out;
    for (auto [l, f] : v)
        out.push_back({l, f});
    return out;
}

TEST(NumeracaoLivro, NumbersThePagesOfEachRegisterAsABoundBook)
{
    struct Caso {
        const char* nome;
        // Pages per book, then the page on which a new book opens. 0 pages per book leaves the
        // numbering without an end of book.
        ConfiguracaoLivro config;
        SequenciaLivro inicio;
        int paginas;
        std::vector<FolhaLivro> esperado;
        // What the sequence holds for the next register. Its page may lie past the end of the
        // book: after six pages at 3 a book it is page 4 of book 3, and the turn to a new book
        // waits until another page is numbered.
        SequenciaLivro depois;
    };
    // In the second case pages 49 and 50 fill book 3 and the next two become 2 and 3 of book 4.
    // With a new book on page 20 the number jumps from 10 to 20 but the book stays 1, and with
    // page 1 the pages run on past the limit, 2, 3, 4, still in book 5.
    const Caso casos[] = {
        {"no pages per book: counts on", {0, 2}, {2, 1}, 3, folhas({{1, 2}, {1, 3}, {1, 4}}), {5, 1}},
        {"50 per book, new book on page 2", {50, 2}, {49, 3}, 4, folhas({{3, 49}, {3, 50}, {4, 2}, {4, 3}}), {4, 4}},
        {"a book passed twice", {3, 2}, {2, 1}, 6, folhas({{1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}}), {4, 3}},
        {"new book above 2 skips ahead in the same book", {10, 20}, {9, 1}, 4, folhas({{1, 9}, {1, 10}, {1, 20}, {1, 21}}), {22, 1}},
        {"new book on page 1 never opens a new book", {2, 1}, {2, 5}, 3, folhas({{5, 2}, {5, 3}, {5, 4}}), {5, 5}},
    };
    for (const Caso& c : casos) {
        // numeraRegistro() advances the sequence it is given, so the case's start is copied first.
        SequenciaLivro s = c.inicio;
        EXPECT_EQ(numeraRegistro(c.paginas, c.config, s), c.esperado) << c.nome;
        EXPECT_EQ(s.primeiraPagina, c.depois.primeiraPagina) << c.nome;
        EXPECT_EQ(s.primeiroLivro, c.depois.primeiroLivro) << c.nome;
    }
}

TEST(NumeracaoLivro, ASecondRegisterGoesOnAfterTheLastPageOfTheFirst)
{
    // ICMS and IPI printed together: the IPI pages follow the ICMS pages, across the book's end.
    const ConfiguracaoLivro config{50, 2};
    // The first call fills book 3 and leaves the sequence past page 50. The second therefore opens
    // book 4 at page 2 and leaves page 4, which the last call, with no limit set, simply takes.
    SequenciaLivro s{49, 3};
    EXPECT_EQ(numeraRegistro(2, config, s), folhas({{3, 49}, {3, 50}}));
    EXPECT_EQ(numeraRegistro(2, config, s), folhas({{4, 2}, {4, 3}}));
    EXPECT_EQ(numeraRegistro(1, {0, 0}, s), folhas({{4, 4}}));
}

TEST(NumeracaoLivro, PrintsAtLeastThreeDigitsWithThousandsGrouped)
{
    // Zeros fill up to three digits, and from 1000 on a dot parts the thousands: 7 gives 007 and
    // 1234 gives 1.234.
    const std::pair<std::int64_t, const char*> casos[] = {{0, "000"},       {7, "007"},         {49, "049"},
                                                         {500, "500"},     {1234, "1.234"},    {1234567, "1.234.567"}};
    for (auto [n, texto] : casos)
        EXPECT_EQ(numeroLivro(n), QString::fromLatin1(texto)) << n;
}

TEST(SomaRegistro, AddsTheTotalsOfEachRegisterUpFromItsParts)
{
    // `partes` and `totais` are positional: their order is the one in which the loop below assigns
    // and checks the figures, so a change of order has to be made in the cases and in the loop
    // together.
    struct Caso {
        const char* nome;
        TipoRegistro tipo;
        // debit, other debits, credit reversals, credit, other credits, debit reversals, returns,
        // previous balance, deductions
        std::array<const char*, 9> partes;
        // total debit, subtotal, total credit, owed, to pay, carried
        std::array<const char*, 6> totais;
    };
    // The first case by its numbers: 258 + 10 is the total debit 268; 54 + 5 is the subtotal 59,
    // and the previous 20 makes it 79; 268 - 79 leaves 189 owed and, less 100 of deductions, 89 to
    // pay. In the second, 90 owed against 120 of deductions leaves nothing to pay and carries 30.
    const Caso casos[] = {
        {"ICMS owed", TipoRegistro::Icms, {"258", "10", "0", "54", "5", "0", "0", "20", "100"}, {"268", "59", "79", "189", "89", "0"}},
        {"ICMS deductions above the balance carry over", TipoRegistro::Icms, {"100", "0", "0", "10", "0", "0", "0", "0", "120"}, {"100", "10", "10", "90", "0", "30"}},
        {"ICMS credit balance", TipoRegistro::Icms, {"10", "0", "0.01", "20", "0", "0", "0", "0", "0"}, {"10.01", "20", "20", "0", "0", "9.99"}},
        {"IPI deductions above the balance: nothing to pay, the excess carried", TipoRegistro::Ipi, {"50", "0", "0", "20", "0", "0", "0", "0", "40"}, {"50", "20", "20", "30", "0", "10"}},
        {"IPI credit balance carries without the deductions", TipoRegistro::Ipi, {"10", "0", "0", "30", "0", "0", "0", "0", "5"}, {"10", "30", "30", "0", "0", "20"}},
        {"ST with returns", TipoRegistro::IcmsSt, {"100", "3", "0", "0", "0", "0", "5", "10", "50"}, {"103", "0", "15", "88", "38", "0"}},
        {"ST credit balance: a deduction adds nothing to it", TipoRegistro::IcmsSt, {"10", "0", "0", "0", "0", "0", "0", "40", "10"}, {"10", "0", "40", "0", "0", "30"}},
        {"DIFAL deductions above the balance", TipoRegistro::Difal, {"20", "0", "0", "0", "0", "0", "0", "0", "30"}, {"20", "0", "0", "20", "0", "10"}},
    };
    for (const Caso& c : casos) {
        FigurasRegistro f;
        f.debito = m(c.partes[0]);
        f.outrosDebitos = m(c.partes[1]);
        f.estornosCredito = m(c.partes[2]);
        f.credito = m(c.partes[3]);
        f.outrosCreditos = m(c.partes[4]);
        f.estornosDebito = m(c.partes[5]);
        f.devolucao = m(c.partes[6]);
        f.saldoCredorAnterior = m(c.partes[7]);
        f.deducoes = m(c.partes[8]);
        // Fills the six totals in place from the nine parts. The subtotal leaves out returns and
        // the previous balance: in the ST case it is 0 while the total credit is 5 + 10 = 15, so
        // 103 - 15 = 88 is owed and 38 is left after 50 of deductions. In the IPI credit case the
        // deductions of 5 do not touch the balance carried, 30 - 10 = 20.
        somaRegistro(c.tipo, f);
        EXPECT_EQ(f.totalDebito, m(c.totais[0])) << c.nome;
        EXPECT_EQ(f.subtotalCredito, m(c.totais[1])) << c.nome;
        EXPECT_EQ(f.totalCredito, m(c.totais[2])) << c.nome;
        EXPECT_EQ(f.saldoDevedor, m(c.totais[3])) << c.nome;
        EXPECT_EQ(f.impostoRecolher, m(c.totais[4])) << c.nome;
        EXPECT_EQ(f.saldoCredorTransportar, m(c.totais[5])) << c.nome;
    }
}

// July 2024 of company 1 (the demo's documents are of June): a few notes of companies 1 and 3
// (one CNPJ and state registration), the assessment with its entries, ST and DIFAL rows, and the
// June assessment carrying 20.00 of credit.
class Livro : public ApuracaoFixture {
protected:
    // The fixture's SetUp() comes first, as the rows below are added to the database and demo it
    // prepares. The ids from 9100 up are fixed so that the rows can name each other and the tests
    // can name them.
    void SetUp() override
    {
        ApuracaoFixture::SetUp();
        exec("UPDATE KELVO_FIS.APURACAO_ICMS SET SALDO_CREDOR_TRANSPORTAR = 20 WHERE CODIGO_EMPRESA = 1 AND ANO = 2024 AND MES = 6");
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, TIPO, ANO, MES) "
             "VALUES (9100, 1, :I, :F, 'P', 2024, 7)",
             {{"I", db::Value(dia(1))}, {"F", db::Value(dia(31))}});
        // The history decides on which line an entry lands: D is a debit, C a credit, E a
        // deduction; the first flag marks a reversal, the second an entry outside the assessment.
        // 9205 gets no entry, so its section has to be missing from the book.
        historico(9201, "D", 0, 0, "Outro débito do livro");
        historico(9202, "D", 0, 1, "Débito extra-apuração");
        historico(9203, "C", 0, 0, "Outro crédito do livro");
        historico(9204, "E", 0, 0, "Dedução do livro");
        historico(9205, "C", 1, 0, "Estorno de crédito do livro");
        // Two entries of one history: the book must merge them into a single line of 12.50.
        item(9201, 10, "M");
        item(9201, 2.5, "M");
        item(9202, 7, "M");
        item(9203, 5, "M");
        item(9204, 100, "M");
        item(9204, 33, "U"); // FUNDERSUL deductions are not the register's

        const std::int64_t sp = entidade("SP");
        const std::int64_t rj = entidade("RJ");
        database::demo::NotaWriter w(t.conn());
        // Writes a sale of one item. The number is made from day and company so that the notes do
        // not clash: day 3 of company 1 gives 900000 + 30 + 1 = 900031. That works while company
        // codes have one digit.
        auto saida = [&](int empresa, std::int64_t ent, const char* uf, int cfop, double valor, int d) {
            database::demo::Nota n = database::demo::notaSaida(empresa, "SP", ent, uf, dia(d));
            n.numero = 900000 + d * 10 + empresa;
            n.itens.push_back({.quantidade = 1, .valorUnitario = valor, .cfop = cfop});
            w.grava(n);
        };
        // The debit of the month: 18 % of 1000 is 180, 12 % of 500 is 60 and 18 % of company 3's
        // 100 is 18, in all 258. Company 3 counts because it shares the registration of company 1;
        // company 2's 7777 is large enough to show at once if it slipped in.
        saida(1, sp, "SP", 5102, 1000, 3);
        saida(1, rj, "RJ", 6102, 500, 4);
        saida(3, sp, "SP", 5102, 100, 5);
        saida(2, sp, "SP", 5102, 7777, 6); // Campinas: another registration
        database::demo::Nota e = database::demo::notaEntrada(1, "SP", sp, "SP", dia(8));
        e.numero = 910001;
        // 300 bought inside the state at 18 % gives the 54 of credit.
        e.itens.push_back({.quantidade = 1, .valorUnitario = 300, .cfop = 1102});
        w.grava(e);

        // SP by its numbers: 100 of sales and 3 of other debit make 103; the return of 5 and the
        // previous 10 make 15 of credit; 103 - 15 - 50 of deduction leaves 38 to pay. The 4 on
        // history 9202 is outside the assessment and stays out.
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, VALOR_SAIDA, VALOR_ENTRADA, "
             "SALDO_CREDOR_PERIODO_ANTERIOR, VALOR_DEVOLUCAO_ICMS_ST) VALUES (9301, 9100, 'SP', 100, 0, 10, 5)");
        // RJ has 20 of debit against the 30 deducted by item 9404, which leaves nothing to pay and
        // 10 to carry.
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, VALOR_SAIDA) VALUES (9302, 9100, 'RJ', 20)");
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
             "ID_HISTORICO_ICMS, VALOR) VALUES (9401, 9301, 9100, 9201, 3)");
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
             "ID_HISTORICO_ICMS, VALOR) VALUES (9402, 9301, 9100, 9202, 4)");
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
             "ID_HISTORICO_ICMS, VALOR) VALUES (9403, 9301, 9100, 9204, 50)");
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, "
             "ID_HISTORICO_ICMS, VALOR) VALUES (9404, 9302, 9100, 9204, 30)");
        // The DIFAL of RJ: 40 less 5 of credit and the 1.50 deducted by item 9601 gives 33.50 to
        // pay.
        exec("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM, VALOR_SAIDA_DIFAL, "
             "VALOR_SAIDA_FCP, VALOR_ENTRADA_DIFAL, VALOR_ENTRADA_FCP) VALUES (9501, 9100, 'RJ', 'D', 40, 0, 5, 0)");
        // This row of origin F holds two values the register must pass over: 99 is in the DIFAL
        // column, and 123 is a stored total. Its own figures give 8 - 2 = 6.
        exec("INSERT INTO KELVO_FIS.APURACAO_DIFAL (ID_APURACAO_DIFAL, ID_APURACAO_ICMS, UF, ORIGEM, VALOR_SAIDA_DIFAL, "
             "VALOR_SAIDA_FCP, VALOR_ENTRADA_DIFAL, VALOR_ENTRADA_FCP, IMPOSTO_RECOLHER) VALUES (9502, 9100, 'RJ', 'F', 0, 8, 99, 2, 123)");
        exec("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, ID_HISTORICO_ICMS, VALOR) "
             "VALUES (9601, 9501, 9204, 1.5)");
    }

    // Hides the three-argument dia() inside this class and its tests, so dates of another month
    // are built with fromParts().
    static base::DateTime dia(int d) { return base::DateTime::fromParts(2024, 7, d); }

    void exec(const std::string& sql, const testdb::Params& params = {}) { t.execute(sql, params); }
    void historico(int id, const char* tipo, int estorno, int extra, const char* descricao)
    {
        // The subitem is taken from the last two digits of the id, 9201 giving 1, which keeps it
        // different for each of these histories.
        exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, DESCRICAO_FUNDAMENTACAO_LEGAL, "
             "CODIGO_SUBITEM, TIPO, ESTORNO, EXTRA_APURACAO) VALUES (:ID, :D, 'Art. 1º', :S, :T, :E, :X)",
             {{"ID", db::Value(id)}, {"D", db::Value(std::string(descricao))}, {"S", db::Value(id % 100 + 0.0)},
              {"T", db::Value(std::string(tipo))}, {"E", db::Value(estorno)}, {"X", db::Value(extra)}});
    }
    void item(int historico, double valor, const char* origem)
    {
        exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, VALOR, ORIGEM) "
             "VALUES (KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, 9100, :H, :V, :O)",
             {{"H", db::Value(historico)}, {"V", db::Value(valor)}, {"O", db::Value(std::string(origem))}});
    }
    std::int64_t entidade(const char* uf)
    {
        db::Query q;
        q.setSql("SELECT MIN(ID_ENTIDADE) ID FROM KELVO_VEN.ENTIDADE WHERE UF = :UF");
        q.paramByName("UF").setValue(db::Value(std::string(uf)));
        q.open();
        return q.fieldByName("ID").value().toInt64();
    }
    static ParametrosLivro parametros() { return {dia(1), dia(31), 1, 9100}; }

    // The book form as the detail opens it, with its inputs filled.
    TF_Apuracao_icms_ipi& livro(const char* numLivro = "3", const char* numFolha = "49")
    {
        // createForm() sets the global F_Apuracao_icms_ipi, through which the tests and TearDown()
        // reach the form. A test that calls livro() again frees the form first, as the refusals do
        // in each round.
        ui::ModuleApplication::instance().createForm(F_Apuracao_icms_ipi, nullptr);
        F_Apuracao_icms_ipi->DataInicial = dia(1);
        F_Apuracao_icms_ipi->DataFinal = dia(31);
        F_Apuracao_icms_ipi->CodigoEmpresa = 1;
        F_Apuracao_icms_ipi->CodigoApuracao = 9100;
        F_Apuracao_icms_ipi->NumLivro->setText(QString::fromLatin1(numLivro));
        F_Apuracao_icms_ipi->NumFolha->setText(QString::fromLatin1(numFolha));
        F_Apuracao_icms_ipi->dtedtImpressao->setDate(QDate(2024, 8, 5));
        for (QCheckBox* c : {F_Apuracao_icms_ipi->chkICMS, F_Apuracao_icms_ipi->chkIPI, F_Apuracao_icms_ipi->chkST,
                             F_Apuracao_icms_ipi->chkDifal})
            c->setChecked(true);
        return *F_Apuracao_icms_ipi;
    }
    void TearDown() override
    {
        // The form goes before the fixture is taken down. The printer callback is static and may
        // hold references to a finished test's locals, so it is reset before the next test.
        ui::ModuleApplication::instance().freeForm(F_Apuracao_icms_ipi);
        TF_Apuracao_icms_ipi::defineImpressora({});
        ApuracaoFixture::TearDown();
    }
};

TEST_F(Livro, ReadsTheFiguresOfEveryRegisterFromTheMonth)
{
    const DadosLivro d = carregaLivro(parametros());
    ASSERT_TRUE(d.temRelatorio);
    const FigurasRegistro& i = d.icms.figuras;
    // 1000 and 100 at 18 % in SP, 500 at 12 % to RJ; company 2 is another registration.
    EXPECT_EQ(i.debito, m("258"));
    EXPECT_EQ(i.outrosDebitos, m("12.5")); // the extra-assessment debit is not the register's
    EXPECT_EQ(i.totalDebito, m("270.5"));
    EXPECT_EQ(i.credito, m("54"));
    EXPECT_EQ(i.outrosCreditos, m("5"));
    EXPECT_EQ(i.saldoCredorAnterior, m("20"));
    EXPECT_EQ(i.totalCredito, m("79"));
    EXPECT_EQ(i.deducoes, m("100"));
    // 258 + 12.50 of debit less 54 + 5 + 20 of credit: 270.50 - 79 = 191.50, and 100 of deductions
    // leaves 91.50. With the 33 of origin U it would be 58.50.
    EXPECT_EQ(i.saldoDevedor, m("191.5"));
    EXPECT_EQ(i.impostoRecolher, m("91.5"));
    ASSERT_EQ(d.icms.outrosDebitos.size(), 1u);
    EXPECT_EQ(d.icms.outrosDebitos[0].descricao, QStringLiteral("Outro débito do livro"));
    EXPECT_EQ(d.icms.outrosDebitos[0].valor, m("12.5"));
    EXPECT_TRUE(d.icms.estornosCredito.empty());
    // One line per CFOP: companies 1 and 3 share the 5102 line, with 180 + 18 = 198 of tax, and
    // 6102 holds the sale to RJ.
    ASSERT_EQ(d.icms.saidas.size(), 2u);
    EXPECT_EQ(d.icms.saidas[0].cfop, QStringLiteral("5102"));
    EXPECT_EQ(d.icms.saidas[0].valores[2], m("198"));
    EXPECT_EQ(d.icms.saidas[1].valores[2], m("60"));

    ASSERT_EQ(d.st.size(), 2u); // by state
    EXPECT_EQ(d.st[0].titulo, QStringLiteral("Registro de Apuração do ICMS ST (RJ)"));
    EXPECT_EQ(d.st[0].figuras.impostoRecolher, m("0"));
    EXPECT_EQ(d.st[0].figuras.saldoCredorTransportar, m("10"));
    EXPECT_EQ(d.st[1].figuras.outrosDebitos, m("3"));
    EXPECT_EQ(d.st[1].figuras.totalCredito, m("15"));
    EXPECT_EQ(d.st[1].figuras.impostoRecolher, m("38"));

    ASSERT_EQ(d.difal.size(), 2u); // the DIFAL and the FCP row of RJ
    EXPECT_EQ(d.difal[0].origem, QStringLiteral("D"));
    EXPECT_EQ(d.difal[0].figuras.impostoRecolher, m("33.5"));
    EXPECT_EQ(d.difal[1].origem, QStringLiteral("F"));
    EXPECT_EQ(d.difal[1].figuras.credito, m("2")); // its own origin's credit
    EXPECT_EQ(d.difal[1].figuras.impostoRecolher, m("6")); // from its parts, not the stored 123
}

TEST_F(Livro, ThePreviousCreditIsTheSummarysAndPartialsTakeTheirWindow)
{
    // Two July partials, of days 1 to 15 (carrying 20.00, as June does) and 16 to 31.
    exec("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, TIPO, ANO, MES, "
         "SALDO_CREDOR_TRANSPORTAR) VALUES (9110, 1, :I, :F, 'P', 2024, 7, 20)",
         {{"I", db::Value(dia(1))}, {"F", db::Value(dia(15))}});
    exec("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, TIPO, ANO, MES) "
         "VALUES (9111, 1, :I, :F, 'P', 2024, 7)",
         {{"I", db::Value(dia(16))}, {"F", db::Value(dia(31))}});
    // These two links turn 9110 and 9111 into partials of 9100, which changes where the loader
    // looks for their previous credit.
    exec("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
         "ID_APURACAO_ICMS_PRINCIPAL) VALUES (9701, 9110, 9100)");
    exec("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
         "ID_APURACAO_ICMS_PRINCIPAL) VALUES (9702, 9111, 9100)");
    struct Caso {
        const char* nome;
        ParametrosLivro p;
        const char* saldo;
    };
    // The three cases expect the same 20 from different rows: June's for the principal and the
    // first partial, 9110 for the second. The update to 7 after the loop is what tells 9110 apart
    // from June.
    const Caso casos[] = {
        {"principal: June's principal", parametros(), "20"},
        {"first partial: June's principal found twice counts once", {dia(1), dia(15), 1, 9110}, "20"},
        {"second partial: the first partial, not the principal", {dia(16), dia(31), 1, 9111}, "20"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(carregaLivro(c.p, {true, false, false, false}).icms.figuras.saldoCredorAnterior, m(c.saldo)) << c.nome;
    exec("UPDATE KELVO_FIS.APURACAO_ICMS SET SALDO_CREDOR_TRANSPORTAR = 7 WHERE ID_APURACAO_ICMS = 9110");
    EXPECT_EQ(carregaLivro({dia(16), dia(31), 1, 9111}).icms.figuras.saldoCredorAnterior, m("7"));

    // A June partial of the 16th to the 30th carrying 15.00: the first July partial takes the
    // latest assessment of its window, not June's principal too (whose 20.00 already holds the
    // second half of June).
    exec("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, TIPO, ANO, MES, "
         "SALDO_CREDOR_TRANSPORTAR) VALUES (9120, 1, :I, :F, 'P', 2024, 6, 15)",
         {{"I", db::Value(base::DateTime::fromParts(2024, 6, 16))}, {"F", db::Value(base::DateTime::fromParts(2024, 6, 30))}});
    // Both June rows now have ANO 2024 and MES 6, so the new partial is kept out by its id;
    // otherwise it would be linked to itself as well.
    exec("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
         "ID_APURACAO_ICMS_PRINCIPAL) SELECT 9703, 9120, ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS "
         "WHERE CODIGO_EMPRESA = 1 AND ANO = 2024 AND MES = 6 AND ID_APURACAO_ICMS <> 9120");
    // 15 and not 35: adding June's 20 to its partial's 15 would count the second half of June
    // twice.
    EXPECT_EQ(carregaLivro({dia(1), dia(15), 1, 9110}).icms.figuras.saldoCredorAnterior, m("15"));
    EXPECT_EQ(carregaLivro(parametros()).icms.figuras.saldoCredorAnterior, m("20")) << "the principal takes no partial";

    // IPI alike: the principal the IPI row of the month before, a partial the latest of its window.
    exec("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
         "VALUES (9110, 1, :I, 3)",
         {{"I", db::Value(dia(1))}});
    exec("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
         "VALUES (9120, 1, :I, 4)",
         {{"I", db::Value(base::DateTime::fromParts(2024, 6, 16))}});
    // An IPI row has the id of its ICMS assessment, so June's id is looked up there. The values 3,
    // 4 and 6 differ so that each result below names the row it came from: 6 is June's principal,
    // 4 its partial 9120, 3 the first July partial.
    exec("INSERT INTO KELVO_FIS.APURACAO_IPI (ID_APURACAO_IPI, CODIGO_EMPRESA, DATA_INICIAL, SALDO_CREDOR_TRANSPORTAR) "
         "SELECT ID_APURACAO_ICMS, 1, DATA_INICIAL, 6 FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
         "AND DATA_INICIAL = DATE '2024-06-01' AND ID_APURACAO_ICMS <> 9120");
    EXPECT_EQ(carregaLivro(parametros()).ipi.figuras.saldoCredorAnterior, m("6"));
    EXPECT_EQ(carregaLivro({dia(1), dia(15), 1, 9110}).ipi.figuras.saldoCredorAnterior, m("4"));
    EXPECT_EQ(carregaLivro({dia(16), dia(31), 1, 9111}).ipi.figuras.saldoCredorAnterior, m("3"));
}

TEST_F(Livro, LaysOutTheRegistersWithTheirSectionsAndTheBookNumbering)
{
    const DadosLivro d = carregaLivro(parametros());
    // Starts on page 49 of book 3 with 50 pages a book, so the turn to book 4 falls inside this
    // print.
    SequenciaLivro s{49, 3};
    auto regs = montaRegistros(d, {}, {QDate(2024, 8, 5), dia(1), dia(31)}, {50, 2}, s);
    ASSERT_EQ(regs.size(), 4u);
    EXPECT_EQ(regs[0].tipo, TipoRegistro::Icms);
    EXPECT_EQ(regs[2].tipo, TipoRegistro::IcmsSt);

    const QString icms = textos(regs[0].documento);
    EXPECT_TRUE(icms.contains(QStringLiteral("Registro de Apuração do ICMS\n")));
    EXPECT_TRUE(icms.contains(QStringLiteral("01/07/2024 a 31/07/2024")));
    EXPECT_TRUE(icms.contains(QStringLiteral("05/08/2024")));
    EXPECT_TRUE(icms.contains(QStringLiteral("OUTROS DÉBITOS\n")));
    EXPECT_TRUE(icms.contains(QStringLiteral("OUTROS CRÉDITOS\n")));
    EXPECT_FALSE(icms.contains(QStringLiteral("ESTORNO DE CRÉDITOS\n"))) << "a section without entries is not printed";
    EXPECT_FALSE(icms.contains(QStringLiteral("ESTORNO DE DÉBITOS\n")));
    EXPECT_TRUE(icms.contains(QStringLiteral("Imposto a recolher\n91,50\n")));
    EXPECT_TRUE(icms.contains(QStringLiteral("De Outros Estados\n")));

    // One page per state; every page carries its book and page.
    const report::Document& st = regs[2].documento;
    ASSERT_EQ(st.pageCount(), 2);
    // Returns the text of the element with that name, or an empty string when the page lacks it,
    // which then fails the comparison.
    auto titulo = [](const report::Page& p, const QString& nome) {
        for (const report::Primitive& pr : p.primitives)
            if (pr.element == nome)
                return pr.text;
        return QString();
    };
    const NomesCabecalho& n = nomesCabecalho(TipoRegistro::IcmsSt);
    EXPECT_EQ(titulo(st.pages[0], n.titulo), QStringLiteral("Registro de Apuração do ICMS ST (RJ)"));
    EXPECT_EQ(titulo(st.pages[1], n.titulo), QStringLiteral("Registro de Apuração do ICMS ST (SP)"));
    std::vector<FolhaLivro> todas;
    for (const RegistroImpresso& r : regs) {
        ASSERT_EQ(static_cast<int>(r.folhas.size()), r.documento.pageCount());
        const NomesCabecalho& nomes = nomesCabecalho(r.tipo);
        for (size_t i = 0; i < r.folhas.size(); ++i) {
            EXPECT_EQ(titulo(r.documento.pages[i], nomes.livro), numeroLivro(r.folhas[i].livro));
            EXPECT_EQ(titulo(r.documento.pages[i], nomes.folha), numeroLivro(r.folhas[i].folha));
            todas.push_back(r.folhas[i]);
        }
    }
    // Guards the fixed positions 0 to 2 read below. From the third page on the numbers must rise
    // by one across the borders between registers: 4/2, 4/3, 4/4 and so on.
    ASSERT_GE(todas.size(), 6u);
    EXPECT_EQ(todas[0], (FolhaLivro{3, 49}));
    EXPECT_EQ(todas[1], (FolhaLivro{3, 50}));
    EXPECT_EQ(todas[2], (FolhaLivro{4, 2}));
    for (size_t i = 3; i < todas.size(); ++i)
        EXPECT_EQ(todas[i], (FolhaLivro{4, todas[i - 1].folha + 1}));
}

TEST_F(Livro, RefusesWhatCannotBePrinted)
{
    struct Caso {
        const char* livro;
        const char* folha;
        bool data;
        bool algum;
        const char* mensagem;
        const char* foco;
    };
    // Each row spoils a single input, so its message and focus can be put down to that input. The
    // limits are tested from below: book 0 and page 1 are refused, while the last two rows get
    // past both with book 1 and page 2.
    const Caso casos[] = {
        {"", "2", true, true, "Número do Livro deve ser informado.", "NumLivro"},
        {"0", "2", true, true, "Número do Livro deve ser maior que 0 (zero).", "NumLivro"},
        {"1", "", true, true, "Número da Folha deve ser informada.", "NumFolha"},
        {"1", "1", true, true, "Número da Folha deve ser maior que 1 (um).", "NumFolha"},
        {"1", "2", false, true, "Data da Impressão deve ser informada.", "dtedtImpressao"},
        {"1", "2", true, false, "Informe um relatório para imprimir.", "chkICMS"},
    };
    for (const Caso& c : casos) {
        TF_Apuracao_icms_ipi& f = livro(c.livro, c.folha);
        f.show(); // the book number takes the focus, which writes its number out: type after it
        f.NumLivro->setText(QString::fromLatin1(c.livro));
        f.NumFolha->setText(QString::fromLatin1(c.folha));
        if (!c.data)
            f.dtedtImpressao->setDate({});
        if (!c.algum)
            for (QCheckBox* k : {f.chkICMS, f.chkIPI, f.chkST, f.chkDifal})
                k->setChecked(false);
        {
            testsupport::DialogScript dialogs;
            dialogs.expectInformation(QString::fromUtf8(c.mensagem));
            f.B_Imprime->click();
        }
        // A refusal has to come before the registers are built, and it puts the focus on the field
        // concerned.
        EXPECT_TRUE(f.registros().empty()) << c.mensagem;
        ASSERT_NE(f.focusWidget(), nullptr) << c.mensagem;
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.foco)) << c.mensagem;
        ui::ModuleApplication::instance().freeForm(F_Apuracao_icms_ipi);
    }
    // An assessment without registers for the chosen kind: nothing to print.
    TF_Apuracao_icms_ipi& f = livro();
    // With ICMS and IPI off just ST and DIFAL are left, which are printed from rows of the
    // assessment. Assessment 1 yields none, so the form gives another message than when no box is
    // ticked.
    f.CodigoApuracao = 1;
    f.chkICMS->setChecked(false);
    f.chkIPI->setChecked(false);
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Nenhum registro para o período."));
    f.B_Imprime->click();
    EXPECT_TRUE(f.registros().empty());
}

TEST_F(Livro, PreviewsPrintsAndSavesTheBookAsOnePdf)
{
    TF_Apuracao_icms_ipi& f = livro("1", "2");
    int previews = 0;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectModal({}, [&](QDialog& d) {
            auto* v = qobject_cast<report::PreviewDialog*>(&d);
            // EXPECT followed by a plain check, not ASSERT: the handler returns a value, and a
            // googletest ASSERT can be used just in functions returning void.
            EXPECT_NE(v, nullptr);
            if (v)
                previews = v->pageCount();
            return ui::mrOk;
        });
        f.B_Visualiza->click();
    }
    ASSERT_GE(previews, 4); // ICMS, IPI, two ST states, DIFAL
    EXPECT_EQ(previews, f.livro().pageCount());

    int impressas = 0;
    // Receives the document in place of a printer and notes the page count. It holds a reference
    // to `impressas`, which ends with this test; TearDown() resets the callback.
    TF_Apuracao_icms_ipi::defineImpressora([&](const report::Document& d) { impressas = d.pageCount(); });
    f.B_Imprime->click();
    EXPECT_EQ(impressas, previews);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("livro.pdf"));
    // The export runs before the check for pdftotext, so it is exercised even where the test is
    // then skipped.
    report::exportPdf(f.livro(), pdf);
    if (!report::testing::havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString texto = report::testing::pdfText(pdf);
    EXPECT_EQ(report::testing::pdfPageCount(texto), previews);
    EXPECT_TRUE(texto.contains(QStringLiteral("Registro de Apuração do DIFAL (RJ)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Registro de Apuração do IPI")));
}

TEST_F(Livro, PictureOfTheFirstPageOfTheIcmsRegister)
{
    const DadosLivro d = carregaLivro(parametros());
    SequenciaLivro s{2, 1};
    auto regs = montaRegistros(d, {true, false, false, false}, {QDate(2024, 8, 5), dia(1), dia(31)}, {500, 1}, s);
    ASSERT_EQ(regs.size(), 1u);
    const QImage pagina = report::PagePainter::toImage(regs[0].documento.pages[0], 110);
    // The picture is for looking at: this check fails when the file cannot be written, not when
    // the page looks different.
    EXPECT_TRUE(pagina.save(testsupport::FormSnapshot::pathFor(QStringLiteral("livro_registro_icms.png"))));
}

// The lines of a register and the columns of the closing summaries that hold them ('%' is the
// summary's tax: ICMS, IPI or DIFAL).
const std::pair<const char*, Money FigurasRegistro::*> kLinhasResumo[] = {
    {"VALOR_IMPOSTO_%_DEBITO", &FigurasRegistro::debito},
    {"OUTROS_DEBITOS_%", &FigurasRegistro::outrosDebitos},
    {"ESTORNOS_CREDITO_%", &FigurasRegistro::estornosCredito},
    {"TOTAL_DEBITO_IMPOSTO_%", &FigurasRegistro::totalDebito},
    {"VALOR_IMPOSTO_%_CREDITO", &FigurasRegistro::credito},
    {"OUTROS_CREDITO_%", &FigurasRegistro::outrosCreditos},
    {"ESTORNOS_DEBITO_%", &FigurasRegistro::estornosDebito},
    {"DEVOLUCAO_%", &FigurasRegistro::devolucao},
    {"SUBTOTAL_%", &FigurasRegistro::subtotalCredito},
    {"SALDO_CREDOR_%", &FigurasRegistro::saldoCredorAnterior},
    {"TOTAL_CREDITO_IMPOSTO_%", &FigurasRegistro::totalCredito},
    {"SALDO_DEVEDOR_%", &FigurasRegistro::saldoDevedor},
    {"DEDUCAO_%", &FigurasRegistro::deducoes},
    {"IMPOSTO_RECOLHER_%", &FigurasRegistro::impostoRecolher},
    {"SALDOCR_TRANS_SEGUINTE_%", &FigurasRegistro::saldoCredorTransportar},
};

std::string colunaResumo(const char* padrao, const char* imposto)
{
    std::string c = padrao;
    // Replaces the first '%': OUTROS_DEBITOS_% with ICMS gives OUTROS_DEBITOS_ICMS. A pattern
    // without the sign would make replace() throw std::out_of_range.
    c.replace(c.find('%'), 1, imposto);
    return c;
}

// Every line of the register against the summary's current row, to the unit of 1/10,000. A
// per-state register prints the returns on their own line under its subtotal, where the state's
// panel adds them into the subtotal; their totals are the same.
void confereComResumo(const FigurasRegistro& f, db::Query& resumo, const char* imposto, const std::string& onde,
                      bool porEstado = false)
{
    auto valor = [&](const std::string& c) { return Money::fromDouble(resumo.fieldByName(c).asFloat()); };
    for (const auto& [padrao, linha] : kLinhasResumo) {
        const std::string c = colunaResumo(padrao, imposto);
        Money esperado = valor(c);
        // With 5 of returns and no other credit the panel's subtotal is 5 and the register's 0, so
        // the returns are taken off before comparing.
        if (porEstado && c == colunaResumo("SUBTOTAL_%", imposto))
            esperado -= valor(colunaResumo("DEVOLUCAO_%", imposto));
        EXPECT_EQ((f.*linha).toString(), esperado.toString()) << onde << ": " << c;
    }
}

// The entries printed under each section add up to the register's line.
void confereSecoes(const Registro& r, const std::string& onde)
{
    const std::pair<const std::vector<AjusteLivro>*, Money> secoes[] = {
        {&r.outrosDebitos, r.figuras.outrosDebitos},
        {&r.estornosCredito, r.figuras.estornosCredito},
        {&r.outrosCreditos, r.figuras.outrosCreditos},
        {&r.estornosDebito, r.figuras.estornosDebito}};
    for (const auto& [ajustes, total] : secoes) {
        Money soma;
        for (const AjusteLivro& a : *ajustes)
            soma += a.valor;
        EXPECT_EQ(soma.toString(), total.toString()) << onde;
    }
}

// The substitution and differential-rate registers of the book of `apuracao` against its per-state
// summaries, row by row (one register per row).
void conferePorEstado(const DadosLivro& d, int apuracao)
{
    // ST registers are matched by position, so the query's order of states must be the book's; the
    // UF check on each row shows a difference.
    auto st = assessment::consulta("Q_ResumoIcmsST", {{"P_ID_APURACAO_ICMS", db::Value(apuracao)}});
    size_t linhas = 0;
    for (st->first(); !st->eof(); st->next(), ++linhas) {
        const QString uf = QString::fromStdString(st->fieldByName("UF").asString());
        // Guards the index into d.st. An ASSERT leaves this helper and not the test that called
        // it.
        ASSERT_LT(linhas, d.st.size()) << "one register per state row";
        EXPECT_EQ(d.st[linhas].uf, uf);
        confereComResumo(d.st[linhas].figuras, *st, "ICMS", "ST " + uf.toStdString(), true);
        confereSecoes(d.st[linhas], "ST " + uf.toStdString());
    }
    // The loop alone would overlook registers without a summary row; the count catches them.
    EXPECT_EQ(d.st.size(), linhas);
    // One counter runs over both queries, since d.difal holds the DIFAL and the FCP registers
    // together. They are looked up by state and origin, so the order of the two queries does not
    // have to be the order of the book.
    size_t difal = 0;
    for (const char* nome : {"Q_ResumoDIFAL", "Q_ResumoFCP"}) {
        auto q = assessment::consulta(nome, {{"P_ID_APURACAO_ICMS", db::Value(apuracao)}});
        for (q->first(); !q->eof(); q->next(), ++difal) {
            const QString uf = QString::fromStdString(q->fieldByName("UF").asString());
            const QString origem = QString::fromStdString(q->fieldByName("ORIGEM").asString());
            const auto r = std::find_if(d.difal.begin(), d.difal.end(),
                                        [&](const Registro& x) { return x.uf == uf && x.origem == origem; });
            ASSERT_NE(r, d.difal.end()) << nome << " " << uf.toStdString();
            // The FCP summary names its columns with DIFAL too, hence the same word for both
            // queries.
            confereComResumo(r->figuras, *q, "DIFAL", std::string(nome) + " " + uf.toStdString(), true);
            confereSecoes(*r, std::string(nome) + " " + uf.toStdString());
        }
    }
    EXPECT_EQ(d.difal.size(), difal);
}

// The demo's June of company 1 with its run partial of days 1 to 15 (holding an entry typed after
// its run too), the month run as "&Apurar" runs it, and entries typed on the state rows after the
// run; the closed May before.
// The book of a month (company 1's assessment `apuracao`) against its summaries, to the cent.
void confereMes(const base::DateTime& inicio, const base::DateTime& fim, int apuracao, const DadosLivro& d)
{
    auto resumo = assessment::consulta("QryResumo", {{"DATA_INICIAL", db::Value(inicio)},
                                                     {"DATA_FINAL", db::Value(fim)},
                                                     {"CODIGO_EMPRESA", db::Value(1)},
                                                     {"ID_APURACAO", db::Value(apuracao)}});
    ASSERT_FALSE(resumo->isEmpty());
    confereComResumo(d.icms.figuras, *resumo, "ICMS", "ICMS");
    confereComResumo(d.ipi.figuras, *resumo, "IPI", "IPI");
    confereSecoes(d.icms, "ICMS");
    confereSecoes(d.ipi, "IPI");
    conferePorEstado(d, apuracao);
}

// The book of a closed month prints the ICMS and IPI totals its closing froze on the rows.
void confereCongelados(testdb::TestDatabase& t, int apuracao, const DadosLivro& d)
{
    // An open month has no frozen totals to compare with, so the closing date is checked first.
    ASSERT_FALSE(t.scalar("SELECT DATA_FECHAMENTO FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = :ID",
                          {{"ID", db::Value(apuracao)}})
                     .isNull());
    // kTotaisFechamento pairs a column of the assessment with the summary column stored in it. The
    // line of the register is found backwards through kLinhasResumo, so a total without a line
    // there stops the check.
    for (const auto& [coluna, origem] : database::fechamento::kTotaisFechamento) {
        const auto l = std::find_if(std::begin(kLinhasResumo), std::end(kLinhasResumo), [&](const auto& p) {
            return colunaResumo(p.first, "ICMS") == origem;
        });
        ASSERT_NE(l, std::end(kLinhasResumo)) << origem;
        EXPECT_EQ((d.icms.figuras.*(l->second)).toString(),
                  Money::fromDouble(t.scalar(std::string("SELECT ") + coluna + " FROM KELVO_FIS.APURACAO_ICMS "
                                             "WHERE ID_APURACAO_ICMS = :ID", {{"ID", db::Value(apuracao)}}).toDouble()).toString())
            << coluna;
    }
    // IPI has its own list because its frozen figures sit in APURACAO_IPI under other names. The
    // row is found by the same id as the ICMS assessment.
    const std::pair<const char*, Money FigurasRegistro::*> ipiGravado[] = {
        {"VALOR_SAIDA", &FigurasRegistro::debito},           {"VALOR_ENTRADA", &FigurasRegistro::credito},
        {"SALDO_CREDOR_PERIODO_ANTERIOR", &FigurasRegistro::saldoCredorAnterior},
        {"TOTAL_DEBITO", &FigurasRegistro::totalDebito},     {"TOTAL_CREDITO", &FigurasRegistro::totalCredito},
        {"SALDO_DEVEDOR", &FigurasRegistro::saldoDevedor},   {"DEDUCAO", &FigurasRegistro::deducoes},
        {"IMPOSTO_RECOLHER", &FigurasRegistro::impostoRecolher},
        {"SALDO_CREDOR_TRANSPORTAR", &FigurasRegistro::saldoCredorTransportar}};
    for (const auto& [coluna, linhaLivro] : ipiGravado)
        EXPECT_EQ((d.ipi.figuras.*linhaLivro).toString(),
                  Money::fromDouble(t.scalar(std::string("SELECT ") + coluna + " FROM KELVO_FIS.APURACAO_IPI "
                                             "WHERE ID_APURACAO_IPI = :ID", {{"ID", db::Value(apuracao)}}).toDouble()).toString())
            << "IPI " << coluna;
}

// Company 1's assessment of the month starting on `inicio` (not a partial).
int principalDe(testdb::TestDatabase& t, const base::DateTime& inicio)
{
    // The NOT EXISTS matters for June, where the partial of days 1 to 15 starts on the same day as
    // the principal; without it either row could come back.
    return t.scalar("SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS a WHERE CODIGO_EMPRESA = 1 "
                    "AND DATA_INICIAL = :I AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r "
                    "WHERE r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS)",
                    {{"I", db::Value(inicio)}})
        .toInt();
}

class LivroDoMes : public ApuracaoFixture {
protected:
    // Set in the constructor because googletest runs SetUp() later, and the flag has to be in
    // place when the fixture prepares the demo.
    LivroDoMes() { parcial = true; }
    static base::DateTime junho(int d) { return base::DateTime::fromParts(2024, 6, d); }
    int principal(const base::DateTime& inicio) { return principalDe(t, inicio); }
    void SetUp() override
    {
        ApuracaoFixture::SetUp();
        id = principal(junho(1));
        idParcial = t.scalar("SELECT ID_APURACAO_ICMS_PARCIAL FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS "
                             "WHERE ID_APURACAO_ICMS_PRINCIPAL = :ID",
                             {{"ID", db::Value(id)}})
                        .toInt();
        // Goes in after the partial's run and before the principal's. The partial's book must
        // still show it, as 12.34 of other debits.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_IPI_ITEM (ID_APURACAO_IPI_ITEM, ID_APURACAO_IPI, ID_HISTORICO_IPI, VALOR) "
                  "VALUES (KELVO_FIS.SQ_APURACAO_IPI_ITEM.NEXTVAL, :P, 3, 12.34)",
                  {{"P", db::Value(idParcial)}});
        // Runs the month with a fixed user and moment, 3 July 2024 at 9:00, so the stored run does
        // not vary with the day of the test.
        database::fechamento::apura(t.conn(), id, db::Value(base::DateTime::fromParts(2024, 7, 3, 9, 0, 0)),
                                    "KELVO_USER_DEMO");

        // Typed after the run: an ST other credit on SP, a DIFAL deduction and an FCP other debit for RJ.
        t.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST_ITEM (ID_APURACAO_ICMS_ST_ITEM, ID_APURACAO_ICMS_ST, "
                  "ID_APURACAO_ICMS, ID_HISTORICO_ICMS, VALOR) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ST_ITEM.NEXTVAL, "
                  "ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, 14, 33.21 FROM KELVO_FIS.APURACAO_ICMS_ST "
                  "WHERE ID_APURACAO_ICMS = :ID AND UF = 'SP'",
                  {{"ID", db::Value(id)}});
        // History 15 is the deduction for the DIFAL row, 16 the other debit for the FCP row. The
        // parent's id comes from the RJ row of that origin, so this row has to exist by now;
        // without it nothing would be inserted.
        for (const auto& [origem, historico, valor] :
             {std::tuple{"D", 15, 4.56}, std::tuple{"F", 16, 7.89}})
            t.execute("INSERT INTO KELVO_FIS.APURACAO_DIFAL_ITEM (ID_APURACAO_DIFAL_ITEM, ID_APURACAO_DIFAL, "
                      "ID_HISTORICO_ICMS, VALOR) SELECT KELVO_FIS.SQ_APURACAO_DIFAL_ITEM.NEXTVAL, ID_APURACAO_DIFAL, :H, :V "
                      "FROM KELVO_FIS.APURACAO_DIFAL WHERE ID_APURACAO_ICMS = :ID AND UF = 'RJ' AND ORIGEM = :O",
                      {{"H", db::Value(historico)}, {"V", db::Value(valor)}, {"ID", db::Value(id)},
                       {"O", db::Value(origem)}});
    }
    int id = 0;
    int idParcial = 0;
};

TEST_F(LivroDoMes, TheFiguresOfTheBookAreThoseOfTheSummariesToTheCent)
{
    // Without copied entries the comparison would miss the case of a principal whose entries come
    // partly from its partial.
    ASSERT_GT(t.scalar("SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS = :ID "
                       "AND ID_APURACAO_ICMS_ITEM_PARCIAL IS NOT NULL",
                       {{"ID", db::Value(id)}})
                  .toInt(),
              0)
        << "the principal holds copies of the partial's entries";
    const DadosLivro d = carregaLivro({junho(1), junho(30), 1, id});
    ASSERT_TRUE(d.temRelatorio);
    // A previous credit of zero could match even if May were not read.
    EXPECT_GT(d.icms.figuras.saldoCredorAnterior.sign(), 0) << "May carries a credit";
    confereMes(junho(1), junho(30), id, d);
    EXPECT_GE(d.st.size(), 2u) << "SP, MG and PR substitution sales";
    EXPECT_GE(d.difal.size(), 2u) << "the DIFAL and the FCP row of Rio de Janeiro";
}

TEST_F(LivroDoMes, TheBookOfThePartialIsItsSummariesToTheCent)
{
    const DadosLivro d = carregaLivro({junho(1), junho(15), 1, idParcial});
    ASSERT_TRUE(d.temRelatorio);
    // A partial has its own summary query, which also wants the principal's id, so confereMes()
    // does not serve here.
    auto resumo = assessment::consulta("QryResumoParcial", {{"DATA_INICIAL", db::Value(junho(1))},
                                                            {"DATA_FINAL", db::Value(junho(15))},
                                                            {"CODIGO_EMPRESA", db::Value(1)},
                                                            {"ID_APURACAO", db::Value(idParcial)},
                                                            {"ID_APURACAO_PRINCIPAL", db::Value(id)}});
    confereComResumo(d.icms.figuras, *resumo, "ICMS", "ICMS");
    confereComResumo(d.ipi.figuras, *resumo, "IPI", "IPI");
    // The partial starts with the month, so its previous credit is the one carried by May's
    // principal and not that of a June row.
    EXPECT_EQ(d.icms.figuras.saldoCredorAnterior.toString(),
              Money::fromDouble(t.scalar("SELECT SALDO_CREDOR_TRANSPORTAR FROM KELVO_FIS.APURACAO_ICMS "
                                         "WHERE ID_APURACAO_ICMS = :M",
                                         {{"M", db::Value(principal(base::DateTime::fromParts(2024, 5, 1)))}})
                                    .toDouble())
                  .toString())
        << "the credit May carries";
    EXPECT_EQ(d.ipi.figuras.outrosDebitos.toString(), "12.34") << "typed after its run";
    confereSecoes(d.icms, "ICMS");

    conferePorEstado(d, idParcial);
}

TEST_F(LivroDoMes, TheBookOfTheClosedMonthPrintsTheTotalsItsClosingFroze)
{
    const int maio = principal(base::DateTime::fromParts(2024, 5, 1));
    const DadosLivro d = carregaLivro({base::DateTime::fromParts(2024, 5, 1), base::DateTime::fromParts(2024, 5, 31), 1, maio});
    // Makes sure the carried balance compared below is not simply zero.
    EXPECT_GT(d.icms.figuras.saldoCredorTransportar.sign(), 0) << "May ends with a credit";
    confereCongelados(t, maio, d);
}

// The demo of 200 documents with June run and closed as May is, each by the assessment's own run
// and closing: the book of each closed month is its summaries to the cent and prints what its
// closing froze.
class LivroDoMesFechado : public ApuracaoFixture {
protected:
    LivroDoMesFechado()
    {
        notas = 200;
        fechaMes = true;
    }
};

TEST_F(LivroDoMesFechado, TheBookOfEachClosedMonthIsItsSummariesToTheCent)
{
    for (const int mes : {5, 6}) {
        SCOPED_TRACE("month " + std::to_string(mes));
        const base::DateTime inicio = base::DateTime::fromParts(2024, mes, 1);
        // One month on and one day back gives the last day whatever the month's length: 1 May
        // leads to 31 May, 1 June to 30 June.
        const base::DateTime fim = inicio.addMonths(1).addDays(-1);
        const int id = principalDe(t, inicio);
        const DadosLivro d = carregaLivro({inicio, fim, 1, id});
        ASSERT_TRUE(d.temRelatorio);
        // A closed month has to pass both checks: against the summaries as queried now and against
        // the totals stored when it was closed.
        confereMes(inicio, fim, id, d);
        confereCongelados(t, id, d);
        if (mes == 6) {
            EXPECT_GE(d.st.size(), 2u) << "SP, MG and PR substitution sales";
            EXPECT_GE(d.difal.size(), 2u) << "DIFAL and FCP of sales to other states";
        }
    }
}

TEST_F(LivroDoMes, TheDetailOpensTheBookOnlyWhenItsSummaryHasARow)
{
    auto& l = lista();
    l.MainTable.close();
    l.MainTable.open();
    ASSERT_TRUE(l.MainTable.locate("ID_APURACAO_ICMS", db::Value(id)));
    int livros = 0;
    testsupport::DialogScript dialogs;
    // The handler runs while B_AlteraClick() below waits on the detail's dialog, so the checks
    // inside it happen before that call returns.
    dialogs.expectModal(QStringLiteral("F_ApuracaoIcmsIPIDetalhe"), [&](QDialog&) {
        TF_ApuracaoIcmsIPIDetalhe& d = detalhe();
        // A closed query serves as the summary without a row. reabreResumos() then brings it back
        // for the second click, which must open the book.
        d.QryResumo.close();
        d.btnImprimirApuracaoClick(); // no summary: no book (a dialog would break this script)
        d.reabreResumos();
        {
            // A second script inside the first one's handler: it answers the book's dialog while
            // the detail's is still open.
            testsupport::DialogScript livro;
            livro.expectModal(QStringLiteral("F_Apuracao_icms_ipi"), [&](QDialog&) {
                ++livros;
                EXPECT_EQ(F_Apuracao_icms_ipi->CodigoApuracao, id);
                EXPECT_EQ(F_Apuracao_icms_ipi->CodigoEmpresa, 1);
                EXPECT_EQ(F_Apuracao_icms_ipi->DataInicial.toBrDate(), "01/06/2024");
                EXPECT_EQ(F_Apuracao_icms_ipi->DataFinal.toBrDate(), "30/06/2024");
                return ui::mrCancel;
            });
            d.btnImprimirApuracaoClick();
        }
        EXPECT_EQ(F_Apuracao_icms_ipi, nullptr) << "freed after the dialog";
        // The row may be in edit by now: cancel() is called just in that case, and cancelUpdates()
        // drops what is still pending before the detail closes.
        if (d.MainTable->state() != db::DataSetState::Browse)
            d.MainTable->cancel();
        d.MainTable->cancelUpdates();
        return ui::mrCancel;
    });
    l.B_AlteraClick();
    // One book for two clicks: the first, without a summary, must open nothing.
    EXPECT_EQ(livros, 1);
}

} // namespace
