// The text functions of schema KELVO, called from SQL as the writers call them.

#include "database/Schema.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Each expression is pasted into a SELECT from DUAL, so its argument passes through the SQL
// parser. The 1 or 0 of the CNPJ check is compared as text, like the other results.
TEST(KelvoTexto, EachFunctionFromSql)
{
    testdb::TestDatabase t;
    auto conn = t.connection();
    // A text function that leaves no character gives NULL, as Oracle does for an empty string,
    // while the CNPJ check answers 0 even for NULL. For 112223330001 the first weighted sum is
    // 102, remainder 3 by 11, so the digit is 8; the second is 120, remainder 10, so the digit is
    // 1. The ending 82 thus fails on the second digit and 91 on the first.
    struct Case {
        const char* sql;
        const char* expected; // nullptr: NULL
    } cases[] = {
        {"KELVO.SO_NUMERO('11.222.333/0001-81')", "11222333000181"},
        {"KELVO.SO_NUMERO('(11) 3123-4567 r. 2')", "11312345672"},
        {"KELVO.SO_NUMERO('SP-')", nullptr},
        {"KELVO.SO_NUMERO(NULL)", nullptr},
        {"KELVO.RETIRA_ESPACOS(' A 1 ')", "A1"},
        {"KELVO.RETIRA_ESPACOS('   ')", nullptr},
        {"KELVO.RETIRA_ESPACOS('A' || CHR(10) || 'B')", "A\nB"},
        {"KELVO.RETIRA_ESPACOS_ENTER(' 12' || CHR(13) || CHR(10) || '34 ')", "1234"},
        {"KELVO.TIRA_ACENTO('AÇÃO São Paulo ÚNICO à vista')", "ACAO Sao Paulo UNICO a vista"},
        {"KELVO.TIRA_ACENTO('ÂÊÎÔÛ äëïöü ñ ß ×')", "AEIOU aeiou n ß ×"},
        {"KELVO.SEM_ACENTO('Órgão')", "Orgao"},
        {"KELVO.TIRA_ACENTO(NULL)", nullptr},
        // The CNPJ check: the digits of the text, both check digits right, not one digit repeated.
        {"KELVO_MAT.CNPJ('11.222.333/0001-81')", "1"},
        {"KELVO_MAT.CNPJ('11222333000181')", "1"},
        {"KELVO_MAT.CNPJ('11222333000182')", "0"},
        {"KELVO_MAT.CNPJ('11222333000191')", "0"},
        {"KELVO_MAT.CNPJ('1122233300018')", "0"},
        {"KELVO_MAT.CNPJ('00000000000000')", "0"},
        {"KELVO_MAT.CNPJ('04252011000110')", "1"},
        {"KELVO_MAT.CNPJ('ABC')", "0"},
        {"KELVO_MAT.CNPJ(NULL)", "0"},
    };
    for (const Case& c : cases) {
        db::Statement st(*conn, std::string("SELECT ") + c.sql + " V FROM DUAL");
        // Ends the test if no row comes back, since the checks below read the column of a fetched
        // row.
        ASSERT_TRUE(st.execute()) << c.sql;
        if (c.expected)
            EXPECT_EQ(st.value(0).toString(), c.expected) << c.sql;
        else
            EXPECT_TRUE(st.isNull(0)) << c.sql << " gave " << st.value(0).toString();
    }
}

} // namespace
