#include "framework/ExportaGrid.h"

#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "spreadsheet/ExportError.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "ui/DataGrid.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace framework;
using namespace Qt::StringLiterals;


namespace {

const QString kTitulo = u"Exportar dados do grid"_s;
const QString kConcluida = u"Exportação do grid concluída."_s;
const QString kSubstitui = u"Arquivo já existe. Deseja substituí-lo?"_s;

class ExportaGridTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString arquivo(const QString& nome) const { return dir.filePath(nome); }

    static std::string inicio(const QString& caminho, std::size_t bytes = 4)
    {
        std::ifstream in(caminho.toStdString(), std::ios::binary);
        std::string s(bytes, '\0');
        in.read(s.data(), static_cast<std::streamsize>(bytes));
        s.resize(static_cast<std::size_t>(in.gcount()));
        return s;
    }

    // A two-column table; `vezes` counts how often the export asked for it.
    TabelaDoGrid tabela()
    {
        return [this] {
            ++vezes;
            spreadsheet::Table t;
            t.columns = {{"Código", spreadsheet::ColumnKind::Integer}, {"Nome", spreadsheet::ColumnKind::Text}};
            t.rows = {{1.0, std::string("Arroz")}, {2.0, std::string("Feijão")}};
            return t;
        };
    }

    QTemporaryDir dir;
    int vezes = 0;
};

const std::string kZip = "PK\x03\x04";
const std::string kCompostoOle = "\xD0\xCF\x11\xE0";

TEST_F(ExportaGridTest, ChoosesTheFormatByTheExtensionInAnyLetterCase)
{
    struct Case {
        const char* nome;
        std::string assinatura;
    } cases[] = {
        {"grade.xlsx", kZip}, {"grade2.XLSX", kZip}, {"grade3.XlSx", kZip},
        {"grade4.xls", kCompostoOle}, {"grade5.XLS", kCompostoOle},
    };
    for (const Case& c : cases) {
        testsupport::DialogScript dialogs;
        dialogs.expectSaveFile(kTitulo, arquivo(QString::fromUtf8(c.nome)));
        dialogs.expectInformation(kConcluida);
        ExportaTabelaExcel(tabela());
        EXPECT_EQ(inicio(arquivo(QString::fromUtf8(c.nome))), c.assinatura) << c.nome;
    }
    EXPECT_EQ(vezes, 5);
}

TEST_F(ExportaGridTest, OffersBothFormatsAndAsksAboutAnExistingFileItself)
{
    testsupport::DialogScript dialogs;
    dialogs.expectSaveFile(kTitulo, std::nullopt);
    EXPECT_TRUE(SelecionaArquivoExcel().isEmpty());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto& pergunta = dialogs.asked().front();
    EXPECT_EQ(pergunta.filter, u"Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"_s);
    EXPECT_EQ(pergunta.defaultExt, u"xlsx"_s);
    EXPECT_FALSE(pergunta.askOverwrite);
}

TEST_F(ExportaGridTest, ANameWithoutExtensionGetsTheFirstFiltersExtension)
{
    testsupport::DialogScript dialogs;
    dialogs.expectSaveFile(kTitulo, arquivo(u"relatorio"_s));
    dialogs.expectInformation(kConcluida);
    ExportaTabelaExcel(tabela());
    EXPECT_EQ(inicio(arquivo(u"relatorio.xlsx"_s)), kZip);
}

TEST_F(ExportaGridTest, CancellingExportsNothingAndSaysNothing)
{
    testsupport::DialogScript dialogs;
    dialogs.expectSaveFile(kTitulo, std::nullopt);
    ExportaTabelaExcel(tabela());
    EXPECT_EQ(vezes, 0);
}

TEST_F(ExportaGridTest, AnExistingFileIsReplacedOnlyWhenConfirmed)
{
    const QString caminho = arquivo(u"existente.xlsx"_s);
    {
        std::ofstream(caminho.toStdString()) << "anterior";
    }
    {
        testsupport::DialogScript dialogs;
        dialogs.expectSaveFile(kTitulo, caminho);
        dialogs.expectConfirm(kSubstitui, ui::mrNo);
        ExportaTabelaExcel(tabela());
    }
    EXPECT_EQ(vezes, 0);
    EXPECT_EQ(inicio(caminho, 8), "anterior");
    {
        testsupport::DialogScript dialogs;
        dialogs.expectSaveFile(kTitulo, caminho);
        dialogs.expectConfirm(kSubstitui, ui::mrYes);
        dialogs.expectInformation(kConcluida);
        ExportaTabelaExcel(tabela());
    }
    EXPECT_EQ(inicio(caminho), kZip);
}

TEST_F(ExportaGridTest, RefusesOtherExtensionsBeforeExporting)
{
    for (const char* nome : {"grade.csv", "grade.xlsx.txt", "grade.xlsm"}) {
        testsupport::DialogScript dialogs;
        dialogs.expectSaveFile(kTitulo, arquivo(QString::fromUtf8(nome)));
        try {
            ExportaTabelaExcel(tabela());
            ADD_FAILURE() << nome << " was exported";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!") << nome;
        }
        EXPECT_FALSE(QFile::exists(arquivo(QString::fromUtf8(nome)))) << nome;
    }
    EXPECT_EQ(vezes, 0);
}

TEST_F(ExportaGridTest, AFailedExportGoesToTheCallerWithoutTheCompletionMessage)
{
    testsupport::DialogScript dialogs;
    dialogs.expectSaveFile(kTitulo, arquivo(u"nao-existe/grade.xlsx"_s));
    EXPECT_THROW(ExportaTabelaExcel(tabela()), spreadsheet::ExportError);
}

TEST_F(ExportaGridTest, ExportsADataGridsRowsThroughTheGridAdapter)
{
    testdb::TestDatabase t;
    t.execute("CREATE TABLE ITEM (ID NUMBER(9), NOME VARCHAR2(20))");
    t.execute("INSERT INTO ITEM (ID, NOME) VALUES (1, 'Arroz')");
    t.execute("INSERT INTO ITEM (ID, NOME) VALUES (2, 'Feijão')");
    db::Query query;
    query.setSql("SELECT ID, NOME FROM ITEM ORDER BY ID");
    db::DataSource source;
    source.setDataSet(&query);
    query.open();
    ui::DataGrid grid;
    grid.setDataSource(&source);
    grid.addColumn(ui::GridColumn(u"ID"_s, u"Código"_s));
    grid.addColumn(ui::GridColumn(u"NOME"_s, u"Nome"_s));

    testsupport::DialogScript dialogs;
    dialogs.expectSaveFile(kTitulo, arquivo(u"grade.xls"_s));
    dialogs.expectInformation(kConcluida);
    ExportaGridExcel(grid);
    EXPECT_EQ(inicio(arquivo(u"grade.xls"_s)), kCompostoOle);
    EXPECT_GT(QFileInfo(arquivo(u"grade.xls"_s)).size(), 0);
}

TEST(ExtensaoMaiuscula, TakesTheLastExtensionOfTheFileNameOnly)
{
    EXPECT_EQ(ExtensaoMaiuscula(u"/tmp/a.b/grade.xLsX"_s), u".XLSX"_s);
    EXPECT_EQ(ExtensaoMaiuscula(u"/tmp/a.b/grade"_s), QString());
    EXPECT_EQ(ExtensaoMaiuscula(u"grade.tar.xls"_s), u".XLS"_s);
    EXPECT_EQ(ExtensaoMaiuscula(u"grade.xlś"_s), u".XLś"_s);
}

} // namespace
