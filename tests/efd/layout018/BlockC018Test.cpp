// Block C of the layout-018 file, the invoices of C100 and their children, note by note on the
// empty month: which lines each kind of note gets and what they say, and that every file stays
// sound against the guide's tables and block 0's codes.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

#include <functional>

using namespace efd;
using database::demo::Item;
using database::demo::Nota;

namespace {

// Checks the invoice registers of a monthly fiscal file by saving small notes in a fresh database,
// writing the file and comparing its lines with literal text. Two tests run tables of cases: one
// looks for lines of block C in order and for registers that must be absent, the other searches
// the whole file for the lines naming a referred document. Two more read the C100 line itself, for
// the access key and for single amounts. Each case rebuilds the empty month and adds the
// participants before it saves notes, while the note number is a counter that runs on across cases
// and tests, so some expected lines depend on the order of the cases.
class BlockC018Test : public efdtest::Layout018Fixture {
protected:
    // Block C's lines between C001 and C990.
    std::vector<std::string> blockC(const std::string& bytes) const
    {
        // The bytes are decoded from Windows-1252 first, so that accented text could be compared
        // with the literals of this source. C001 and C990 are dropped because they frame the block
        // and are not part of what a note produces.
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|C", 0) == 0 && l.rfind("|C001|", 0) != 0 && l.rfind("|C990|", 0) != 0)
                out.push_back(l);
        return out;
    }
};

// The participants of the cases, beside F0's customer 12 (SP).
void entidades(testdb::TestDatabase& t)
{
    // One statement serves all the participants. The postal code is fixed, and the ids are fixed
    // too because the expected lines quote them: 13 in C100 and C113, 14 in C160, 16 in C113. A
    // case that needs someone else adds its own row under a free id, as 17 and 18 are.
    const char* sql = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, TIPO_ENTIDADE, UF, CEP) "
                      "VALUES (:id, :nome, :doc, :ie, :tipo, :uf, '01001000')";
    struct E {
        int id;
        const char* nome;
        const char* doc;
        const char* ie;
        const char* tipo;
        const char* uf;
    } es[] = {
        {13, "Fornecedor Paulista Ltda", "11222333000181", "ISENTO", "J", "SP"},
        {14, "Transportes Ligeiros Ltda", "11444777000161", "ISENTO", "J", "SP"},
        {15, "Consumidora Fluminense", "52998224725", "", "F", "RJ"},
        {16, "Produtor de Gado", "11144477735", "", "F", "SP"},
    };
    // The C strings are wrapped in std::string so that each is bound as text.
    for (const E& e : es)
        t.execute(sql, {{"id", db::Value(e.id)},
                        {"nome", db::Value(std::string(e.nome))},
                        {"doc", db::Value(std::string(e.doc))},
                        {"ie", db::Value(std::string(e.ie))},
                        {"tipo", db::Value(std::string(e.tipo))},
                        {"uf", db::Value(std::string(e.uf))}});
}

// A line of product P1 with nothing but quantity, price and CFOP. Tax situation and rates stay at
// the defaults of Item, which come out as 000 and 18,00 in the lines expected for notes inside SP;
// a case that needs another treatment changes the returned item.
Item linha(int cfop, double quantidade, double preco)
{
    Item i;
    i.codigoProduto = "P1";
    i.quantidade = quantidade;
    i.valorUnitario = preco;
    i.cfop = cfop;
    return i;
}

// Saves the note under the next number and returns its ID_NOTA_FISCAL, the id the cases use to
// attach titles, taxes and references. The note is taken by value, so the caller's copy keeps its
// old number.
std::int64_t grava(testdb::TestDatabase& t, Nota n)
{
    // The counter lives as long as the process and is not reset with the database: the first note
    // saved is 501. Expected lines that quote 501, 503, 504 and 507 to 509 therefore hold only
    // while the cases before them save the same number of notes. Add a new case after those, or
    // renumber them.
    static std::int64_t numero = 500;
    n.numero = ++numero;
    return database::demo::NotaWriter(t.conn()).grava(n);
}

