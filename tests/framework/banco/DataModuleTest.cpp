/*
 * Checks what the data module sets up: the grid texts it loads from a translation file, and the
 * session it prepares when its Database1 opens. The translation tests point a static folder
 * setting at a temporary folder, write the file there and only then create the module, which reads
 * it in DataModuleCreate. The connection tests let the module open its own session from
 * parameters, with the role password taken from environment variables. Both the folder and the
 * variables outlive a single test, so the fixtures put them back in TearDown. The last test uses
 * the connection that FrameworkFixture hands to the module.
 */
#include "FrameworkFixture.h"

#include "database/RoleSetting.h"
#include "database/Schema.h"
#include "database/packages/PkgKelvo.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "framework/GridLocalizer.h"
#include "framework/TDataModule_Library.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using framework::GridLocalizer;
using framework::TDataModule_Library;

namespace {

const char* const kSenha = "K7Q2M9X4B1N8V5C3Z6L0P2R7T4W9Y";

class TranslationFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TDataModule_Library::DefinePastaTraducao(dir.path());
    }
    // The folder is static and would still apply after the temporary one is removed.
    // TranslationFilePlace relies on this reset, as it expects the program's own folder.
    void TearDown() override { TDataModule_Library::DefinePastaTraducao(std::nullopt); }
    // The file is closed when f goes out of scope, so the whole text is on disk before a test
    // creates the data module.
    void write(const char* content)
    {
        QFile f(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(TranslationFile, AbsentFileKeepsTheGridsOwnTexts)
{
    TDataModule_Library dm;
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.cxLocalizer.active());
    EXPECT_EQ(GridLocalizer::instance().text(QStringLiteral("GridNoDataInfoText")), QStringLiteral("<No data to display>"));
}

TEST_F(TranslationFile, PresentFileGivesTheTextsOfItsFirstLanguage)
{
    // Each line is a case: a comment, a plain entry, an entry with spaces around the equals sign,
    // a name the grid does not know, a line without an equals sign, and a second language that
    // must not be used.
    write("; textos da grade\n"
          "[1]\n"
          "GridNoDataInfoText=<Nenhum dado para exibir>\n"
          "GridFindPanelFind = Localizar\n"
          "NoSuchText=ignorado\n"
          "linha sem igual\n"
          "[2]\n"
          "GridNoDataInfoText=<Sin datos>\n"
          "GridSortAscending=Orden ascendente\n");
    {
        // The inner block ends the data module before the last check, which needs it gone.
        TDataModule_Library dm;
        dm.DataModuleCreate();
        ASSERT_TRUE(dm.cxLocalizer.active());
        auto& l = GridLocalizer::instance();
        EXPECT_EQ(l.text(QStringLiteral("GridNoDataInfoText")), QStringLiteral("<Nenhum dado para exibir>"));
        // The space before the equals sign is not part of the name, but the one after it stays in
        // the text.
        EXPECT_EQ(l.text(QStringLiteral("GridFindPanelFind")), QStringLiteral(" Localizar"));
        EXPECT_EQ(l.text(QStringLiteral("GridSortAscending")), QStringLiteral("Sort Ascending"))
            << "not in language 1: the built-in text";
        EXPECT_EQ(l.text(QStringLiteral("NoSuchText")), QString());
    }
    EXPECT_FALSE(GridLocalizer::instance().active()) << "freeing the data module ends the localizer";
}

TEST(TranslationFilePlace, IsBesideTheRunningProgram)
{
    EXPECT_EQ(TDataModule_Library::ArquivoTraducao(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini"));
}

// A connection that the data module opens itself from its parameters: a second session on the
// test's database (a file, or the server database's address).
class SelfOpened : public ::testing::Test {
protected:
    // The module opens a second session, so the database has to be one that another connection can
    // reach through the PATH parameter.
    static testdb::Options onFile()
    {
        testdb::Options options;
        options.onFile = true;
        options.databaseName.clear();
        return options;
    }
    // The role and the environment start with the same password. The tests below change only the
    // environment side, so a mismatch or a missing value comes from there.
    void SetUp() override
    {
        database::setRolePassword(t.conn(), "KELVO_USER", kSenha);
        setenv("KELVO_ROLE_PASSWORD", kSenha, 1);
    }
    void TearDown() override
    {
        unsetenv("KELVO_ROLE_PASSWORD");
        unsetenv("KELVO_ROLE_PASSWORD_FILE");
    }
    // Without a company the parameter is left out altogether, which is a different case from an
    // empty "DEFAULT COMPANY=".
    std::vector<std::string> params(std::optional<std::string> company)
    {
        std::vector<std::string> p = {"PATH=" + t.file(), "USER NAME=ana"};
        if (company)
            p.push_back("DEFAULT COMPANY=" + *company);
        return p;
    }
    // Gives a null value when the query returns no row.
    static db::Value selectOne(db::Connection& conn, const char* sql)
    {
        db::Statement st(conn, sql);
        return st.execute() ? st.value(0) : db::Value();
    }
    testdb::TestDatabase t{onFile()};
    // A folder for the setting files of the tests, removed at the end.
    testdb::TempDir dir;
};

TEST_F(SelfOpened, ConnectHandlerSetsRoleFormatsAndCompany)
{
    // A missing, empty or non-numeric company falls back to 1. The comma in "12,0" is read as the
    // decimal separator, which gives 12.
    struct Case {
        std::optional<std::string> company;
        int expected;
    } cases[] = {{std::nullopt, 1}, {"abc", 1}, {"", 1}, {"7", 7}, {"12,0", 12}};
    for (const auto& c : cases) {
        // A new module in each round opens a new session, so no company is carried over from the
        // case before.
        TDataModule_Library dm;
        dm.Database1.setParams(params(c.company));
        dm.Database1.open();
        ASSERT_TRUE(dm.Database1.connected());
        auto& conn = dm.Database1.connection();
        EXPECT_EQ(database::enabledRole(conn), "KELVO_USER");
        EXPECT_EQ(conn.sessionValue("KELVO.NLS_DEFINIDO"), db::Value(true));
        // The parameter says "ana"; the session reports the name in capitals.
        EXPECT_EQ(conn.user(), "ANA");
        EXPECT_EQ(selectOne(conn, "SELECT KELVO.PKG_KELVO.GET_EMPRESA E FROM DUAL").toInt(), c.expected)
            << c.company.value_or("(missing)");
    }
}

TEST_F(SelfOpened, WrongPasswordFailsTheConnectionWithoutShowingIt)
{
    // The role in the database keeps kSenha, so enabling it fails with ORA-01979, Oracle's error
    // for a missing or invalid role password. The failure must also leave the module disconnected,
    // although the user's own login was in order.
    setenv("KELVO_ROLE_PASSWORD", "OUTRASENHA", 1);
    TDataModule_Library dm;
    dm.Database1.setParams(params("5"));
    try {
        dm.Database1.open();
        FAIL() << "the connection opened with a wrong password";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("OUTRASENHA"), std::string::npos);
    }
    EXPECT_FALSE(dm.Database1.connected());
}

TEST_F(SelfOpened, MissingPasswordSettingIsNamedInTheError)
{
    // Neither source gives a password now: the variable is unset and the file variable names a
    // file that does not exist.
    unsetenv("KELVO_ROLE_PASSWORD");
    setenv("KELVO_ROLE_PASSWORD_FILE", dir.file("nao-existe").c_str(), 1);
    TDataModule_Library dm;
    dm.Database1.setParams(params("5"));
    try {
        dm.Database1.open();
        FAIL() << "the connection opened without a password";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("KELVO_ROLE_PASSWORD"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(dm.Database1.connected());
}

TEST_F(SelfOpened, PasswordSettingFileIsRead)
{
    // With the direct variable unset, the password can only come from the file.
    unsetenv("KELVO_ROLE_PASSWORD");
    const auto file = dir.file("senha");
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSenha);
        // The line end is not part of the password: moduleRolePassword must return the text
        // without it.
        f.write("\n");
    }
    setenv("KELVO_ROLE_PASSWORD_FILE", file.c_str(), 1);
    EXPECT_EQ(database::moduleRolePassword(), kSenha);
    TDataModule_Library dm;
    dm.Database1.setParams(params(std::nullopt));
    EXPECT_NO_THROW(dm.Database1.open());
}

using SetEmpresa = FrameworkFixture;

TEST_F(SetEmpresa, SetsTheSessionsCompany)
{
    // The module works on the fixture's own connection, so the company it sets can be read back
    // through conn in the same session.
    dm.SetEmpresa(42);
    db::Statement st(*conn, "SELECT KELVO.PKG_KELVO.GET_EMPRESA E FROM DUAL");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toInt(), 42);
}

} // namespace
