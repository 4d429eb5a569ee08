// The catalogue of a layout's SQL: what each text reads (key lists by literal key, tables) and the
// two texts of a file with marked blocks.

#include "EngineFixture.h"

#include "efd/engine/QueryCatalog.h"

#include "db/Statement.h"

using namespace efd;

namespace {

// Checks what the query catalogue learns from SQL text alone and how it turns one marked file into
// a text per variant. The first two tests pass strings straight to static functions and need no
// database. The last stores a file in the fixture, builds a catalogue from it and prepares each
// resulting text on the fixture's connection.
TEST(QueryCatalogAnalysis, KeysReadByLiteralKey)
{
    // A key counts only when compared with CHAVE in a query on CLAUSULA_IN; string literals and
    // comments are skipped. A key given by a parameter is reported as -1.
    struct Case {
        const char* sql;
        std::vector<int> keys;
    } cases[] = {
        {"SELECT NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 6", {6}},
        {"SELECT 1 FROM KELVO.CLAUSULA_IN c WHERE c.CHAVE IN (10, 11) AND x = 'CHAVE = 5'", {10, 11}},
        {"SELECT 1 FROM KELVO.CLAUSULA_IN WHERE CHAVE = :chave", {-1}},
        {"SELECT CHAVE FROM KELVO.OUTRA WHERE CHAVE = 3", {}},
        {"SELECT 1 FROM DUAL /* KELVO.CLAUSULA_IN CHAVE = 9 */", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryCatalog::keysReadBy(c.sql), c.keys) << c.sql;
}

TEST(QueryCatalogAnalysis, TablesReadAreTheQualifiedNames)
{
    // Names come back in upper case and in order of appearance, without aliases; the quoted
    // 'KELVO.NAO' is no table.
    EXPECT_EQ(QueryCatalog::tablesReadBy("SELECT 1 FROM KELVO_NFE.temp_inscricao_estadual_0015 t "
                                         "JOIN kelvo_fis.EMPRESA e ON e.X = t.Y WHERE 'KELVO.NAO' IS NULL"),
              (std::vector<std::string>{"KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015", "KELVO_FIS.EMPRESA"}));
}

class QueryCatalogTest : public efdtest::EngineFixture {};

TEST_F(QueryCatalogTest, AFileWithMarkedBlocksGivesOneTextPerVariant)
{
    files->file("V", "Q_K230",
                "SELECT 'K230' REG FROM DUAL WHERE 1 = 1\n"
                "/*CRITERIO-A(I)*/ AND 2 = :a /*CRITERIO-A(F)*/\n"
                "/*CRITERIO-C(R) AND 3 = ::c CRITERIO-C(R)*/\n");
    // Each variant lists the markers whose blocks are active in its text; blocks of other markers
    // are commented out.
    const std::vector<SqlVariant> variants = {{"ABEF", {"CRITERIO-A", "CRITERIO-B", "CRITERIO-E", "CRITERIO-F"}},
                                              {"CDGHIJ", {"CRITERIO-C", "CRITERIO-D", "CRITERIO-G", "CRITERIO-H",
                                                          "CRITERIO-I", "CRITERIO-J"}}};
    auto catalog = QueryCatalog::build(*files, "V", {}, variants, {"Q_K230"});
    const ResolvedQuery& q = catalog->get("Q_K230");
    ASSERT_EQ(q.texts.size(), 2u);
    // Parameters are listed in upper case without the colon, and a ::c inside a commented block is
    // not one.
    EXPECT_EQ(q.text("ABEF").params, std::vector<std::string>{"A"});
    EXPECT_EQ(q.text("CDGHIJ").params, std::vector<std::string>{"C"});
    EXPECT_NE(q.text("ABEF").sql.find("/*CRITERIO-C(R) AND 3 = ::c CRITERIO-C(R)*/"), std::string::npos);
    EXPECT_NE(q.text("CDGHIJ").sql.find("/*CRITERIO-C(I)*/ AND 3 = :c /*CRITERIO-C(F)*/"), std::string::npos);
    // Switching a block off also doubles its colon, :a to ::a, the reverse of what switching on
    // does to block C.
    EXPECT_NE(q.text("CDGHIJ").sql.find("/*CRITERIO-A(R) AND 2 = ::a CRITERIO-A(R)*/"), std::string::npos);
    // Both texts prepare.
    for (const QueryText& t : q.texts)
        EXPECT_NO_THROW(db::Statement(*conn, t.sql)) << t.variant;
}

} // namespace
