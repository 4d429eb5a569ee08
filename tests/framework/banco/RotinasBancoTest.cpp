/*
 * Checks the database routines that the forms share: audit log, company data, lookups, settings,
 * sequences, server time and key lists, with one test for switching a form's inputs on and off.
 * The routines take no connection argument; they work through the data module's Database1, which
 * the fixture ties to the test's own connection. A test therefore prepares rows, user, clock or
 * company through conn, calls the routine and reads the result back in the same session. Detaching
 * the handle from Database1 is how a test shows what a routine does without a connection.
 */
#include "FrameworkFixture.h"

#include "db/BlockRunner.h"
#include "db/SqlError.h"
#include "framework/RotinasBanco.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

using namespace framework;

namespace {

class RotinasBancoTest : public FrameworkFixture {
protected:
    // The audit switch is a global, so a test that turns it on must not leave it on for the next.
    void TearDown() override { LogAuditoriaAtivo = false; }

    // Sets the company by calling the package itself, so these tests do not depend on the data
    // module's SetEmpresa.
    void setEmpresa(double e)
    {
        db::runBlock(*conn, "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:e); END;", {{"e", db::Value(e)}});
    }
    // Without a third argument the logo is stored as null.
    void empresa(int codigo, const db::Value& nome, const db::Value& logo = {})
    {
        conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (:C, :N, :L)",
                      {{"C", db::Value(codigo)}, {"N", nome}, {"L", logo}});
    }
    // Turns the exception into its text, so a test can compare the whole message. When nothing is
    // thrown, the result is a text that matches no expected message.
    template <class F>
    std::string errorOf(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(RotinasBancoTest, AuditRowIsWrittenOnlyWhenSettingIsZeroUserIsNotKelvoAndSwitchIsOn)
{
    struct Case {
        const char* name;
        std::optional<db::Value> setting; // nullopt: the settings table has no row
        const char* user;
        bool switchOn;
        int rows;
    } cases[] = {
        {"setting 1", db::Value(1), "ANA", true, 0},
        {"setting 0", db::Value(0), "ANA", true, 1},
        {"user KELVO", db::Value(0), "KELVO", true, 0},
        {"user kelvo in lower case is another user", db::Value(0), "kelvo", true, 1},
        {"no settings row", std::nullopt, "ANA", true, 0},
        {"null setting", db::Value(), "ANA", true, 0},
        {"switch off", db::Value(0), "ANA", false, 0},
    };
    for (const auto& c : cases) {
        // Both tables are emptied in each round, so the count shows only what this case wrote.
        // Without a setting the table stays empty, which is not the same case as a row holding
        // null.
        conn->execute("DELETE FROM KELVO.CONFIG_KELVO");
        conn->execute("DELETE FROM KELVO.LOG_KELVO");
        if (c.setting)
            conn->execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA) VALUES (:V)", {{"V", *c.setting}});
        conn->setUser(c.user);
        LogAuditoriaAtivo = c.switchOn;
        std::string obs = "Empresa 1, periodo 01/2026";
        GravaLogAuditoria(obs, "Insert", "F_ExportacaoEFD");
        EXPECT_EQ(count("KELVO.LOG_KELVO"), c.rows) << c.name;
        // The text is passed as a modifiable variable, and the caller must get it back unchanged,
        // whether or not a row was written.
        EXPECT_EQ(obs, "Empresa 1, periodo 01/2026") << c.name;
    }
}

TEST_F(RotinasBancoTest, AuditRowCarriesUserServerTimeAndArgumentsAndIsCommitted)
{
    conn->execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA) VALUES (0)");
    conn->setUser("ANA");
    // Sets the server clock 40 days back, so a date taken from the local clock would fail the
    // check below. The LL is needed because 40 days are 3,456,000,000 ms, more than a 32-bit
    // integer holds.
    conn->setClockOffsetMs(-86400000LL * 40);
    LogAuditoriaAtivo = true;
    std::string obs = "Inclusão H010";
    // The rollback would remove the row if the audit call had left it in the caller's transaction.
    // Code that calls the routine inside a transaction has to reckon with that commit.
    conn->startTransaction();
    GravaLogAuditoria(obs, "Insert", "F_ExportacaoEFD");
    conn->rollback();
    EXPECT_EQ(count("KELVO.LOG_KELVO"), 1) << "the block committed the row";
    db::Statement st(*conn, "SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM KELVO.LOG_KELVO");
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toString(), "ANA");
    const auto expected = base::DateTime::now().addDays(-40);
    // The difference is in days, so 1.0 / 24 / 60 allows one minute.
    EXPECT_LT(std::abs(st.value(1).toDateTime().toDays() - expected.toDays()), 1.0 / 24 / 60) << "server time";
    EXPECT_EQ(st.value(2).toString(), "F_ExportacaoEFD");
    EXPECT_EQ(st.value(3).toString(), "Insert");
    EXPECT_EQ(st.value(4).toString(), "Inclusão H010");
}

