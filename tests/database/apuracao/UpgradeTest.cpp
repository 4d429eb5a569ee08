// A database of the first schema version, with a company in it, upgraded to this program's schema,
// on the run's backend.

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "testdb/EmptyDatabase.h"

#include <gtest/gtest.h>

namespace {

// The program's schema files as the first version had them, the backends' own included: every
// section after version 1 cut off.
std::vector<database::SchemaFile> versao1()
{
    std::vector<database::SchemaFile> out;
    for (const auto& f : database::schemaFiles()) {
        const auto inicio = f.text.find("-- @version 1\n");
        if (inicio == std::string::npos)
            continue;
        const auto corte = f.text.find("\n-- @version ", inicio);
        out.push_back({f.name, f.text.substr(0, corte == std::string::npos ? corte : corte + 1), f.backend});
    }
    return out;
}

std::string valor(db::Connection& c, const char* sql)
{
    db::Statement st(c, sql);
    return st.execute() ? st.value(0).toString() : "(none)";
}

// The program's schema files up to `version`: every later section cut off.
std::vector<database::SchemaFile> ate(int version)
{
    std::vector<database::SchemaFile> out;
    for (const auto& f : database::schemaFiles()) {
        std::string texto = f.text;
        std::size_t de = 0;
        while ((de = texto.find("-- @version ", de)) != std::string::npos) {
            if (std::stoi(texto.substr(de + 12)) > version) {
                texto.erase(de);
                break;
            }
            de += 12;
        }
        out.push_back({f.name, texto, f.backend});
    }
    return out;
}

// The unique keys of what a run generates, on a database that already holds a doubled state
// row: the upgrade names the rows and stops, with nothing changed; once the office has removed
// them, it goes through.
TEST(Upgrade, RepeatedRowsOfAUniqueKeyAreNamedAndTheUpgradeStops)
{
    testdb::EmptyDatabase empty;
    auto conn = empty.open();
    database::applySchema(*conn, ate(13));
    ASSERT_EQ(database::databaseSchemaVersion(*conn), 13);
    for (int st : {1, 2, 3})
        conn->execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (:ST, 12, :UF)",
                      {{"ST", db::Value(st)}, {"UF", db::Value(st == 3 ? "MG" : "SP")}});
    // Rows without a state repeat nothing.
    for (int st : {4, 5})
        conn->execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS) VALUES (:ST, 12)",
                      {{"ST", db::Value(st)}});
    try {
        database::applySchema(*conn);
        FAIL() << "upgraded over the repeated rows";
    } catch (const db::SqlError& e) {
        EXPECT_NE(e.cause().find("KELVO_FIS.APURACAO_ICMS_ST holds rows that repeat the unique key (ID_APURACAO_ICMS, UF): "
                                 "(12, SP) in 2 rows. Remove or merge the repeated rows"),
                  std::string::npos)
            << e.cause();
    }
    EXPECT_EQ(database::databaseSchemaVersion(*conn), 13);
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ST"), "5");
    conn->execute("DELETE FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = 2");
    database::applySchema(*conn);
    EXPECT_EQ(database::databaseSchemaVersion(*conn), database::programSchemaVersion());
}

TEST(Upgrade, AVersionOneDatabaseKeepsItsRowsAndGainsTheAssessment)
{
    testdb::EmptyDatabase empty;
    auto conn = empty.open();
    database::applySchema(*conn, versao1());
    ASSERT_EQ(database::databaseSchemaVersion(*conn), 1);
    conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Antiga')");
    database::applySchema(*conn);
    EXPECT_EQ(database::databaseSchemaVersion(*conn), database::programSchemaVersion());
    EXPECT_EQ(valor(*conn, "SELECT RAZAO_SOCIAL || '|' || NVL(CGC, '-') FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 7"),
              "Antiga|-");
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS"), "0");
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.TABELA_OBRIGACAO_ICMS"), "9");
    EXPECT_EQ(valor(*conn, "SELECT REGISTRO_EFD FROM KELVO_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = '57'"), "D100");
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.EFD_CLAS_ESTABELECIMENTO"), "10");
    EXPECT_EQ(valor(*conn, "SELECT KELVO_FIS.SQ_APURACAO_ICMS.NEXTVAL FROM DUAL"), "1");
}

} // namespace
