/*
 * Fills a test database with one company month and hands back the inputs a GIA run needs to
 * declare it. montaMesSp does the whole job on the connection it is given: it sets the clock, then
 * writes companies, states and customers, then invoices through NotaWriter, and last the
 * assessments with their adjustments. Each row goes in before the rows that refer to it, with ids
 * fixed here, so a new row needs its parents above it. The small helpers serve both this build and
 * the tests. Golden files and expected messages depend on these amounts, so changing one changes
 * what the tests must expect.
 */
#include "GiaSpFixture.h"

#include "declcheck/RecordFileChecker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "db/Statement.h"

namespace giatest {

namespace dm = database::demo;

// The connection takes an offset and not a time, so the offset is the distance from the present
// moment to relogio(). It is worked out on every call and is negative whenever the machine's clock
// is past 5 February 2024, 10:20:30.
void fixaRelogio(db::Connection& conn)
{
    conn.setClockOffsetMs(relogio().msecs() - base::DateTime::now().msecs());
}

// Translates an invoice id into the exit's own sequence number, the key by which the CT-e and the
// order refer to it. The first row is read directly, so the invoice must already have been written
// as an exit.
std::int64_t sequencialSaida(db::Connection& conn, std::int64_t idNota)
{
    db::Statement q(conn, "SELECT SEQUENCIAL_NOTA_SAIDA FROM KELVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :id");
    q.bind("id", db::Value(idNota));
    q.execute();
    return q.value(0).toInt64();
}

// The quantity is one, so `valor` is both the unit price and the amount of the line; tests can
// reckon totals straight from the figures passed in.
dm::Item item(int cfop, double valor, const char* cst)
{
    dm::Item i;
    i.quantidade = 1;
    i.valorUnitario = valor;
    i.cfop = cfop;
    i.cst = cst;
    return i;
}

std::string conteudo(const std::string& caminho)
{
    return testsupport::conteudoArquivo(caminho);
}

// Comparing the list of differences with an empty list, and not just its size, makes a failure
// print every difference found.
void comparaComTabela(const std::vector<const textfile::RecordLayout*>& registros, const std::string& caminho)
{
    EXPECT_EQ(testsupport::diferencasDaTabela(registros, caminho), std::vector<std::string>{});
}

MesGia montaMesSp(db::Connection& db, const std::string& arquivo)
{
    fixaRelogio(db);
    const base::DateTime inicio = base::DateTime::fromParts(2024, 1, 1);
    const base::DateTime fim = base::DateTime::fromParts(2024, 1, 31);
    MesGia m;
    // These inputs name company 1 and assessment 100, both written further down with the same two
    // dates; the ids here and there must stay in step.
    m.entradas = {1, 100, inicio, fim, arquivo};

    const char* empresa =
        "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, UF, CEP, "
        "VERSAO_PREF, VERSAO_FRONT_END) VALUES (:c, 'Kelvo Alimentos Ltda', '12345678000195', '110042490-114', "
        "'J', 'SP', '01001000', '0210', '01.00')";
    // Both companies get the same tax number and registration from the one statement, and the user
    // is granted each of them. A test later deletes the grant of company 1 to see the run refused.
    for (int c : {1, 3}) {
        db.execute(empresa, {{"c", db::Value(c)}});
        db.execute("INSERT INTO KELVO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KELVO_USER_DEMO', :c)",
                   {{"c", db::Value(c)}});
    }
    for (const auto& [uf, gia] : {std::pair{"SP", "25"}, {"RJ", "19"}, {"AM", "04"}})
        db.execute("INSERT INTO KELVO_MAT.ESTADO (UF, NOME, CODIGO_UF_GIA) VALUES (:u, :u, :g)",
                   {{"u", db::Value(uf)}, {"g", db::Value(gia)}});
    const char* entidade = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF, "
                           "CODIGO_MUNICIPIO, CODIGO_DOMICILIO_TRIBUTARIO) VALUES (:id, :n, :doc, 'J', :uf, :ibge, :dom)";
    struct E {
        int id;
        const char* nome;
        const char* doc;
        const char* uf;
        int ibge;
        const char* dom;
    } entidades[] = {
        {20, "Mercado Paulista Ltda", "11222333000181", "SP", 3550308, nullptr},
        {21, "Atacado Carioca Ltda", "22333444000190", "RJ", 3304557, nullptr},
        {22, "Distribuidora Manaus Ltda", "33444555000107", "AM", 1302603, "255"},
        {23, "Sítio Boa Vista", "44555666000110", "SP", 3509502, nullptr},
    };
    // A null `dom` is stored as NULL and not as an empty text; only customer 22, in Manaus, has a
    // tax domicile.
    for (const E& e : entidades)
        db.execute(entidade, {{"id", db::Value(e.id)}, {"n", db::Value(e.nome)}, {"doc", db::Value(e.doc)},
                              {"uf", db::Value(e.uf)}, {"ibge", db::Value(e.ibge)},
                              {"dom", e.dom ? db::Value(e.dom) : db::Value()}});

    dm::NotaWriter writer(db);
    // Nine days after 1 January is 10 January 2024, well inside the period, and every invoice
    // below uses this date.
    const base::DateTime dia = inicio.addDays(9);
    // Builds an exit from SP with a single item but does not write it, so the caller can still
    // change the invoice before grava.
    auto saida = [&](int empresa, std::int64_t entidade, const char* uf, std::int64_t numero, dm::Item i) {
        dm::Nota n = dm::notaSaida(empresa, "SP", entidade, uf, dia);
        n.numero = numero;
        n.itens.push_back(i);
        return n;
    };
    dm::Nota interna = saida(1, 20, "SP", 1001, item(5102, 1000));
    writer.grava(interna);
    // The twin's sale has the same CFOP as the one above: 1000 and 500.50 meet in one CFOP 5102
    // total of 1500.50. The overflow case in the tests counts on these two lines being added
    // together.
    dm::Nota gemea = saida(3, 20, "SP", 1002, item(5102, 500.5));
    writer.grava(gemea);
    dm::Nota rj = saida(1, 21, "RJ", 1003, item(6102, 2000));
    writer.grava(rj);
    dm::Nota manaus = saida(1, 22, "AM", 1004, item(6109, 3000, "40"));
    manaus.itens.back().motivoDesoneracao = "7";
    writer.grava(manaus);
    dm::Nota transporte = saida(1, 20, "SP", 1005, item(5352, 400));
    // The id that grava returns is kept because the CT-e row points to the exit's sequence number,
    // which sequencialSaida looks up from it.
    const std::int64_t idTransporte = writer.grava(transporte);
    db.execute("INSERT INTO KELVO_FIS.CTE (ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, :s)",
               {{"s", db::Value(sequencialSaida(db, idTransporte))}});
    dm::Nota energia = saida(1, 20, "SP", 1006, item(5251, 250));
    writer.grava(energia);
    dm::Nota exportacao = saida(1, 21, "RJ", 1007, item(7101, 5000, "41"));
    // Customer 21 is registered in RJ, so the state of the other party is replaced by EX on the
    // invoice itself before it is written.
    exportacao.ufParticipante = "EX";
    const std::int64_t idExportacao = writer.grava(exportacao);
    // The export is reached through a chain: container 1 joins invoice 1, which hangs from sales
    // order 1, to order 1, which holds the exit's sequence number. Without any one of these rows
    // the declaration number could not be traced to exit 1007.
    db.execute("INSERT INTO KELVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 1)");
    db.execute("INSERT INTO KELVO_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_DECLARACAO_EXP, DATA_BL) "
               "VALUES (1, 1, '24/0012345-6', :d)",
               {{"d", db::Value(dia)}});
    db.execute("INSERT INTO KELVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 'F', :s)",
               {{"s", db::Value(sequencialSaida(db, idExportacao))}});
    db.execute("INSERT INTO KELVO_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1, 1, 'A')");

    dm::Nota compra = dm::notaEntrada(1, "SP", 21, "RJ", dia);
    compra.numero = 2001;
    compra.itens.push_back(item(2102, 800));
    writer.grava(compra);
    db.execute("INSERT INTO KELVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CEP) VALUES (1, '13015000')");
    dm::Nota produtor = dm::notaEntrada(1, "SP", 23, "SP", dia);
    produtor.numero = 2002;
    produtor.origem = "FE";
    produtor.itens.push_back(item(1102, 1500, "41"));
    const std::int64_t idProdutor = writer.grava(produtor);
    // The property is tied to the producer's entry by an update after grava, because the id of the
    // invoice is known only then.
    db.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET ID_PROPRIEDADE_RURAL = 1 WHERE ID_NOTA_FISCAL = :id",
               {{"id", db::Value(idProdutor)}});

