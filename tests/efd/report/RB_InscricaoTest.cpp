// The inconsistency report the writers offer: one section per title with its headings, rows and
// the sum of its counts; the question, the preview and its release; the consoles' text.

#include "efd/report/RB_Inscricao.h"

#include "testsupport/DialogScript.h"
#include "db/Statement.h"
#include "framework/Preview.h"
#include "report/PreviewDialog.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <sstream>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using efd::Inconsistencia;
using efd::RB_Inscricao;
using testsupport::DialogScript;

// The title is also what groups the rows: entries that carry the same title text end up in one
// section, so both helpers below take it from these constants.
const std::string kIe = "Inconsistências Inscrição Estadual";
const std::string kNcm = "Inconsistências NCM";

// Fills the row in its member order: title, the four column headings, the four cells, then the
// count. A call that leaves the count out stands for one occurrence.
Inconsistencia ie(std::string codigo, std::string nome, std::string inscricao, std::string uf, int contador = 1)
{
    return {kIe, "Código", "Nome", "Inscrição", "UF", std::move(codigo), std::move(nome), std::move(inscricao), std::move(uf),
            contador};
}

// A row with neither detail nor UF: both their headings and their cells are empty, so its section
// shows two headings and two cells per row where an ie section shows four of each.
Inconsistencia ncm(std::string codigo, std::string nome, int contador = 1)
{
    return {kNcm, "Código", "Nome", "", "", std::move(codigo), std::move(nome), "", "", contador};
}

// The texts of a document's pages in the order they are drawn (blank ones show nothing); only the
// bold ones when asked.
std::vector<std::string> textos(const report::Document& d, bool soNegrito = false)
{
    std::vector<std::string> t;
    // Walks the primitives page by page in stored order, so the expected lists also check the
    // drawing order. Dropping the empty texts means a blank cell leaves no gap in the list.
    for (const report::Page& p : d.pages)
        for (const report::Primitive& x : p.primitives)
            if (x.kind == report::Primitive::Kind::Text && !x.text.isEmpty() && (!soNegrito || x.font.bold()))
                t.push_back(x.text.toStdString());
    return t;
}

// Counts the ruled lines over all pages, which the text lists cannot show.
int linhas(const report::Document& d)
{
    int n = 0;
    for (const report::Page& p : d.pages)
        for (const report::Primitive& x : p.primitives)
            n += x.kind == report::Primitive::Kind::Line;
    return n;
}

// The rows of two titles given interleaved, as a query ordered by its code heading gives them:
// each title still makes one section, its rows in their order.
TEST(RB_InscricaoTest, BringsTheRowsOfOneTitleTogether)
{
    const RB_Inscricao r({ie("10", "Ana", "123", "SP"), ncm("11", "Parafuso"), ie("12", "Bia", "456", "PE", 2),
                          ncm("13", "Porca")});
    // Sections stand in the order their titles first appear: codes 10, 11, 12, 13 come out as 10,
    // 12, 11, 13.
    const efd::Inconsistencias esperadas = {ie("10", "Ana", "123", "SP"), ie("12", "Bia", "456", "PE", 2),
                                            ncm("11", "Parafuso"), ncm("13", "Porca")};
    EXPECT_EQ(r.linhas(), esperadas);
}

TEST(RB_InscricaoTest, LaysOutASectionPerTitleWithItsHeadingsRowsAndFooter)
{
    // The counts are picked so that a sum differs from a number of rows: the first title has two
    // rows with 1 + 2 = 3, the second a single row with 3, and both footers must read 3.
    const RB_Inscricao r({ie("10", "Ana", "123", "SP"), ncm("11", "Parafuso", 3), ie("12", "Bia", "456", "PE", 2)});
    const report::Document d = r.monta();
    ASSERT_EQ(d.pageCount(), 1);
    // A4 upright, in millimetres.
    EXPECT_NEAR(d.pageSizeMm.width(), 210, 0.1);
    EXPECT_NEAR(d.pageSizeMm.height(), 297, 0.1);
    const std::string rodape = RB_Inscricao::textoRodape().toStdString();
    EXPECT_EQ(rodape, "Numero de inconsistências encontradas: ");
    // A row's own count is not drawn beside it: after "PE" comes the footer, and Bia's 2 shows
    // only within the sum.
    const std::vector<std::string> esperados = {kIe,    "Código", "Nome", "Inscrição", "UF",  "10",  "Ana", "123",
                                                "SP",   "12",     "Bia",  "456",       "PE",  rodape, "3",  kNcm,
                                                "Código", "Nome", "11",   "Parafuso",  rodape, "3"};
    EXPECT_EQ(textos(d), esperados);
    // Bold marks the titles, headings and footers, sum included; the cells of the rows are left
    // out of this list.
    const std::vector<std::string> emNegrito = {kIe, "Código", "Nome", "Inscrição", "UF", rodape, "3",
                                                kNcm, "Código", "Nome", rodape, "3"};
    EXPECT_EQ(textos(d, true), emNegrito);
    // Under each title, and above and below each footer.
    EXPECT_EQ(linhas(d), 6);
    // The margins: nothing left of 6.35 mm.
    for (const report::Primitive& x : d.pages[0].primitives)
        EXPECT_GE(x.rectMm.left(), 6.35 - 1e-6) << x.text.toStdString();
}

