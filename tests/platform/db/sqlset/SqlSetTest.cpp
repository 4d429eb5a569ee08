/*
 * Checks how named sets of SQL files are found, how one set inherits statements from its base, how
 * include marks are replaced by fragments, and what the errors say. Two sets come from the test
 * data folders; two more are registered by the static objects here, so the tests can ask for them
 * by name like the others. The tests only read the sets and share no state that one of them
 * changes.
 */
#include "database/Schema.h"
#include "db/SqlSet.h"
#include "db/Statement.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Returns a fixed text when nothing is thrown, which contains none of the expected messages, so a
// missing error fails the caller's search. An exception of another type passes through and fails
// the test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::SqlError& e) {
        return e.what();
    }
    return "(no error)";
}

// Sets registered by the test itself, for the faults the embedded ones must not have.
const db::SqlSource kFaulty[] = {
    {"Q_SemFragmento", false, "SELECT 1 FROM DUAL\n WHERE 1 IN (/*@include nao_existe*/)"},
    {"Q_Circulo", false, "SELECT /*@include a*/ FROM DUAL"},
    {"Q_SemFim", false, "SELECT 1 FROM DUAL /*@include a"},
    {"Q_SemNome", false, "SELECT /*@include */ FROM DUAL"},
    {"a", true, "/*@include b*/"},
    {"b", true, "/*@include a*/"},
};
// The null says that this set has no base. The array must be defined above its registration,
// because objects in one source file are initialised in order of definition.
const db::SqlSetRegistration kFaultyRegistration("unit/faulty", "unit/faulty", nullptr, kFaulty, std::size(kFaulty));
const db::SqlSource kOrphan[] = {{"Q_X", false, "SELECT 1 FROM DUAL"}};
// Registering a set whose base does not exist raises nothing; the error comes when its statements
// are asked for.
const db::SqlSetRegistration kOrphanRegistration("unit/orphan", "unit/orphan", "unit/nao-ligado", kOrphan,
                                                 std::size(kOrphan));

} // namespace

TEST(SqlSet, TheEmbeddedSetsAreFoundWithoutTheCodeNamingThem)
{
    const auto& base = db::SqlSet::get("test/base");
    const auto& derived = db::SqlSet::get("test/derived");
    EXPECT_EQ(base.folder(), "tests/data/sqlset/base");
    // Compares addresses: the base held by the derived set must be the very object that get
    // returns.
    EXPECT_EQ(derived.base(), &base);
    EXPECT_EQ(base.statements(), (Names{"Q_Empresas", "Q_Nomes"}));
    // Q_Nomes exists in both sets but is listed once. The parentheses keep the commas of the
    // braced list from splitting the macro's arguments.
    EXPECT_EQ(derived.statements(), (Names{"Q_Empresas", "Q_Nomes", "Q_Uma"}));
    EXPECT_EQ(derived.ownStatements(), (Names{"Q_Nomes", "Q_Uma"}));
    // tryGet answers an unknown name with null, while get throws.
    EXPECT_EQ(db::SqlSet::tryGet("test/nenhum"), nullptr);
    EXPECT_NE(errorOf([] { db::SqlSet::get("test/nenhum"); }).find("No SQL files named test/nenhum"),
              std::string::npos);
}

TEST(SqlSet, AFileReplacesTheBasesOfTheSameNameAndTheRestIsInherited)
{
    const auto& derived = db::SqlSet::get("test/derived");
    const auto nomes = derived.file("Q_Nomes");
    // The file tells which set it was taken from: the derived set for a replaced statement, the
    // base for an inherited one.
    EXPECT_EQ(nomes.set, "test/derived");
    EXPECT_EQ(nomes.path, "tests/data/sqlset/derived/Q_Nomes.sql");
    EXPECT_NE(nomes.text.find("SELECT razao_social, codigo_empresa"), std::string::npos);
    const auto empresas = derived.file("Q_Empresas");
    EXPECT_EQ(empresas.set, "test/base");
    EXPECT_EQ(empresas.path, "tests/data/sqlset/base/Q_Empresas.sql");
    // Inheritance runs one way, so the base does not see a statement that only the derived set
    // has.
    EXPECT_FALSE(db::SqlSet::get("test/base").find("Q_Uma"));
    EXPECT_NE(errorOf([] { db::SqlSet::get("test/base").text("Q_Uma"); })
                  .find("There is no SQL file Q_Uma.sql in tests/data/sqlset/base (test/base)"),
              std::string::npos);
}