    // The assessments: own (100, closed) and substitution (101) of the period.
    const char* apuracao = "INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, "
                           "DATA_FINAL, SALDO_CREDOR_PERIODO_ANTERIOR, DATA_FECHAMENTO) VALUES (:id, 1, :t, :i, :f, :s, :fech)";
    // Closed five days after 31 January, on 5 February 2024, which is the day relogio() reads.
    // Assessment 101 gets NULL as its closing date and so stays open.
    db.execute(apuracao, {{"id", db::Value(100)}, {"t", db::Value("P")}, {"i", db::Value(inicio)}, {"f", db::Value(fim)},
                          {"s", db::Value(300.45)}, {"fech", db::Value(fim.addDays(5))}});
    db.execute(apuracao, {{"id", db::Value(101)}, {"t", db::Value("S")}, {"i", db::Value(inicio)}, {"f", db::Value(fim)},
                          {"s", db::Value(77.0)}, {"fech", db::Value()}});
    const char* historico = "INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, "
                            "DESCRICAO_FUNDAMENTACAO_LEGAL, CODIGO_SUBITEM, TIPO, ESTORNO, EFD_GIA, DIEF) "
                            "VALUES (:id, :d, :f, :s, 'C', 0, 1, :dief)";
    db.execute(historico, {{"id", db::Value(1)}, {"d", db::Value("Ressarcimento ST")}, {"f", db::Value("Art. 269")},
                           {"s", db::Value(2.18)}, {"dief", db::Value(0)}});
    db.execute(historico, {{"id", db::Value(2)}, {"d", db::Value("Outros créditos - crédito de ativo")},
                           {"f", db::Value("Art. 61 do RICMS/SP")}, {"s", db::Value(7.99)}, {"dief", db::Value(0)}});
    // This code differs from the two above by its DIEF flag of 1. Entry 4 uses it with the amount
    // 9, so a run that ignored the flag would carry an extra 9.00.
    db.execute(historico, {{"id", db::Value(3)}, {"d", db::Value("Só da DIEF")}, {"f", db::Value("-")},
                           {"s", db::Value(7.05)}, {"dief", db::Value(1)}});
    const char* lancamento = "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                             "ID_HISTORICO_ICMS, VALOR) VALUES (:id, :a, :h, :v)";
    // Entry 1 equals the sum of its three reimbursement rows below: 50 + 60.50 + 39.75 = 150.25.
    // Without the Q28 row they come to 110.50. Entry 2 puts the same sub-item on assessment 101,
    // with a single row of 80.
    const struct {
        int id, apuracao, historico;
        double valor;
    } itens[] = {{1, 100, 1, 150.25}, {2, 101, 1, 80}, {3, 100, 2, 42.1}, {4, 100, 3, 9}};
    for (const auto& i : itens)
        db.execute(lancamento, {{"id", db::Value(i.id)}, {"a", db::Value(i.apuracao)}, {"h", db::Value(i.historico)},
                                {"v", db::Value(i.valor)}});
    const char* ressarcimento = "INSERT INTO KELVO_FIS.RESSARCIMENTO (ID_RESSARCIMENTO, ID_APURACAO_ICMS_ITEM, "
                                "TIPO_TABELA, IE, NOTA_FISCAL, VALOR, CODIGO_AUTORIZACAO) VALUES (:id, :i, :t, :ie, :nf, :v, :a)";
    const struct {
        int id, item;
        const char* tabela;
        const char* ie;
        const char* nf;
        double valor;
        const char* autorizacao;
    } linhas[] = {
        {1, 1, "Q25", "110042490.114", "1001", 50, nullptr},
        {2, 1, "Q26", "645.123.456", "1003", 60.5, nullptr},
        {3, 1, "Q28", nullptr, nullptr, 39.75, "987654"}, // not counted by 2.18: left out
        {4, 2, "Q26", "645.123.456", "1004", 80, nullptr},
    };
    // The Q28 row has no registration or invoice number, and the others have no authorization
    // code; each null pointer is bound as NULL.
    for (const auto& l : linhas)
        db.execute(ressarcimento, {{"id", db::Value(l.id)}, {"i", db::Value(l.item)}, {"t", db::Value(l.tabela)},
                                   {"ie", l.ie ? db::Value(l.ie) : db::Value()}, {"nf", l.nf ? db::Value(l.nf) : db::Value()},
                                   {"v", db::Value(l.valor)}, {"a", l.autorizacao ? db::Value(l.autorizacao) : db::Value()}});
    return m;
}

} // namespace giatest
