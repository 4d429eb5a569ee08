// The database functions of the assessment list and the inconsistency function, called from SQL
// as the forms call them.

#include "database/demo/NotaBuilder.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Asks the layout function for the code valid on a day, mostly on the last day of one layout and
// the first of the next. The same package is then called in other spellings, since unquoted SQL
// names ignore case.
TEST(VersaoLeiaute, EveryBoundaryOfTheEfdTable)
{
    testdb::TestDatabase t;
    // The change in the middle of a year is 2012-06-30 with 005 against 2012-07-01 with 006. A day
    // before 2009 has no layout and gives NULL, while a day long after the last change, such as
    // 2031-05-01, keeps 020.
    struct Case {
        const char* dia;
        const char* efd; // nullptr: NULL
    } cases[] = {
        {"2008-12-31", nullptr}, {"2009-01-01", "002"}, {"2009-12-31", "002"}, {"2010-06-15", "003"},
        {"2011-01-01", "004"},   {"2012-06-30", "005"}, {"2012-07-01", "006"}, {"2013-01-01", "007"},
        {"2023-12-31", "017"},   {"2024-01-01", "018"}, {"2024-12-31", "018"}, {"2025-01-01", "019"},
        {"2025-12-31", "019"},   {"2026-01-01", "020"}, {"2031-05-01", "020"},
    };
    for (const Case& c : cases) {
        // Just the first three characters are compared. SUBSTR of NULL is NULL, so the case
        // without a layout passes through unchanged.
        const std::string sql = std::string("SELECT SUBSTR(KELVO_FIS.PKG_APURACAO_ICMS.BUSCAVERSAOEFDFISCAL(DATE '") + c.dia
                                + "'), 1, 3) V FROM DUAL";
        const db::Value v = t.scalar(sql);
        if (c.efd)
            EXPECT_EQ(v.toString(), c.efd) << c.dia;
        else
            EXPECT_TRUE(v.isNull()) << c.dia << " gave " << v.toString();
    }
    // The time of day does not move the last day of a layout to the next.
    EXPECT_EQ(t.scalar("SELECT KELVO_FIS.PKG_APURACAO_ICMS.BuscaVersaoEFDFiscal(:D) V FROM DUAL",
                       {{"D", db::Value(base::DateTime::fromParts(2024, 12, 31, 23, 59, 59))}})
                  .toString(),
              "018");
    EXPECT_EQ(t.scalar("SELECT kelvo_fis.pkg_apuracao_icms.BuscaVersaoPGVAT(DATE '2024-06-01') V FROM DUAL").toString(), "01");
    EXPECT_FALSE(t.scalar("SELECT kelvo_fis.pkg_apuracao_icms.BuscaVersaoDIEF(TRUNC(DATE '2024-06-01')) V FROM DUAL").isNull());
    EXPECT_TRUE(t.scalar("SELECT kelvo_fis.pkg_apuracao_icms.BuscaVersaoEFDFiscal(NULL) V FROM DUAL").isNull());
}

TEST(PermissaoEmpresa, ExplicitGrantsAndTheSchemaOwner)
{
    testdb::TestDatabase t;
    // The grant goes to whichever user the connection reports, so the test does not depend on the
    // name of the test user.
    t.execute("INSERT INTO KELVO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)", {{"U", db::Value(t.conn().user())}});
    t.execute("INSERT INTO KELVO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('OUTRO', 2)");
    EXPECT_EQ(t.scalar("SELECT KELVO.PERMISSAO_EMPRESA(1) V FROM DUAL").toInt(), 1);
    EXPECT_EQ(t.scalar("SELECT KELVO.PERMISSAO_EMPRESA(2) V FROM DUAL").toInt(), 0) << "another user's grant";
    EXPECT_EQ(t.scalar("SELECT KELVO.PERMISSAO_EMPRESA(NULL) V FROM DUAL").toInt(), 0);
    EXPECT_EQ(t.rows("SELECT CODIGO_EMPRESA FROM KELVO.EMPRESAS_PERMITIDAS"), std::vector<std::string>{"1"});
    // The same connection goes on under another user. This has to come last, because the checks
    // above rely on the user who holds the grant for company 1 and none for company 2.
    t.conn().setUser("KELVO");
    EXPECT_EQ(t.scalar("SELECT KELVO.PERMISSAO_EMPRESA(2) V FROM DUAL").toInt(), 1) << "the schema owner sees all";
}

