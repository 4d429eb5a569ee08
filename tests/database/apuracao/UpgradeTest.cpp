// A database of the first schema version, with a company in it, upgraded to this program's schema,
// on the run's backend.

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "db/Connection.h"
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
