// The shared fragments of the writers' SQL: the company group and its variants, on a small set of
// companies, read as the sets that include them see them.

#include "db/SqlSet.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FragmentosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* insert =
            "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL) VALUES (:c, :cgc, :ie)";
        struct Company {
            int code;
            const char* cgc;
            const char* ie;
        } companies[] = {
            {1, "12345678000195", "110042490114"},   // the head establishment
            {2, "12345678000195", "110042490114"},   // its twin, listed as a branch of 1
            {3, "12345678000195", " 110042490114 "}, // a twin, no branch
            {4, "12345678000195", "110042490115"},   // another registration, a branch of 1
            {6, "98765432000198", " "},              // no registration: no group
        };
        for (const Company& c : companies)
            t.execute(insert, {{"c", db::Value(c.code)}, {"cgc", db::Value(std::string(c.cgc))},
                               {"ie", db::Value(std::string(c.ie))}});
        for (int branch : {2, 4})
            t.execute("INSERT INTO KELVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, :f)",
                      {{"f", db::Value(branch)}});
    }

    std::vector<std::string> scope(const std::string& fragment, int company)
    {
        const std::string text = db::SqlSet::get("fragmentos").fragment(fragment)->text;
        return t.rows("SELECT CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (" + text +
                          ") ORDER BY CODIGO_EMPRESA",
                      {{"codigo_empresa", db::Value(company)}});
    }

    testdb::TestDatabase t;
};

TEST_F(FragmentosTest, TheGroupAndTheGroupWithoutBranches)
{
    struct Case {
        const char* fragment;
        int company;
        std::vector<std::string> companies;
    } cases[] = {
        {"grupo_empresa", 1, {"1", "2", "3"}},
        {"grupo_empresa", 2, {"1", "2", "3"}},
        {"grupo_empresa", 6, {}},
        // the branch 2 leaves the group of 1 and of 3, but stays in its own
        {"grupo_empresa_sem_filiais", 1, {"1", "3"}},
        {"grupo_empresa_sem_filiais", 3, {"1", "3"}},
        {"grupo_empresa_sem_filiais", 2, {"1", "2", "3"}},
        // a company without a group is still its own scope, once
        {"grupo_empresa_sem_filiais", 6, {"6"}},
        {"grupo_empresa_sem_filiais", 4, {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fragment) + " of " + std::to_string(c.company));
        EXPECT_EQ(scope(c.fragment, c.company), c.companies);
    }
}

} // namespace
