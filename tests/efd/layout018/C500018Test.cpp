// Registers C500, C510 and C590 of the layout-018 file, bill by bill on the empty month: the
// electricity bills of models 06 and 66 bought and sold, the outputs of models 06, 28 and 29 only
// for profile A, a cancelled bill by its identification, and every file sound against the guide's
// tables and block 0's codes.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

#include <functional>

using database::demo::Item;
using database::demo::Nota;

namespace {

// The test rebuilds the month for each bill, lets the case store its note, and compares the C5xx
// lines of the written file with the case's own list.
class C500018Test : public efdtest::Layout018Fixture {
protected:
    std::vector<std::string> c5xx(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|C5", 0) == 0)
                out.push_back(l);
        return out;
    }
};

// The quantity is fixed at 1, so valor is the line's total and shows unchanged as the bill's
// amount and in C590.
Item energia(int cfop, double valor)
{
    Item i;
    i.codigoProduto = "P1";
    i.quantidade = 1;
    i.valorUnitario = valor;
    i.cfop = cfop;
    return i;
}

// n is taken by value, so the number is set on a copy. The returned ID_NOTA_FISCAL lets a case
// update the stored bill afterwards.
std::int64_t grava(testdb::TestDatabase& t, Nota n, int numero)
{
    n.numero = numero;
    return database::demo::NotaWriter(t.conn()).grava(n);
}

// Identifier 13 must match the one the cases pass to notaEntrada; it comes back as the participant
// code in C500.
void fornecedor(testdb::TestDatabase& t)
{
    t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, TIPO_ENTIDADE, UF, CEP) "
              "VALUES (13, 'Distribuidora de Energia SA', '11222333000181', 'ISENTO', 'J', 'SP', '01001000')");
}

TEST_F(C500018Test, EachBillGetsItsLines)
{
    // arrange runs on a month already built, with the profile set. An empty lines demands that no
    // C5xx line is written at all.
    struct Case {
        const char* what;
        const char* perfil;
        std::function<void(testdb::TestDatabase&, const efdtest::Month&)> arrange;
        std::vector<std::string> lines; // the C5xx lines, in file order
    } cases[] = {
        {"an electricity bill of model 06 bought: the connection and voltage group, C590 and no C510", "A",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             fornecedor(t);
             Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(2));
             n.modelo = "06";
             n.especie = "NFEE";
             n.tipoLigacao = 3;
             // Stored as 8 but expected with two digits, right after the connection type: 3|08.
             n.grupoTensao = "8";
             n.itens = {energia(1253, 100)};
             grava(t, n, 601);
         },
         {"|C500|0|1|13|06|00|1|||601|03012024|03012024|100,00|0,00|100,00|0|0|0,00|100,00|18,00|0|0||0,00|0,00|3|08||||||||||||||",
          "|C590|000|1253|18,00|100,00|100,00|18,00|0,00|0,00|0,00||"}},
        {"a bill of model 66 bought: its access key and FIN_DOCe 1, no connection type", "A",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             fornecedor(t);
             Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(2));
             n.modelo = "66";
             n.especie = "NF3E";
             n.cnpjEmitente = "11222333000181";
             n.itens = {energia(1253, 50)};
             // The access key is set by an update that needs the identifier, so the bill is stored
             // first.
             const std::int64_t id = grava(t, n, 602);
             t.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '35240111222333000181660010000006021000006020' "
                       "WHERE ID_NOTA_FISCAL = :n",
                       {{"n", db::Value(id)}});
         },
         {"|C500|0|1|13|66|00|1|||602|03012024|03012024|50,00|0,00|50,00|0|0|0,00|50,00|9,00|0|0||0,00|0,00|||"
          "35240111222333000181660010000006021000006020|1||||||||||||",
          "|C590|000|1253|18,00|50,00|50,00|9,00|0,00|0,00|0,00||"}},
        {"an output of model 06 of profile A: C510 with the participant, IND_DEST and the city", "A",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             Nota n = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(3));
             n.modelo = "06";
             n.especie = "NFEE";
             // Comes out in C500 as the 1 just before the city code 3550308.
             n.indIeDest = 1;
             // 80 at 18 % gives 14,40 of ICMS, which C500, C510 and C590 must all show.
             n.itens = {energia(5253, 80)};
             grava(t, n, 603);
         },
         {"|C500|1|0|12|06|00|1|||603|04012024|04012024|80,00|0,00|80,00|0|0|0,00|80,00|14,40|0|0||0,00|0,00||||||1|3550308|||||||||",
          "|C510|1|P1||1,000|UN|80,00|0,00|000|5253|80,00|18,00|14,40|0,00|0,00|0,00|0|12|0,00|0,00||",
          "|C590|000|5253|18,00|80,00|80,00|14,40|0,00|0,00|0,00||"}},
        {"the same output of profile B is not declared", "B",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             Nota n = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(3));
             n.modelo = "06";
             n.especie = "NFEE";
             // Date, amount, CFOP and number are those of the profile A case, which did get its
             // lines.
             n.itens = {energia(5253, 80)};
             grava(t, n, 603);
         },
         {}},
        {"a cancelled bill: its identification and issue date, no child", "A",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             fornecedor(t);
             Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(4));
             n.modelo = "06";
             n.especie = "NFEE";
             // Turns the situation code into 02 and leaves the participant, the second date and
             // the amounts empty; C590 is dropped as well.
             n.situacao = "C";
             n.itens = {energia(1253, 30)};
             grava(t, n, 604);
         },
         {"|C500|0|1||06|02|1|||604|05012024||||||||||||||||||||||||||||||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases reuse entity 13 and number 603, so each starts from a new database.
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        // Without a WHERE the update reaches every company. It must come before write(), whose
        // choice of outputs depends on the profile.
        db().execute("UPDATE KELVO_FIS.EMPRESA SET PERFIL_EFD = :p", {{"p", db::Value(std::string(c.perfil))}});
        c.arrange(db(), month);
        const std::string bytes = write();
        // Order and count are compared too, so an unexpected C510 under a purchase fails here.
        EXPECT_EQ(c5xx(bytes), c.lines);
        EXPECT_EQ(findings(bytes), "");
    }
}

} // namespace