TEST_F(RotinasBancoTest, AuditBlockSwallowsItsOwnInsertError)
{
    conn->execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA) VALUES (0)");
    // With the table gone the insert has to fail, while the setting and the switch still ask for a
    // row.
    conn->execute("DROP TABLE KELVO.LOG_KELVO");
    LogAuditoriaAtivo = true;
    std::string obs = "x";
    EXPECT_NO_THROW(GravaLogAuditoria(obs, "Insert", "F_ExportacaoEFD"));
}

TEST_F(RotinasBancoTest, CompanyNameIsCapitalisedInAsciiOnly)
{
    empresa(1, db::Value("Comércio de Alimentos ção ltda"));
    empresa(2, db::Value());
    // Zero and negative codes stand for all companies and need no row. A null name and an unknown
    // code both give an empty text, so a caller cannot tell them apart.
    EXPECT_EQ(BuscaNomeEmpresa(0), "<Todas>");
    EXPECT_EQ(BuscaNomeEmpresa(-3), "<Todas>");
    // Only the letters a to z are raised; é, ç and ã stay in lower case.
    EXPECT_EQ(BuscaNomeEmpresa(1), "COMéRCIO DE ALIMENTOS çãO LTDA");
    EXPECT_EQ(BuscaNomeEmpresa(2), "");
    EXPECT_EQ(BuscaNomeEmpresa(99), "");
}

TEST_F(RotinasBancoTest, LogoOfTheCurrentCompanyOrNone)
{
    // A real 4 by 3 PNG is built in memory, so the size of the returned logo shows that the stored
    // bytes were decoded.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    empresa(1, db::Value("A"), db::Value(db::Blob{png.toStdString()}));
    empresa(2, db::Value("B"));
    empresa(3, db::Value("C"), db::Value(db::Blob{"not an image"}));

    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "no company set: no row";
    setEmpresa(1);
    auto logo = LogotipoEmpresa();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(4, 3));
    setEmpresa(2);
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "null logo";
    setEmpresa(3);
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "unreadable logo";
    // A missing connection gives null like the other cases, not an exception.
    dm.Database1.detachHandle();
    EXPECT_EQ(LogotipoEmpresa(), nullptr) << "no connection";
}

TEST_F(RotinasBancoTest, DatabaseUserAndCurrentCompany)
{
    conn->setUser("JOAO");
    EXPECT_EQ(UsuarioBanco(), "JOAO");
    EXPECT_EQ(EmpresaAtual(), db::Value(0)) << "no company yet reads as 0";
    setEmpresa(5);
    const db::Value e = EmpresaAtual();
    // The company comes back as a 32-bit integer, although setEmpresa sent it as a double.
    EXPECT_EQ(e.kind(), db::Kind::Int32);
    EXPECT_EQ(e.toInt(), 5);
}

