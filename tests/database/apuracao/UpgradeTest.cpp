// A database of the first schema version, with a company in it, upgraded to this program's schema,
// on the run's backend.

#include "database/Schema.h"
#include "database/SchemaFiles.h"
#include "database/packages/PkgRevisaoNotas.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "testdb/EmptyDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program's schema files as the first version had them, the backends' own included: every
// section after version 1 cut off.
std::vector<database::SchemaFile> versao1()
{
    std::vector<database::SchemaFile> out;
    for (const auto& f : database::schemaFiles()) {
        // The newline in the searched text keeps "-- @version 1" from matching a marker such as
        // "-- @version 13".
        const auto inicio = f.text.find("-- @version 1\n");
        // A schema file without a version 1 section did not exist yet for that version, so it is
        // left out whole, where ate() would keep it with its text cut.
        if (inicio == std::string::npos)
            continue;
        // The search starts at the version 1 marker itself, but the pattern needs a newline in
        // front, so it finds the following marker and not this one.
        const auto corte = f.text.find("\n-- @version ", inicio);
        // The +1 keeps the newline that ends the last statement line. Without a later marker, npos
        // takes the whole text. Whatever stands before the version 1 marker is kept as well.
        out.push_back({f.name, f.text.substr(0, corte == std::string::npos ? corte : corte + 1), f.backend});
    }
    return out;
}

// The first column of the query's first row as text. When execute() returns false the text is
// "(none)", which cannot be mistaken for a count of "0" in the comparisons below.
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
        // Walks the markers from the top and cuts at the first one above `version`. This relies on
        // the sections standing in ascending order: a lower section placed after a higher one
        // would be lost with it.
        while ((de = texto.find("-- @version ", de)) != std::string::npos) {
            // The marker's prefix is 12 characters long, so the number starts at de + 12, and stoi
            // stops at the first character that is not a digit. With version 13, "-- @version 14"
            // gives 14 and is cut.
            if (std::stoi(texto.substr(de + 12)) > version) {
                texto.erase(de);
                break;
            }
            // Without this step find would return the same marker again and the loop would not
            // end.
            de += 12;
        }
        // A file whose sections are all later stays in the list with only the text before its
        // first marker.
        out.push_back({f.name, texto, f.backend});
    }
    return out;
}