// Each case names whole lines that must appear in the given order, with other lines allowed
// between them, and registers that must not appear at all. A register that is in neither list is
// not checked by the case, except through findings().
TEST_F(BlockC018Test, EachKindOfNoteGetsItsChildren)
{
    // arrange runs after the month and the participants exist and may save several notes. An empty
    // list of lines or of absent registers means that side is not checked.
    struct Case {
        const char* what;
        std::function<void(testdb::TestDatabase&, const efdtest::Month&)> arrange;
        std::vector<std::string> lines;  // whole lines of block C, in file order
        std::vector<std::string> absent; // registers block C does not hold
    } cases[] = {
        {"a model-01 entry: the items numbered without the one of no quantity, five decimals of a truncated quantity",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The totals of C100 are sums of its lines: 25,00 + 12,35 = 37,35, and ICMS 4,50 +
             // 2,22 = 6,72. PIS comes from the first line alone, 1.65% of 25,00 = 0,4125, written
             // 0,41.
             Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(2));
             n.modelo = "01";
             n.especie = "NF";
             // The middle line has no quantity and gets no C170, and the third takes number 2, so
             // the sequence has no gap. The third quantity is cut to three decimals and padded to
             // five, 1,23400, but its value comes from the full quantity: 1.23456 x 10 = 12.3456,
             // written 12,35, where the cut one would give 12,34.
             n.itens = {linha(1102, 2.5, 10), linha(1102, 0, 10), linha(1102, 1.23456, 10)};
             n.itens[0].cstPis = "50";
             n.itens[0].aliquotaPis = 1.65;
             grava(t, n);
         },
         {"|C100|0|1|13|01|00|1|501||03012024|03012024|37,35|0|0,00|0|37,35|9|0,00|0|0,00|37,35|6,72|0,00|0,00|0,00|0,41|0,00|0|0|",
          "|C170|1|P1|Mercadoria|2,50000|UN|25,00|0,00|0|000|1102|1102|25,00|18,00|4,50|0,00|0,00|0,00|0|||0,00|0,00|0,00|50|25,00|1,6500|||0,41||0,00|0,0000|||0,00||0,00|",
          "|C170|2|P1|Mercadoria|1,23400|UN|12,35|0,00|0|000|1102|1102|12,35|18,00|2,22|0,00|0,00|0,00|0|||0,00|0,00|0,00||0,00|0,0000|||0,00||0,00|0,0000|||0,00||0,00|",
          "|C190|000|1102|18,00|37,35|37,35|6,72|0,00|0,00|0,00|0,00||"},
         {"C101", "C110", "C140", "C160", "C172", "C191"}},
        {"a model-01 output carried: C160 with the vehicle and the load, C172 after each line",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The carrier is participant 14, which C160 names. The plate loses its hyphen, and
             // the gross weight is cut and not rounded: 52.349 becomes 52,34. C172 is expected
             // even though the line carries no service tax, with zeros in its amounts.
             Nota n = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(3));
             n.modelo = "01";
             n.especie = "NF";
             n.transportador = 14;
             n.modalidadeFrete = 0;
             n.placa = "ABC-1D23";
             n.ufPlaca = "SP";
             n.volumes = 3;
             n.pesoBruto = 52.349;
             n.pesoLiquido = 50;
             n.itens = {linha(5102, 1, 70)};
             grava(t, n);
         },
         {"|C160|14|ABC1D23|3|52,34|50,00|SP|", "|C172|0|0|0|"},
         {}},
        {"a model-65 sale: no participant, no freight, no substitution, IPI, PIS or COFINS, no observation",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The note is given a customer and an observation on purpose: the blank participant
             // in C100 and the missing C110 then show that the model suppresses them, and not that
             // the data was lacking. ICMS is still declared, 18% of 15,00 = 2,70.
             Nota n = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(4));
             n.modelo = "65";
             n.especie = "NFCE";
             n.observacoes = "Venda ao consumidor";
             n.itens = {linha(5102, 1, 15)};
             grava(t, n);
         },
         {"|C100|1|0||65|00|1|503||05012024|05012024|15,00|0|0,00|0|15,00|9|0,00|0|0,00|15,00|2,70||||||||",
          "|C190|000|5102|18,00|15,00|15,00|2,70|0,00|0,00|0,00|0,00||"},
         {"C110", "C130", "C170", "C195"}},
        {"a cancelled note: its identification and no child; denied and voided numbers are not declared",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The three notes take numbers 504 to 506, and the line expected is that of the
             // cancelled one, 504, with situation 02 and every field after the number blank. The
             // observation, the carrier and the item are there so that C110, C160, C170 and C190
             // would have something to show if children were written.
             for (const char* situacao : {"C", "G", "I"}) {
                 Nota n = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(5));
                 n.modelo = "01";
                 n.situacao = situacao;
                 n.observacoes = "Nota sem efeito";
                 n.transportador = 14;
                 n.itens = {linha(5102, 1, 15)};
                 grava(t, n);
             }
         },
         {"|C100|1|0||01|02|1|504||||||||||||||||||||||"},
         {"C110", "C160", "C170", "C190"}},
        {"a model carried in C100 other than the five is written 55; 1B and 04 keep theirs",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // Points model 2D at register C100 in the table of models, which is what brings the
             // note into this register. The change is made in the case's own database, after
             // freshDatabase() and before the notes are saved.
             t.execute("UPDATE KELVO_FIS.MODELO_DOCUMENTO_EFD SET REGISTRO_EFD = 'C100' WHERE CODIGO = '2D'");
             for (const char* modelo : {"2D", "1B", "04"}) {
                 Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(6));
                 n.modelo = modelo;
                 n.itens = {linha(1102, 1, 10)};
                 grava(t, n);
             }
         },
         {"|C100|0|1|13|55|00|1|507||07012024|07012024|10,00|0|0,00|0|10,00|9|0,00|0|0,00|10,00|1,80|0,00|0,00|0,00|0,00|0,00|0|0|",
          "|C100|0|1|13|1B|00|1|508||07012024|07012024|10,00|0|0,00|0|10,00|9|0,00|0|0,00|10,00|1,80|0,00|0,00|0,00|0,00|0,00|0|0|",
          "|C100|0|1|13|04|00|1|509||07012024|07012024|10,00|0|0,00|0|10,00|9|0,00|0|0,00|10,00|1,80|0,00|0,00|0,00|0,00|0,00|0|0|"},
         {}},
        {"a sale to a consumer of another state: C101; the same sale in the state: none",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The amounts of C101 are shares of the 2 x 50 = 100,00 sold: 2,00 is 2% for the
             // poverty fund, 8,00 is 8% for the state of destination, and nothing is left to the
             // state of origin. The second sale has the same consumer flags and total, so it
             // differs in its customer, state and CFOP.
             Nota fora = database::demo::notaSaida(1, "SP", 15, "RJ", m.start.addDays(7));
             fora.indIeDest = 9;
             fora.consumidorFinal = true;
             fora.itens = {linha(6108, 2, 50)};
             grava(t, fora);
             Nota dentro = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(7));
             dentro.indIeDest = 9;
             dentro.consumidorFinal = true;
             dentro.itens = {linha(5102, 2, 50)};
             grava(t, dentro);
         },
         {"|C101|2,00|8,00|0,00|"},
         {}},
        {"three titles of an entry: the first one in C140 and its instalment",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The kind of title has to exist first, because the titles below refer to it by its
             // sequence 1 and C140 prints its description.
             t.execute("INSERT INTO KELVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                       "VALUES (1, 'DUP', 'Duplicata')");
             Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(8));
             n.modelo = "01";
             n.formaPagamento = 1;
             n.itens = {linha(1102, 3, 100)};
             const std::int64_t id = grava(t, n);
             // Three titles of 100 fall due 30, 60 and 90 days after the 1st. The expected lines
             // take T1 alone: one instalment, 100,00 and not 300,00, due on 31 January.
             for (int k = 1; k <= 3; ++k) {
                 t.execute("INSERT INTO KELVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, DATA_VENCIMENTO, "
                           "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO) VALUES (:k, 100, :v, :n, 1)",
                           {{"k", db::Value(k)}, {"v", db::Value(m.start.addDays(30 * k))}, {"n", db::Value("T" + std::to_string(k))}});
                 // The due dates hang on the entry's own key, SEQUENCIAL_NOTA_ENTRADA, while
                 // grava() returns the id of the fiscal note. The SELECT translates one into the
                 // other, and inserts no row if the note has no entry record.
                 t.execute("INSERT INTO KELVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_VENCIMENTO, SEQUENCIAL_NOTA_ENTRADA, "
                           "SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO, VALOR) SELECT :k, SEQUENCIAL_NOTA_ENTRADA, :k, :v, 100 "
                           "FROM KELVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :n",
                           {{"k", db::Value(k)}, {"v", db::Value(m.start.addDays(30 * k))}, {"n", db::Value(id)}});
             }
         },
         {"|C140|1|00|Duplicata|T1|1|100,00|", "|C141|1|31012024|100,00|"},
         {}},
        {"a model-01 note without titles has no C140 or C141",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The same note as in the case before, without the titles, so that the two differ in
             // what C140 and C141 depend on.
             Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(8));
             n.modelo = "01";
             n.itens = {linha(1102, 3, 100)};
             grava(t, n);
         },
         {},
         {"C140", "C141"}},
        {"an import entry: its declaration with PIS and COFINS",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The line is worth 4 x 250 = 1000,00, so C120 carries PIS of 2.1% = 21,00 and COFINS
             // of 9.65% = 96,50 beside the declaration number.
             Nota n = database::demo::notaEntrada(1, "SP", 13, "EX", m.start.addDays(9));
             n.modelo = "01";
             Item i = linha(3102, 4, 250);
             i.importacao = true;
             i.numeroDi = "2400123456";
             i.cstPis = "50";
             i.aliquotaPis = 2.1;
             i.cstCofins = "50";
             i.aliquotaCofins = 9.65;
             n.itens = {i};
             grava(t, n);
         },
         {"|C120|0|2400123456|21,00|96,50||"},
         {}},
        {"an output with a service line and its ISSQN",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The goods line of 90 is there to be kept out: C130 must show the 40,00 of the
             // service line alone.
             Nota n = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(10));
             Item s = linha(5933, 1, 40);
             s.cst = "41";
             s.servico = true;
             n.itens = {linha(5102, 1, 90), s};
             const std::int64_t id = grava(t, n);
             // The service tax is a row of its own tied to the saved note, so it can be added only
             // once grava() has returned the id. Its value of 2 on a base of 40 is the 2,00 of
             // C130.
             t.execute("INSERT INTO KELVO_FIS.TRIBUTACAO_SAIDA (ID_TRIBUTACAO_SAIDA, ID_NOTA_FISCAL, TIPO_TRIBUTO, "
                       "BASE_CALCULO, VALOR) VALUES (1, :n, 11, 40, 2)",
                       {{"n", db::Value(id)}});
         },
         {"|C130|40,00|40,00|2,00|0,00|0,00|0,00|0,00|"},
         {}},
        {"two groups, the poverty fund in one: one C191, under that group",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, TIPO_ENTIDADE, UF) "
                       "VALUES (17, 'Distribuidora Mineira Ltda', '11555888000105', 'ISENTO', 'J', 'MG')");
             // The substitution line is saved first but its group comes second, since the groups
             // follow the tax situation, 000 before 010. Its base is 300 x 1.4 x 0.88 / 0.82 =
             // 450,73, the margin of 40% adjusted for rates of 12% and 18%. The tax is 18% of that
             // less the 36,00 of the operation, 45,13, and the group's total is 345,13. The fund
             // is 2% of 450,73 = 9,01 and shows in C191, outside that total.
             Nota n = database::demo::notaSaida(1, "SP", 17, "MG", m.start.addDays(11));
             Item st = linha(6401, 10, 30);
             st.cst = "10";
             st.mva = 40;
             st.aliquotaFcpOperacao = 2;
             n.itens = {st, linha(6102, 1, 80)};
             grava(t, n);
         },
         {"|C190|000|6102|12,00|80,00|80,00|9,60|0,00|0,00|0,00|0,00||",
          "|C190|010|6401|12,00|345,13|300,00|36,00|450,73|45,13|0,00|0,00||",
          "|C191|9,01|0,00|0,00|"},
         {}},
    };
    // The order matters: the database is emptied, then the month is built, then the participants
    // are added to it, and only then does the case save its notes. write() comes last, when all
    // the data is in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        entidades(db());
        c.arrange(db(), month);
        const std::string bytes = write();
        const std::vector<std::string> lines = blockC(bytes);
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        // The search for each line starts after the previous match, which is what makes order
        // count: a C191 placed before its group's C190 would fail. When a line is missing the
        // position stays where it was, so the remaining lines are still looked for and reported.
        auto at = lines.begin();
        for (const std::string& want : c.lines) {
            auto found = std::find(at, lines.end(), want);
            EXPECT_NE(found, lines.end()) << want << "\nin (after the lines before it)\n" << all;
            if (found != lines.end())
                at = found + 1;
        }
        // The code is searched between its bars in the joined text, so a field holding exactly
        // that code would count as well.
        for (const std::string& reg : c.absent)
            EXPECT_EQ(all.find("|" + reg + "|"), std::string::npos) << reg << "\nin\n" << all;
        // Every case must also pass the general check of the file, even where it lists few lines
        // of its own.
        EXPECT_EQ(findings(bytes), "");
    }
}