TEST(RB_InscricaoTest, NoRowsAsksNothingAndPrintsNothing)
{
    DialogScript dialogs;
    const RB_Inscricao r({});
    EXPECT_FALSE(r.oferece(dialogs));
    std::ostringstream saida;
    // Even the heading line is left out when there are no rows.
    r.imprime(saida);
    EXPECT_EQ(saida.str(), "");
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST(RB_InscricaoTest, AnswerNoShowsNoPreview)
{
    DialogScript dialogs;
    dialogs.expectMessage(ui::MessageKind::Information, RB_Inscricao::pergunta(), ui::mrNo);
    // The result tells whether the preview was shown, so a declined question gives false although
    // there are rows.
    EXPECT_FALSE(RB_Inscricao({ie("10", "Ana", "123", "SP")}).oferece(dialogs));
    EXPECT_EQ(RB_Inscricao::pergunta(), u"O arquivo foi gerado com algumas Inconsistências! Deseja visualizá-las ?"_s);
}

TEST(RB_InscricaoTest, AnswerYesPreviewsTheReportAndReleasesThePreview)
{
    DialogScript dialogs;
    dialogs.expectMessage(ui::MessageKind::Information, RB_Inscricao::pergunta(), ui::mrYes);
    std::vector<std::string> vistos;
    // The texts are copied while the dialog is open, because the preview no longer exists once
    // oferece returns. The global pointer is set only in between: non-null in here, null again at
    // the end of the test.
    dialogs.expectModal(u"F_Preview"_s, [&](QDialog& d) {
        EXPECT_NE(framework::F_Preview, nullptr);
        vistos = textos(static_cast<report::PreviewDialog&>(d).document());
        // Closing the preview with cancel does not change the result: oferece still returns true.
        return ui::mrCancel;
    });
    const RB_Inscricao r({ie("10", "Ana", "123", "SP", 2)});
    EXPECT_TRUE(r.oferece(dialogs));
    EXPECT_EQ(vistos, textos(r.monta()));
    ASSERT_FALSE(vistos.empty());
    EXPECT_EQ(vistos.front(), kIe);
    // The last text is the footer's sum, here the count of the only row.
    EXPECT_EQ(vistos.back(), "2");
    EXPECT_EQ(framework::F_Preview, nullptr);
}

TEST(RB_InscricaoTest, AFailingPreviewPassesItsErrorAndIsReleased)
{
    DialogScript dialogs;
    dialogs.expectMessage(ui::MessageKind::Information, RB_Inscricao::pergunta(), ui::mrYes);
    // The return type is spelled out because a body that only throws would be deduced as void, not
    // as a modal result.
    dialogs.expectModal(u"F_Preview"_s, [](QDialog&) -> ui::ModalResult { throw std::runtime_error("impressora ausente"); });
    EXPECT_THROW(RB_Inscricao({ie("10", "Ana", "123", "SP")}).oferece(dialogs), std::runtime_error);
    // The release must also happen while the exception leaves oferece, not just on a normal close.
    EXPECT_EQ(framework::F_Preview, nullptr);
}

TEST(RB_InscricaoTest, PrintsEveryRowWithItsCount)
{
    std::ostringstream saida;
    RB_Inscricao({ie("10", "Ana", "123", "SP", 2), ncm("11", "Parafuso")}).imprime(saida);
    // Fields are separated by tabs and empty ones keep their place: after "Parafuso" three tabs in
    // a row stand for the blank detail and UF before the count.
    EXPECT_EQ(saida.str(), "Inconsistências encontradas (título, código, nome, detalhe, UF, quantidade):\n"
                           "Inconsistências Inscrição Estadual\t10\tAna\t123\tSP\t2\n"
                           "Inconsistências NCM\t11\tParafuso\t\t\t1\n");
}

// A row of a query with the report's columns, in any case and order, and one that lacks a column.
TEST(RB_InscricaoTest, ReadsARowOfAQueryWithItsColumns)
{
    testdb::TestDatabase t;
    // The aliases are in lower case and shuffled, so columns have to be found by name, not
    // position. The code is selected as the number 10 and must be read as the text "10".
    db::Statement q(t.conn(), "SELECT 3 contador, 'SP' uf, 'Inscrição' titulo_detalhe, 'UF' titulo_uf, '123' detalhe, "
                              "'Ana' nome, 10 codigo, 'Nome' titulo_nome, 'Código' titulo_codigo, "
                              "'Inconsistências Inscrição Estadual' titulo FROM DUAL");
    ASSERT_TRUE(q.execute());
    EXPECT_EQ(RB_Inscricao::daLinha(q), ie("10", "Ana", "123", "SP", 3));

    db::Statement sem(t.conn(), "SELECT 'x' titulo FROM DUAL");
    ASSERT_TRUE(sem.execute());
    // Caught by hand because the message matters too: it has to name a column the row lacks.
    try {
        RB_Inscricao::daLinha(sem);
        ADD_FAILURE() << "a row without the columns was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("TITULO_CODIGO"), std::string::npos) << e.what();
    }
}

} // namespace