// The unique keys of what a run generates, and of the assessment's period, on a database that
// already holds doubled rows: the upgrade names the rows and stops, with nothing changed; once
// the office has removed them, it goes through. Rows that the key leaves out (no state, typed
// entries) repeat nothing.
TEST(Upgrade, RepeatedRowsOfAUniqueKeyAreNamedAndTheUpgradeStops)
{
    // Each case inserts one pair that breaks a key added after version `before`, and some also
    // insert rows that must not count. In the first, rows 1 and 2 share (12, SP), row 3 has
    // another state, and rows 4 and 5 have no state, so only one pair is to be named.
    const struct {
        const char* what;
        int before; // the version the database holds
        std::vector<std::string> rows;
        // Searched for as a part of the message, so a case may give just its beginning, as where
        // the key is an expression or the values include dates.
        const char* named; // in the refusal
        const char* counted; // the rows, kept by the refusal
        const char* kept;
        // Deletes one row of the pair and leaves the others, so the second upgrade also proves
        // that the remaining rows satisfy the key.
        const char* removal; // the office's
    } cases[] = {
        {"a state's substitution row",
         13,
         {"INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (1, 12, 'SP')",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (2, 12, 'SP')",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF) VALUES (3, 12, 'MG')",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS) VALUES (4, 12)",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS) VALUES (5, 12)"},
         "KELVO_FIS.APURACAO_ICMS_ST holds rows that repeat the unique key (ID_APURACAO_ICMS, UF): (12, SP) in 2 rows. "
         "Remove or merge the repeated rows",
         "SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ST",
         "5",
         "DELETE FROM KELVO_FIS.APURACAO_ICMS_ST WHERE ID_APURACAO_ICMS_ST = 2"},
        {"a company's month",
         14,
         {"INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
          "VALUES (21, 3, 'P', DATE '2024-06-01', DATE '2024-06-30')",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL) "
          "VALUES (22, 3, 'P', DATE '2024-06-01', DATE '2024-06-30')",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, OBSERVACAO, AUTOMATICO) "
          "VALUES (1, 21, 'digitado', 0)",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, OBSERVACAO, AUTOMATICO) "
          "VALUES (2, 21, 'digitado', 0)"},
         "KELVO_FIS.APURACAO_ICMS holds rows that repeat the unique key (CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL): "
         "(3, P, ",
         "SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS",
         "2",
         "DELETE FROM KELVO_FIS.APURACAO_ICMS WHERE ID_APURACAO_ICMS = 22"},
        {"an entry a run generated",
         14,
         {"INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, "
          "ORIGEM, AUTOMATICO) VALUES (1, 21, 5, 'FUNDERSUL/MS - 06/2024', 'U', 1)",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, "
          "ORIGEM, AUTOMATICO) VALUES (2, 21, 5, 'FUNDERSUL/MS - 06/2024', 'U', 1)",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, "
          "ORIGEM, AUTOMATICO) VALUES (3, 21, 5, 'FUNDERSUL/MS - 06/2024', 'U', 0)",
          "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, OBSERVACAO, "
          "ORIGEM, AUTOMATICO) VALUES (4, 21, 5, 'FUNDERSUL/MS - 06/2024', 'U', 0)"},
         "KELVO_FIS.APURACAO_ICMS_ITEM holds rows that repeat the unique key ((CASE WHEN AUTOMATICO = 1",
         "SELECT COUNT(*) FROM KELVO_FIS.APURACAO_ICMS_ITEM",
         "4",
         "DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM WHERE ID_APURACAO_ICMS_ITEM = 2"},
        {"a note's CAT 66 observation",
         28,
         {"INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) VALUES (1, '"
              + std::string(database::kObservacaoPortariaCAT66) + "', 7)",
          "INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) VALUES (2, '"
              + std::string(database::kObservacaoPortariaCAT66) + "', 7)",
          "INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) VALUES (3, 'Frete', 7)",
          "INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) VALUES (4, 'Frete', 7)"},
         "KELVO_FIS.OBSERVACAO_LIVRO holds rows that repeat the unique key ((CASE WHEN DESCRICAO = ",
         "SELECT COUNT(*) FROM KELVO_FIS.OBSERVACAO_LIVRO",
         "4",
         "DELETE FROM KELVO_FIS.OBSERVACAO_LIVRO WHERE ID_OBSERVACAO_LIVRO = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, since the case before has left its own at the program's
        // version.
        testdb::EmptyDatabase empty;
        auto conn = empty.open();
        database::applySchema(*conn, ate(c.before));
        // If the cut schema did not stop at this version, the refusal below would prove nothing.
        // The assertion leaves the whole test, not just this case.
        ASSERT_EQ(database::databaseSchemaVersion(*conn), c.before);
        for (const std::string& row : c.rows)
            conn->execute(row);
        try {
            database::applySchema(*conn);
            // Reached only when applySchema did not throw. It records the failure and goes on, so
            // the checks after the catch still run.
            ADD_FAILURE() << "upgraded over the repeated rows";
        } catch (const db::SqlError& e) {
            EXPECT_NE(e.cause().find(c.named), std::string::npos) << e.cause();
            // Exactly two, although two cases hold four rows that look alike: the FUNDERSUL
            // entries with AUTOMATICO = 0 and the two 'Frete' observations are outside their keys.
            EXPECT_NE(e.cause().find(" in 2 rows."), std::string::npos) << e.cause();
        }
        // The refusal must leave both the recorded version and the inserted rows as they were, the
        // repeated ones included.
        EXPECT_EQ(database::databaseSchemaVersion(*conn), c.before);
        EXPECT_EQ(valor(*conn, c.counted), c.kept);
        // The removal and the second upgrade use the same connection, so a refused upgrade must
        // also leave that connection usable.
        conn->execute(c.removal);
        database::applySchema(*conn);
        EXPECT_EQ(database::databaseSchemaVersion(*conn), database::programSchemaVersion());
    }
}

TEST(Upgrade, AVersionOneDatabaseKeepsItsRowsAndGainsTheAssessment)
{
    testdb::EmptyDatabase empty;
    auto conn = empty.open();
    // versao1() and not ate(1), so that files that came later are absent and the upgrade has to
    // bring them in from nothing.
    database::applySchema(*conn, versao1());
    ASSERT_EQ(database::databaseSchemaVersion(*conn), 1);
    // Written while the database is at version 1, so it may name only columns that version has.
    conn->execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Antiga')");
    database::applySchema(*conn);
    EXPECT_EQ(database::databaseSchemaVersion(*conn), database::programSchemaVersion());
    // CGC was not given, and NVL turns its null into "-", so "Antiga|-" shows that the name
    // survived and that the upgrade filled nothing into the empty column.
    EXPECT_EQ(valor(*conn, "SELECT RAZAO_SOCIAL || '|' || NVL(CGC, '-') FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 7"),
              "Antiga|-");
    // The view has to exist and be valid to be counted, and without notes it gives 0.
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS"), "0");
    // The test inserts nothing but the company, so the rows counted and read from here on come
    // from the schema's own sections.
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.TABELA_OBRIGACAO_ICMS"), "9");
    EXPECT_EQ(valor(*conn, "SELECT REGISTRO_EFD FROM KELVO_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = '57'"), "D100");
    EXPECT_EQ(valor(*conn, "SELECT COUNT(*) FROM KELVO_FIS.EFD_CLAS_ESTABELECIMENTO"), "10");
    // The first number drawn is 1, so the upgrade itself has used none of this sequence.
    EXPECT_EQ(valor(*conn, "SELECT KELVO_FIS.SQ_APURACAO_ICMS.NEXTVAL FROM DUAL"), "1");
}

} // namespace