TEST_F(RotinasBancoTest, LookupByKeyWithAndWithoutCondition)
{
    empresa(1, db::Value("Alfa"));
    empresa(2, db::Value("Beta"));
    EXPECT_EQ(BuscaValor("KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", db::Value(2)), db::Value("Beta"));
    EXPECT_EQ(BuscaValor("KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", db::Value("1")), db::Value("Alfa"))
        << "a key given as text matches a number column";
    EXPECT_EQ(BuscaValor("KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", db::Value(2.0)), db::Value("Beta"));
    EXPECT_TRUE(BuscaValor("KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", db::Value(3)).isNull());
    // Company 2 exists, but the extra condition excludes it, so the lookup finds nothing.
    EXPECT_TRUE(
        BuscaValor("KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "RAZAO_SOCIAL <> 'Beta'", db::Value(2)).isNull());
    // The key may be an expression on the column: for company 2, 'E'||codigo_empresa gives "E2",
    // which equals the key passed in.
    EXPECT_EQ(BuscaValor("KELVO_FIS.EMPRESA", "CODIGO_EMPRESA", "'E'||codigo_empresa", "", db::Value("E2")).toInt(), 2)
        << "key expression";
    EXPECT_TRUE(BuscaValor("KELVO_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "", db::Value("Alfa")).isNumber())
        << "the column keeps its own type";
}

TEST_F(RotinasBancoTest, LookupSendsTheConditionAsASecondLine)
{
    // The unknown column makes the database refuse the statement, and the error carries the SQL
    // text that was sent. That is how the test sees the statement: the key goes as parameter :1,
    // and a condition is added in parentheses on a line of its own.
    auto statementOf = [&](const char* condicao) {
        try {
            BuscaValor("KELVO_FIS.EMPRESA", "NO_SUCH_COLUMN", "CODIGO_EMPRESA", condicao, db::Value(1));
        } catch (const db::SqlError& e) {
            return e.statement();
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(statementOf(""), "SELECT NO_SUCH_COLUMN FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1");
    EXPECT_EQ(statementOf("CANCELADO = 0"),
              "SELECT NO_SUCH_COLUMN FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\nAND (CANCELADO = 0)");
}

TEST_F(RotinasBancoTest, SplicedNamesMustBeNameShaped)
{
    empresa(1, db::Value("Alfa"));
    struct Case {
        const char* tabela;
        const char* campo;
        const char* chave;
        const char* condicao;
    } refused[] = {
        {"KELVO_FIS.EMPRESA; DELETE FROM KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", ""},
        {"KELVO_FIS.EMPRESA", "RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA --", "CODIGO_EMPRESA", ""},
        {"KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "1 = 1 OR CODIGO_EMPRESA", ""},
        {"KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "'x' || (SELECT 1)", ""},
        {"KELVO_FIS..EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", ""},
        {"1EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", ""},
        {"KELVO_FIS.EMPRESA", "", "CODIGO_EMPRESA", ""},
        {"KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1 = 1); DELETE FROM KELVO_FIS.EMPRESA"},
        {"KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "1 = 1) OR (1 = 1"},
        {"KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "X = 'a"},
    };
    // Each row has one argument out of shape: a second statement, a comment mark, a subquery, a
    // double dot, a leading digit, an empty name, or a condition with unbalanced parentheses or an
    // open quote. The exception type matters: invalid_argument comes from the check on the text,
    // whereas an error from the database would be db::SqlError.
    for (const auto& c : refused)
        EXPECT_THROW(BuscaValor(c.tabela, c.campo, c.chave, c.condicao, db::Value(1)), std::invalid_argument)
            << c.tabela << " | " << c.campo << " | " << c.chave << " | " << c.condicao;
    EXPECT_THROW(BuscaConfiguracao("ativa_log_auditoria FROM DUAL --"), std::invalid_argument);
    EXPECT_THROW(GeraSequencial("kelvo.sq_x.NEXTVAL FROM DUAL --"), std::invalid_argument);
    // The company inserted at the start is still there, so none of the DELETE texts ran.
    EXPECT_EQ(count("KELVO_FIS.EMPRESA"), 1);

    // The limits of what is accepted: spaces around a name, $ and # inside one, and a quoted text
    // joined to a column as a key.
    EXPECT_NO_THROW(BuscaValor("KELVO_FIS.EMPRESA", "RAZAO_SOCIAL", " CODIGO_EMPRESA ", "", db::Value(1)));
    EXPECT_NO_THROW(ValidaNomeSql("KELVO_VEN.TABELA$PRECO#2", "Tabela"));
    EXPECT_NO_THROW(ValidaExpressaoChave("'P' || codigo_produto"));
}

TEST_F(RotinasBancoTest, SettingsAreReadByColumnName)
{
    EXPECT_TRUE(BuscaConfiguracao("PERMITE_ALT_PERIODO_APURACAO").isNull()) << "no row";
    conn->execute("INSERT INTO KELVO.CONFIG_KELVO (PERMITE_ALT_PERIODO_APURACAO, NUMERO_PAGINA_LIVRO_ENTRADA) "
                  "VALUES (1, 500)");
    EXPECT_EQ(BuscaConfiguracao("PERMITE_ALT_PERIODO_APURACAO").toInt(), 1);
    // The column name may be given in lower case.
    EXPECT_EQ(BuscaConfiguracao("numero_pagina_livro_entrada").toInt(), 500);
    EXPECT_TRUE(BuscaConfiguracao("validar_inscricao_estadual").isNull());
    // This name is well formed, so it passes the shape check and the database reports the unknown
    // column.
    EXPECT_THROW(BuscaConfiguracao("NO_SUCH_SETTING"), db::SqlError);
}

TEST_F(RotinasBancoTest, SequenceNameIsTrimmedAndAMissingOneIsReported)
{
    // The sequence starts at 10 and steps by 1, so the two calls give 10 and 11. The padded and
    // the plain name therefore reach the same sequence.
    conn->createSequence("KELVO_FIS.SQ_TESTE", 10, 1);
    EXPECT_EQ(GeraSequencial("  kelvo_fis.sq_teste  "), 10.0);
    EXPECT_EQ(GeraSequencial("kelvo_fis.sq_teste"), 11.0);
    // The message quotes the name without its outer spaces but in the case the caller used.
    EXPECT_EQ(errorOf([] { GeraSequencial("  kelvo_fis.sq_nada "); }), "Sequence kelvo_fis.sq_nada não existe!");
    dm.Database1.detachHandle();
    EXPECT_EQ(errorOf([] { GeraSequencial("kelvo_fis.sq_teste"); }), "Sequence kelvo_fis.sq_teste não existe!")
        << "any failure is reported the same way";
}

TEST_F(RotinasBancoTest, ServerTimeIsTheServerClockInWholeSeconds)
{
    // The server runs two hours and half a second ahead. The hours show whose clock is read, and
    // the half second makes sure there is a fraction to lose. The tolerance of two seconds covers
    // that fraction and the time between the two readings.
    conn->setClockOffsetMs(2 * 3600 * 1000 + 500);
    const auto before = base::DateTime::now().addSecs(2 * 3600);
    const auto server = DataHoraServidor();
    EXPECT_EQ(server.msec(), 0);
    EXPECT_LT(std::abs(server.toDays() - before.toDays()), 2.0 / 86400);
}

TEST_F(RotinasBancoTest, KeyListValueGoesIntoTheColumnOfItsKind)
{
    struct Case {
        const char* name;
        db::Value value;
        const char* column;
        db::Value stored;
    } cases[] = {
        {"integer", db::Value(42), "NUMERO", db::Value(42.0)},
        {"identifier beyond 32 bits", db::Value(std::int64_t{1099511627777}), "NUMERO", db::Value(1099511627777.0)},
        {"double", db::Value(1.5), "NUMERO", db::Value(1.5)},
        {"currency", db::Value(db::Currency::fromDouble(12.34)), "NUMERO", db::Value(12.34)},
        {"date", db::Value(base::DateTime::fromParts(2026, 2, 28)), "DATA", db::Value(base::DateTime::fromParts(2026, 2, 28))},
        {"text with a leading zero", db::Value("0200"), "CARACTER", db::Value("0200")},
    };
    for (const auto& c : cases) {
        // Every case reuses key 2, so the rows of the case before have to go first.
        LimpaClausulaIN(2);
        InsereClausulaIN(2, c.value);
        db::Statement st(*conn, "SELECT NUMERO, DATA, CARACTER FROM KELVO.CLAUSULA_IN WHERE CHAVE = 2");
        ASSERT_TRUE(st.execute()) << c.name;
        // Exactly one of the three columns may be filled, the one for the value's kind; the other
        // two must be null. The next() after the loop shows that one call inserts one row.
        for (int col = 0; col < 3; ++col) {
            const bool chosen = st.columnName(col) == c.column;
            EXPECT_EQ(st.isNull(col), !chosen) << c.name << " " << st.columnName(col);
            if (chosen) {
                EXPECT_EQ(st.value(col), c.stored) << c.name;
            }
        }
        EXPECT_FALSE(st.next()) << c.name;
    }
}

TEST_F(RotinasBancoTest, KeyListRefusesOtherKindsAndInsertsNothing)
{
    LimpaClausulaIN(7);
    // A boolean, a null and a blob have no column in the key list. The count of 0 afterwards shows
    // that the refusal comes before any insert.
    const db::Value refused[] = {db::Value(true), db::Value(), db::Value(db::Blob{"x"})};
    for (const auto& v : refused)
        EXPECT_EQ(errorOf([&] { InsereClausulaIN(7, v); }), "Tipo de dado inválido!") << db::kindName(v.kind());
    EXPECT_EQ(count("KELVO.CLAUSULA_IN"), 0);
}

TEST_F(RotinasBancoTest, ClearingAKeyLeavesTheOtherKeys)
{
    // A key may hold several values, even of different kinds: the two rows under key 2 go
    // together, and the row under key 10 stays.
    InsereClausulaIN(2, db::Value("C100"));
    InsereClausulaIN(2, db::Value(3));
    InsereClausulaIN(10, db::Value("ITEM"));
    LimpaClausulaIN(2);
    EXPECT_EQ(count("KELVO.CLAUSULA_IN"), 1);
    EXPECT_EQ(selectOne("SELECT CHAVE FROM KELVO.CLAUSULA_IN").toInt(), 10);
}

TEST(HabilitaComponentes, EditBoxesBecomeReadOnlyOtherInputsDisabledContainersStay)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* edit = new QLineEdit(&panel);
    auto* memo = new QPlainTextEdit(&panel);
    auto* group = new QGroupBox(&panel);
    auto* groupLayout = new QVBoxLayout(group);
    // The check box sits inside the group, so the routine has to go down through nested containers
    // to reach it.
    auto* check = new QCheckBox(group);
    layout->addWidget(edit);
    layout->addWidget(memo);
    layout->addWidget(group);
    groupLayout->addWidget(check);

    HabilitaComponentes(&panel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    // The multi-line editor is disabled like the other inputs; of the two text widgets here only
    // the QLineEdit is made read-only, and it stays enabled.
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    // In Qt a widget counts as disabled when its parent is. That the panel and the group are still
    // enabled shows that the memo and the check box were switched off themselves.
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(group->isEnabled());

    // Switching back on has to undo both effects: the read-only mark and the disabled state.
    HabilitaComponentes(&panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(check->isEnabled());
}

} // namespace