TEST(FormataDocumentos, CnpjCpfAndStateRegistrations)
{
    testdb::TestDatabase t;
    // The mask follows the number of digits once outer blanks are gone: 14 digits are formatted as
    // a CNPJ and 11 as a CPF. Registrations follow the state, 12 digits in SP and 9 in MS.
    // Whatever does not fit, such as a short number, letters, an unknown state or an already
    // formatted text, comes back as given, and NULL stays NULL.
    struct Case {
        const char* sql;
        const char* expected; // nullptr: NULL
    } cases[] = {
        {"KELVO.FORMATA_CNPJ('11222333000181')", "11.222.333/0001-81"},
        {"KELVO.FORMATA_CNPJ(' 11222333000181 ')", "11.222.333/0001-81"},
        {"KELVO.FORMATA_CNPJ('11144477735')", "111.444.777-35"},
        {"KELVO.FORMATA_CNPJ('1234')", "1234"},
        {"KELVO.FORMATA_CNPJ('11.222.333/0001-81')", "11.222.333/0001-81"},
        {"KELVO.FORMATA_CNPJ(NULL)", nullptr},
        {"KELVO.FORMATA_RG_INSCRICAO('110042490114', 'J', 'SP')", "110.042.490.114"},
        {"KELVO.FORMATA_RG_INSCRICAO('283115947', 'J', 'MS')", "28.311.594-7"},
        {"KELVO.FORMATA_RG_INSCRICAO('ISENTO', 'J', 'SP')", "ISENTO"},
        {"KELVO.FORMATA_RG_INSCRICAO('1100424901', 'J', 'SP')", "1100424901"},
        {"KELVO.FORMATA_RG_INSCRICAO('P011004243002', 'F', 'SP')", "P011004243002"},
        {"KELVO.FORMATA_RG_INSCRICAO('12345678', 'J', 'XX')", "12345678"},
        {"KELVO.FORMATA_RG_INSCRICAO(NULL, 'J', 'SP')", nullptr},
    };
    for (const Case& c : cases) {
        const db::Value v = t.scalar(std::string("SELECT ") + c.sql + " V FROM DUAL");
        if (c.expected)
            EXPECT_EQ(v.toString(), c.expected) << c.sql;
        else
            EXPECT_TRUE(v.isNull()) << c.sql << " gave " << v.toString();
    }
}

// Companies 1 and 3 form a group by sharing CNPJ and state registration, and company 2 stands
// apart. The test fills the database through nota() and compares the complete, ordered output of
// the table function read by linhas().
class Inconsistencias : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF) VALUES (1, '11222333000181', '110042490114', 'SP')");
        // The blanks around the registration are deliberate data: company 3 must still be grouped
        // with company 1, as its note 3 is expected in the group's list.
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF) VALUES (3, '11222333000181', ' 110042490114 ', 'SP')");
        t.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, CGC, INSCRICAO_ESTADUAL, UF) VALUES (2, '11222333000262', '244003411112', 'SP')");
    }
    void nota(int empresa, bool saida, const char* situacao, int forma, int dia, int numero)
    {
        using namespace database::demo;
        const auto d = base::DateTime::fromParts(2024, 6, dia);
        Nota n = saida ? notaSaida(empresa, "SP", 0, "SP", d) : notaEntrada(empresa, "SP", 0, "SP", d);
        n.situacao = situacao;
        n.formaEmissao = forma;
        n.numero = numero;
        // An entry of 30 June is issued on 21 May by this shift, so it falls inside June only if
        // the entry date is the one compared.
        if (!saida)
            n.emissao = d.addDays(-40); // entries count by their entry date
        NotaWriter(t.conn()).grava(n); // a note in keying may have no item
    }
    // The arguments are pasted in as SQL text, which lets a caller leave out the fourth one and so
    // test its default.
    std::vector<std::string> linhas(const char* args)
    {
        return t.rows(std::string("SELECT TIPO, CODIGO_EMPRESA, DOCUMENTO, FORMA_EMISSAO, SITUACAO, DESCRICAO_INCONSISTENCIA, "
                                  "APURACAO FROM TABLE(KELVO_FIS.PKG_INCONSISTENCIA_FISCAL.PPL_INCONSISTENCIA_FISCAL(")
                      + args + "))");
    }
    testdb::TestDatabase t;
};

TEST_F(Inconsistencias, KeyingProcessingAndUnauthorisedContingencyNotes)
{
    nota(1, true, "A", 1, 5, 1);  // authorised: none
    nota(1, true, "D", 1, 5, 2);  // being keyed
    nota(3, false, "P", 1, 30, 3); // in processing, second code of the group, last day
    nota(1, true, "P", 5, 10, 4); // FS-DA not authorised
    nota(1, true, "A", 5, 10, 5); // FS-DA authorised: none
    nota(2, true, "D", 1, 5, 6);  // another registration
    nota(1, true, "D", 1, 1, 7);  // outside: July
    // 1 July is the first day after the period, the counterpart of note 3 on 30 June, which still
    // counts.
    t.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET DATA_EMISSAO = DATE '2024-07-01' WHERE NUMERO_DOCUMENTO = 7");
    // The order is part of the expectation: exits before the entry, and note 2 before note 4.
    // Situation P reads differently by form of issue, as processing under the normal form and as
    // unauthorised contingency under FS-DA.
    const std::vector<std::string> grupo = {
        "S|1|2|Normal|D|Nota em digitação|ICMS/IPI",
        "S|1|4|FS-DA|P|Nota emitida em contingência não autorizada|ICMS/IPI",
        "E|3|3|Normal|P|Nota em processamento|ICMS/IPI",
    };
    EXPECT_EQ(linhas("1, DATE '2024-06-01', DATE '2024-06-30'"), grupo) << "three arguments: the group";
    EXPECT_EQ(linhas("1, DATE '2024-06-01', DATE '2024-06-30', 1"), grupo);
    // With 0 as the fourth argument the list is limited to company 1 itself, so note 3 of company
    // 3 drops out. With 1, or without the argument, the group is listed.
    EXPECT_EQ(linhas("1, DATE '2024-06-01', DATE '2024-06-30', 0"), (std::vector<std::string>{grupo[0], grupo[1]}));
    EXPECT_EQ(linhas("2, DATE '2024-06-01', DATE '2024-06-30'"),
              std::vector<std::string>{"S|2|6|Normal|D|Nota em digitação|ICMS/IPI"});
}

} // namespace