TEST(SqlSet, FragmentsAreTakenFromTheSetAskedForInsideAnExpression)
{
    // The base's own statement with the base's fragment, inline.
    EXPECT_EQ(db::SqlSet::get("test/base").text("Q_Empresas"),
              "SELECT codigo_empresa, razao_social\n"
              "  FROM KELVO_FIS.EMPRESA\n"
              " WHERE codigo_empresa IN (SELECT :codigo_empresa FROM DUAL)\n"
              " ORDER BY codigo_empresa\n");
    // The same inherited file seen from the derived set takes the derived set's fragment, which
    // includes another; a fragment whose last line ends in a comment is ended by a line end.
    EXPECT_EQ(db::SqlSet::get("test/derived").text("Q_Empresas"),
              "SELECT codigo_empresa, razao_social\n"
              "  FROM KELVO_FIS.EMPRESA\n"
              " WHERE codigo_empresa IN (SELECT e2.codigo_empresa\n"
              "  FROM KELVO_FIS.EMPRESA e1\n"
              "  JOIN KELVO_FIS.EMPRESA e2 ON TRIM(e2.razao_social) = TRIM(e1.razao_social) -- same name\n"
              " WHERE e1.codigo_empresa = :codigo_empresa\n"
              "   AND e2.codigo_empresa > 0 -- a company code is positive\n"
              ")\n"
              " ORDER BY codigo_empresa\n");
    const auto fragment = db::SqlSet::get("test/derived").fragment("grupo_empresa");
    // Stops the test here if the fragment is missing, since the next line dereferences it.
    ASSERT_TRUE(fragment);
    EXPECT_EQ(fragment->path, "tests/data/sqlset/derived/_fragments/grupo_empresa.sql");
}

TEST(SqlSet, EveryStatementOfTheTestSetsPrepares)
{
    // Preparing resolves table and column names, so the statements need a database with the schema
    // in it, here one held in memory.
    auto conn = database::openDatabase(":memory:");
    for (const char* name : {"test/base", "test/derived"}) {
        const auto& set = db::SqlSet::get(name);
        // The derived set also lists what it inherits, so Q_Empresas is prepared once as seen from
        // each set.
        for (const auto& statement : set.statements()) {
            const auto file = set.file(statement);
            // The statement is a temporary that is prepared and dropped without being executed, so
            // its parameters need no values.
            EXPECT_NO_THROW(db::Statement(*conn, file.text)) << name << ": " << file.path << "\n" << file.text;
        }
    }
}

TEST(SqlSet, FaultsNameTheFile)
{
    // Getting the set succeeds in spite of its faults. Each one shows only when its own statement
    // is expanded, so the four cases do not disturb each other.
    const auto& faulty = db::SqlSet::get("unit/faulty");
    struct Case {
        const char* statement;
        std::string message;
    } cases[] = {
        {"Q_SemFragmento", "unit/faulty/Q_SemFragmento.sql, line 2: the fragment nao_existe is missing "
                           "(no _fragments/nao_existe.sql in unit/faulty or its bases)"},
        {"Q_Circulo", "unit/faulty/_fragments/b.sql, line 1: the fragment a includes itself (a -> b -> a)"},
        {"Q_SemFim", "unit/faulty/Q_SemFim.sql, line 1: an include without its \"*/\""},
        {"Q_SemNome", "unit/faulty/Q_SemNome.sql, line 1: an include without a fragment name"},
    };
    for (const auto& c : cases)
        EXPECT_NE(errorOf([&] { faulty.text(c.statement); }).find(c.message), std::string::npos)
            << c.statement << ": " << errorOf([&] { faulty.text(c.statement); });
    EXPECT_NE(errorOf([] { db::SqlSet::get("unit/orphan").statements(); })
                  .find("The SQL files of unit/orphan (unit/orphan) name the base unit/nao-ligado, which is not linked"),
              std::string::npos);
}