// Takes the months on either side of the boundary, March and April 2012, with the same note issued
// by participant 13. The key is stored in both; what changes is whether C100 shows it.
TEST_F(BlockC018Test, TheAccessKeyOfAThirdPartysNoteFromAprilTwoThousandTwelve)
{
    struct Case {
        int month;
        bool key;
    } cases[] = {{3, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        freshDatabase();
        month = efdtest::buildF0(db().conn(), 2012, c.month);
        entidades(db());
        Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", month.start.addDays(1));
        n.cnpjEmitente = "11222333000181";
        n.itens = {linha(1102, 1, 10)};
        grava(db(), n);
        // The key is read back because the writer of the notes makes it. The length check is
        // needed before the comparison: an empty key would turn the search into one for two
        // adjacent bars, which blank fields also produce.
        const std::string key = db().scalar("SELECT MAX(CHAVE_ACESSO) FROM KELVO_NFE.NOTA_FISCAL").toString();
        ASSERT_EQ(key.size(), 44u);
        const std::vector<std::string> c100 = linesOf(write(), "C100");
        ASSERT_EQ(c100.size(), 1u);
        // Comparing two booleans checks both directions: absent in March, present in April.
        EXPECT_EQ(c100[0].find("|" + key + "|") != std::string::npos, c.key) << c100[0];
    }
}

// Reads single fields of C100 by position, since the amounts tested here could match another field
// of the line by chance. The last part uses a note of its own, changed in the database after it is
// saved.
TEST_F(BlockC018Test, VlMercFollowsTheOriginAndNoSubstitutionBaseMeansNoSubstitution)
{
    // With freight of 5 on a line of 100 the note totals 105,00 and its products 100,00, so the
    // value in field 16 tells which of the two was taken. Without freight both are 100,00.
    struct Case {
        const char* what;
        bool saida;
        const char* origem;
        double frete;  // on the line: the note total then differs from the items' total
        int field;     // 1-based field of C100
        std::string value;
    } cases[] = {
        {"an entry of origin FE whose total equals its items: the note total", false, "FE", 0, 16, "100,00"},
        {"an entry of origin FE with freight: the products' total", false, "FE", 5, 16, "100,00"},
        {"another entry: the note total", false, "NF", 5, 16, "105,00"},
        {"an output: the items' total", true, "NF", 5, 16, "100,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        entidades(db());
        Nota n = c.saida ? database::demo::notaSaida(1, "SP", 12, "SP", month.start.addDays(1))
                         : database::demo::notaEntrada(1, "SP", 13, "SP", month.start.addDays(1));
        n.origem = c.origem;
        Item i = linha(c.saida ? 5102 : 1102, 1, 100);
        i.acessorios.frete = c.frete;
        n.itens = {i};
        grava(db(), n);
        const std::vector<std::string> c100 = linesOf(write(), "C100");
        ASSERT_EQ(c100.size(), 1u);
        std::vector<std::string> fields;
        std::size_t from = 1;
        // Splitting starts at position 1, past the leading bar, so the first field is the register
        // code and position n of the layout is index n - 1. Each field ends at a bar, so the
        // closing bar completes the last one and blank fields are kept as empty strings.
        for (std::size_t bar = c100[0].find('|', from); bar != std::string::npos; bar = c100[0].find('|', from)) {
            fields.push_back(c100[0].substr(from, bar - from));
            from = bar + 1;
        }
        // Stops the test on a line of another width, before a fixed index reads the wrong field or
        // runs past the end.
        ASSERT_EQ(fields.size(), 29u);
        EXPECT_EQ(fields[static_cast<std::size_t>(c.field - 1)], c.value) << c100[0];
    }
    // A substitution amount without its base is not declared.
    freshDatabase();
    month = efdtest::buildF0(db().conn());
    entidades(db());
    Nota n = database::demo::notaEntrada(1, "SP", 13, "SP", month.start.addDays(1));
    n.itens = {linha(1102, 1, 100)};
    grava(db(), n);
    // The amounts are forced after saving, to get a tax of 7 on a base of zero. The update has no
    // WHERE because this fresh month has the one note that matters here.
    db().execute("UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_ST = 7, BASE_CALCULO_ST = 0");
    const std::vector<std::string> c100 = linesOf(write(), "C100");
    ASSERT_EQ(c100.size(), 1u);
    // The text covers the last seven fields of C100, 23 to 29, from the substitution base to the
    // COFINS by substitution. A declared tax would put 7,00 in the second of them and break the
    // match.
    EXPECT_NE(c100[0].find("|0,00|0,00|0,00|0,00|0,00|0|0|"), std::string::npos) << c100[0];
}

// A note of the month referring to another document: `refere` links the two notes.
struct Referencia {
    const char* what;
    // Returns the id of the saved note, or 0 when the reference is not to a fiscal note; the marks
    // in the lines are then left as they are.
    std::function<std::int64_t(testdb::TestDatabase&, const efdtest::Month&)> documento; // the one referred to
    // Runs before the referring note is saved and adapts the default output to participant 12.
    std::function<void(testdb::TestDatabase&, Nota&)> nota;                              // the referring note
    // Runs after both notes are saved, as it needs their ids. When it is empty, the link is made
    // through the note's own `referenciada` field.
    std::function<void(testdb::TestDatabase&, std::int64_t nota, std::int64_t documento)> refere;
    // "{K}" reads the access key of the referred document. A line may also be just the beginning
    // of the one expected.
    std::vector<std::string> lines; // "{N}" reads the referred document's number, "{D}" its date
};

// Reads the issue date from the stored note, so the expected line follows whatever day the case
// chose.
std::string ddmmyyyy(testdb::TestDatabase& t, std::int64_t nota)
{
    return efdtest::ddmmyyyy(t.scalar("SELECT DATA_EMISSAO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :n",
                                      {{"n", db::Value(nota)}})
                                 .toDateTime());
}

// Links a return to its original note. Its parameters match `refere`, so the cases pass it
// directly. The row id is fixed at 1, which allows one such link per database.
void devolucao(testdb::TestDatabase& t, std::int64_t nota, std::int64_t documento)
{
    t.execute("INSERT INTO KELVO_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO_REF, ID_NOTA_FISCAL_DEVOLUCAO, "
              "ID_NOTA_FISCAL_REFERENCIADA) VALUES (1, :n, :d)",
              {{"n", db::Value(nota)}, {"d", db::Value(documento)}});
}

// A terminal of the company with its document model, serial, till and SAT equipment.
void terminal(testdb::TestDatabase& t)
{
    // This row supplies the equipment data of the coupon lines: C114 prints the serial and till
    // 001, C116 the SAT serial. Its sequence 1 is the one cupom() writes on the sale, so the two
    // must stay equal.
    t.execute("INSERT INTO KELVO_FIN.PDV (SEQUENCIAL_PDV, SERIE_NOTA, CODIGO_PDV, CODIGO_EMPRESA, NUMERO_SERIE, "
              "ID_MODELO_DOCUMENTO_EFD, SAT_NUMERO_SERIE_EQUIPAMENTO) VALUES (1, 'E01', '001', 1, "
              "'BE0912345678901234567', 4, '900012345')");
}

// Saves a sale of the given coupon model and ties it to terminal 1, so terminal() is called first.
// The terminal is set by an update on the output record, found through the fiscal note's id, and
// that id is returned.
std::int64_t cupom(testdb::TestDatabase& t, const efdtest::Month& m, const char* modelo)
{
    Nota c = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(2));
    c.modelo = modelo;
    c.cnpjEmitente = "12345678000195";
    c.itens = {linha(5102, 1, 20)};
    const std::int64_t id = grava(t, c);
    t.execute("UPDATE KELVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = 1 WHERE ID_NOTA_FISCAL = :n", {{"n", db::Value(id)}});
    return id;
}

// The expected lines describe the document referred to, not the note that refers: a return going
// out still gives C113 the operation 0 and issuer 1 of the original entry. The number, date and
// key are filled in after saving, so these cases do not depend on the running counter.
TEST_F(BlockC018Test, TheDocumentsANoteRefersToUnderItsObservation)
{
    Referencia cases[] = {
        {"a return of an entry",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // Two units come in and one goes back to the same supplier, 13, which C113 then
             // names.
             Nota e = database::demo::notaEntrada(1, "SP", 13, "SP", m.start.addDays(1));
             e.itens = {linha(1102, 2, 10)};
             return grava(t, e);
         },
         [](testdb::TestDatabase&, Nota& n) {
             n.entidade = 13;
             n.itens = {linha(5202, 1, 10)};
         },
         devolucao, {"|C113|0|1|13|55|1||{N}|{D}||"}},
        {"a return of an output",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             Nota o = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(1));
             o.itens = {linha(5102, 2, 10)};
             return grava(t, o);
         },
         [](testdb::TestDatabase&, Nota& n) {
             // The referring note turns into an entry, while C113 keeps 1 and 0 for the original
             // output issued by the company.
             n.saida = false;
             n.finalidade = 4;
             n.itens = {linha(1202, 1, 10)};
         },
         devolucao, {"|C113|1|0|12|55|1||{N}|{D}||"}},
        {"an output for a model-65 sale",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             // The sale has customer 12, yet the participant of C113 is blank, as it is in the
             // C100 of a model-65 sale.
             Nota c = database::demo::notaSaida(1, "SP", 12, "SP", m.start.addDays(1));
             c.modelo = "65";
             c.itens = {linha(5102, 1, 10)};
             return grava(t, c);
         },
         [](testdb::TestDatabase&, Nota& n) { n.origem = "M"; },
         {}, {"|C113|1|0||65|1||{N}|{D}||"}},
        {"the complement of a cattle settlement",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             Nota j = database::demo::notaEntrada(1, "SP", 16, "SP", m.start.addDays(1));
             j.itens = {linha(1101, 1, 3000)};
             return grava(t, j);
         },
         [](testdb::TestDatabase&, Nota& n) {
             n.saida = false;
             n.entidade = 16;
             n.itens = {linha(1101, 1, 300)};
         },
         [](testdb::TestDatabase& t, std::int64_t nota, std::int64_t documento) {
             // The two notes meet through settlement 1: the first is attached with type J, the
             // complement with type C. No direct link between the notes is stored.
             t.execute("INSERT INTO KELVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (1, 1)");
             t.execute("INSERT INTO KELVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, ID_NOTA_FISCAL, TIPO) "
                       "VALUES (1, 1, :d, 'J')", {{"d", db::Value(documento)}});
             t.execute("INSERT INTO KELVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, ID_NOTA_FISCAL, TIPO) "
                       "VALUES (2, 1, :n, 'C')", {{"n", db::Value(nota)}});
         },
         {"|C113|0|1|16|55|1||{N}|{D}||"}},
        {"the producer notes of a settlement, the producer declared in 0150",
         [](testdb::TestDatabase& t, const efdtest::Month&) {
             // Participant 18 exists in this case alone and is not on the referring note, whose
             // participant is 16. Finding it in 0150 shows that a producer named only in C113 is
             // declared too.
             t.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF, CEP) "
                       "VALUES (18, 'Produtor Vizinho', '39053344705', 'F', 'SP', '01001000')");
             return std::int64_t{0};
         },
         [](testdb::TestDatabase&, Nota& n) {
             n.saida = false;
             n.entidade = 16;
             n.itens = {linha(1101, 1, 300)};
         },
         [](testdb::TestDatabase& t, std::int64_t nota, std::int64_t) {
             // The producer's notes carry no settlement id. They are reached through the cattle
             // purchase order, 7 in the settlement and in both notes, so the two numbers must
             // agree. Model 4 is written with two digits, 04.
             t.execute("INSERT INTO KELVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (1, 7)");
             t.execute("INSERT INTO KELVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, ID_NOTA_FISCAL, TIPO) "
                       "VALUES (1, 1, :n, 'J')", {{"n", db::Value(nota)}});
             const char* produtor = "INSERT INTO KELVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                                    "NUMERO_NOTA_FISCAL_PRODUTOR, MODELO, SERIE, DATA_EMISSAO, ID_ENTIDADE, OPERACAO) "
                                    "VALUES (:id, 7, :num, :mod, '1', DATE '2024-01-02', 18, 'S')";
             t.execute(produtor, {{"id", db::Value(1)}, {"num", db::Value(88)}, {"mod", db::Value(std::string("4"))}});
             t.execute(produtor, {{"id", db::Value(2)}, {"num", db::Value(89)}, {"mod", db::Value(std::string("7"))}});
         },
         {"|0150|18|Produtor Vizinho|", "|C113|1|1|18|04|1||88|02012024||"}},
        {"an output for a printer coupon",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             terminal(t);
             return cupom(t, m, "2D");
         },
         [](testdb::TestDatabase&, Nota&) {}, {},
         {"|C114|2D|BE0912345678901234567|001|{N}|{D}|"}},
        {"an output for a SAT coupon",
         [](testdb::TestDatabase& t, const efdtest::Month& m) {
             terminal(t);
             return cupom(t, m, "59");
         },
         [](testdb::TestDatabase&, Nota& n) { n.origem = "M"; }, {},
         {"|C116|59|900012345|{K}|{N}|{D}|"}},
        {"a model-01 output delivered elsewhere",
         [](testdb::TestDatabase& t, const efdtest::Month&) {
             // There is no document to refer to, so the id is 0, and `refere` is used to attach
             // the order instead.
             t.execute("INSERT INTO KELVO_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, ID_ENTIDADE, CODIGO_MUNICIPIO) "
                       "VALUES (1, 12, 3509502)");
             return std::int64_t{0};
         },
         [](testdb::TestDatabase&, Nota& n) { n.modelo = "01"; },
         [](testdb::TestDatabase& t, std::int64_t nota, std::int64_t) {
             // The delivery place hangs on the sales order, and the order on the output record.
             // The SELECT finds that record's key from the fiscal note's id, and place 1 gives
             // C115 its last municipality, 3509502.
             t.execute("INSERT INTO KELVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, SEQUENCIAL_NOTA_SAIDA, "
                       "SEQUENCIAL_LOCAL_ENTREGA) SELECT 1, 'F', SEQUENCIAL_NOTA_SAIDA, 1 FROM KELVO_MAT.NOTA_SAIDA "
                       "WHERE ID_NOTA_FISCAL = :n",
                       {{"n", db::Value(nota)}});
         },
         {"|C115|0|12345678000195|110042490114||3550308|12345678000276|||3509502|"}},
    };
    for (const Referencia& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        entidades(db());
        // The document is saved before the note that refers to it, because its id may be needed
        // while the note is being saved.
        const std::int64_t documento = c.documento(db(), month);
        // The default is an output to customer 12 on the 10th, later than the documents of the
        // cases. The observation is needed by all of them: it gives the C110 under which the
        // references are written.
        Nota n = database::demo::notaSaida(1, "SP", 12, "SP", month.start.addDays(9));
        n.observacoes = "Referente ao documento anterior";
        n.itens = {linha(5102, 1, 10)};
        c.nota(db(), n);
        // The note started as an output, so a case that turns it into an entry needs its issuer
        // and the participant's state set to match. This has to follow c.nota(), which is where
        // the direction changes.
        if (!n.saida) {
            n.emitente = 0;
            n.ufParticipante = "SP";
        }
        // This link is a field of the note and must be set before saving, whereas the links made
        // by `refere` are rows that need the new note's id.
        if (documento != 0 && !c.refere)
            n.referenciada = documento;
        const std::int64_t nota = grava(db(), n);
        if (c.refere)
            c.refere(db(), nota, documento);
        const std::string bytes = write();
        const std::string text = textfile::fromWindows1252(bytes);
        // Each line is copied, as the marks are replaced in place.
        for (std::string want : c.lines) {
            if (documento != 0) {
                // Replaces the first occurrence of a mark and leaves a line without it unchanged,
                // so all three can be tried on every line.
                const auto replace = [&](const std::string& mark, const std::string& value) {
                    const std::size_t at = want.find(mark);
                    if (at != std::string::npos)
                        want.replace(at, mark.size(), value);
                };
                replace("{N}", db().scalar("SELECT TO_CHAR(NUMERO_DOCUMENTO) FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :n",
                                           {{"n", db::Value(documento)}}).toString());
                replace("{D}", ddmmyyyy(db(), documento));
                replace("{K}", db().scalar("SELECT CHAVE_ACESSO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :n",
                                           {{"n", db::Value(documento)}}).toString());
            }
            // The line break before the text ties the match to the start of a line, while the end
            // stays open, so the 0150 line can be given by its first fields. The search covers the
            // whole file because that line lies outside block C.
            EXPECT_NE(text.find("\r\n" + want), std::string::npos) << want << "\nin\n" << text;
        }
        EXPECT_NE(text.find("\r\n|C110|"), std::string::npos);
        EXPECT_EQ(findings(bytes), "");
    }
}

} // namespace
