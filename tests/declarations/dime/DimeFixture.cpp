/*
 * Fills a database with one month, January 2024, of two establishments in Santa Catarina, and
 * returns the inputs that select it. The rows go in by dependency: companies, places and
 * categories, then the parties, then the documents that name them, and last the assessment with
 * its entries. The documents pass through a writer and are afterwards completed by direct
 * statements, which therefore have to follow it. The assessment's amounts are typed in and not
 * computed from the documents, so a change to a document does not move them. A second function
 * fills the declaration's tables in memory and needs no database.
 */
#include "DimeFixture.h"

#include "database/demo/NotaBuilder.h"

#include "base/DateTime.h"
#include "base/Money.h"

namespace dimetest {

namespace dm = database::demo;

namespace {

// The quantity is 1, so valor is at once the unit price and the total of the item.
dm::Item item(int cfop, double valor, const char* cst = "00")
{
    return dm::Item{.quantidade = 1, .valorUnitario = valor, .cfop = cfop, .cst = cst};
}

} // namespace

// With comNotas false only the documents and their tax lines are left out; the companies, the
// parties and the closed assessment are still written, so the returned inputs are valid either
// way.
declaracoes::dime::Entradas montaMes(db::Connection& db, const std::string& arquivo, bool comNotas)
{
    const base::DateTime inicio = base::DateTime::fromParts(2024, 1, 1);
    const base::DateTime fim = base::DateTime::fromParts(2024, 1, 31);
    // Both companies are inserted with the same CNPJ and state registration; only the code and the
    // name differ, 1 and 3.
    const char* empresa =
        "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, UF, CEP) "
        "VALUES (:c, :r, '12345678000195', '25.123.456-7', 'J', 'SC', '88010000')";
    db.execute(empresa, {{"c", db::Value(1)}, {"r", db::Value("Kelvo Alimentos de Santa Catarina Ltda")}});
    db.execute(empresa, {{"c", db::Value(3)}, {"r", db::Value("Kelvo Alimentos de Santa Catarina - Depósito")}});
    db.execute("INSERT INTO KELVO_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
               "VALUES (40, 40, 'Florianópolis', 'SC', 4205407)");
    db.execute("INSERT INTO KELVO_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('88010000', 40)");
    db.execute("INSERT INTO KELVO_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('80010000', 8)");
    // The state's code is bound to both columns, since :u appears twice in the statement.
    for (const char* uf : {"SC", "SP", "PR", "EX"})
        db.execute("INSERT INTO KELVO_MAT.ESTADO (UF, NOME) VALUES (:u, :u)", {{"u", db::Value(uf)}});
    // The fiscal year starts at 1 + 14 = 15 January and ends on 1 December, so neither end agrees
    // with the first or last day of the assessed month. A lookup that asks for an exact match of
    // the dates would not find it.
    db.execute("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, DATA_INICIO, "
               "DATA_FINAL, CONTADOR_NOME, CONTADOR_CPF) VALUES (1, 1, :i, :f, 'Joana Catarinense Contadora', "
               "'987.654.321-00')",
               {{"i", db::Value(inicio.addDays(14))}, {"f", db::Value(base::DateTime::fromParts(2024, 12, 1))}});
    db.execute("INSERT INTO KELVO_PEC.PARAMETROS (CODIGO_EMPRESA, IMPRIME_IMPOSTO_LIVROS) VALUES (1, 0)");
    // Categories: sales that go to the books and to Sintegra's 54 per item, and complements.
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_54, "
               "TIPO_REGISTRO_54, LIVRO_FISCAL) VALUES (1, 'Venda', 1, 'I', 1)");
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_54, "
               "TIPO_REGISTRO_54, LIVRO_FISCAL) VALUES (2, 'Complemento', 1, 'C', 1)");
    db.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, LIVRO_FISCAL) "
               "VALUES (1, 'Compra', 1)");

    const char* entidade = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF, RG_INSCRICAO) "
                           "VALUES (:id, :n, :doc, :t, :uf, :ie)";
    // The parties differ in what the declaration may have to tell apart: company or person, inside
    // or outside the state, and a registration that is a number, the word ISENTO or missing
    // (nullptr, stored as NULL).
    struct E {
        int id;
        const char* nome;
        const char* doc;
        const char* tipo;
        const char* uf;
        const char* ie;
    } entidades[] = {
        {20, "Mercado Catarinense Ltda", "11222333000181", "J", "SC", "254000001"},
        {21, "Atacado Paulista Ltda", "22333444000190", "J", "SP", "110042490114"},
        {22, "José da Silva", "12345678909", "F", "SC", nullptr},
        {23, "Sítio Isento", "33444555000160", "J", "SC", "ISENTO"},
        {24, "Cooperativa Agrícola", "44555666000110", "J", "SC", "254000002"},
        {25, "Produtor Rural Catarinense", "98765432100", "F", "SC", nullptr},
    };
    for (const E& e : entidades)
        db.execute(entidade, {{"id", db::Value(e.id)}, {"n", db::Value(e.nome)}, {"doc", db::Value(e.doc)},
                              {"t", db::Value(e.tipo)}, {"uf", db::Value(e.uf)},
                              {"ie", e.ie ? db::Value(e.ie) : db::Value()}});
    // The property is in PR although the cooperative that sells through it is in SC, so the two
    // states of that document differ.
    db.execute("INSERT INTO KELVO_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, UF) VALUES (7, 'Fazenda', 'PR')");

    if (comNotas) {
        dm::NotaWriter writer(db);
        // 10 January, the issue date of all the documents but the producer's.
        const base::DateTime dia = inicio.addDays(9);
        std::int64_t numero = 1000;
        // Takes the document and the item by value, so the caller's objects stay as they were. It
        // numbers the document, adds its single item, writes it and returns the id, which the
        // complement needs for its tax lines.
        const auto grava = [&](dm::Nota n, dm::Item i) {
            // Incremented before use: the first document is 1001.
            n.numero = ++numero;
            // Category 0 is replaced by 1, which is the sale for exits and the purchase for
            // entries; a category set by the caller, such as the complement's 2, is kept.
            if (n.categoria == 0)
                n.categoria = 1;
            n.itens.push_back(i);
            // The row updated below is looked up by this id, so the document has to be written
            // first.
            const std::int64_t id = writer.grava(n);
            // The module's entry row as the entry keying fills it: company, state, book date.
            if (!n.saida)
                db.execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = :e, SITUACAO = 'A', UF = :uf, DATA_LIVRO = :d "
                           "WHERE ID_NOTA_FISCAL = :id",
                           {{"e", db::Value(n.empresa)}, {"uf", db::Value(n.ufParticipante)},
                            {"d", db::Value(n.entrada)}, {"id", db::Value(id)}});
            return id;
        };
        grava(dm::notaSaida(1, "SC", 20, "SC", dia), item(5102, 1000));
        // The one sale of establishment 3, with cents, so that totals with and without it cannot
        // be confused.
        grava(dm::notaSaida(3, "SC", 20, "SC", dia), item(5102, 500.5));
        grava(dm::notaSaida(1, "SC", 22, "SC", dia), item(5102, 300));
        grava(dm::notaSaida(1, "SC", 23, "SC", dia), item(5102, 200));
        grava(dm::notaSaida(1, "SC", 21, "SP", dia), item(6102, 2000));
        // A sale with substitution: its own CFOP and CST, and the margin has to be set on the item
        // before it is handed to grava, which copies it.
        dm::Item st = item(5401, 400, "10");
        st.mva = 40;
        grava(dm::notaSaida(1, "SC", 20, "SC", dia), st);
        // A complement has its taxes typed in: base 100 with 17 of tax type 1 and 5 of type 2,
        // both tied to the document by the id that grava returned.
        dm::Nota complemento = dm::notaSaida(1, "SC", 20, "SC", dia);
        complemento.categoria = 2;
        const std::int64_t idComplemento = grava(complemento, item(5102, 100));
        const char* tributo = "INSERT INTO KELVO_FIS.TRIBUTACAO_SAIDA (ID_TRIBUTACAO_SAIDA, ID_NOTA_FISCAL, TIPO_TRIBUTO, "
                              "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, VALOR) VALUES (:id, :n, :t, :c, :b, :v)";
        db.execute(tributo, {{"id", db::Value(1)}, {"n", db::Value(idComplemento)}, {"t", db::Value(1)},
                             {"c", db::Value(1)}, {"b", db::Value(100.0)}, {"v", db::Value(17.0)}});
        db.execute(tributo, {{"id", db::Value(2)}, {"n", db::Value(idComplemento)}, {"t", db::Value(2)},
                             {"c", db::Value(1)}, {"b", db::Value(100.0)}, {"v", db::Value(5.0)}});
        dm::Nota cooperativa = dm::notaSaida(1, "SC", 24, "SC", dia);
        cooperativa.propriedadeRural = 7;
        grava(cooperativa, item(5102, 800));
        // The cancelled sale has an amount far above the others, so a total that counted it would
        // be plainly wrong.
        dm::Nota cancelada = dm::notaSaida(1, "SC", 20, "SC", dia);
        cancelada.situacao = "C";
        grava(cancelada, item(5102, 9999));

        grava(dm::notaEntrada(1, "SC", 20, "SC", dia), item(1102, 700));
        // The one entry of establishment 3, bought in another state.
        grava(dm::notaEntrada(3, "SC", 21, "SP", dia), item(2102, 1200));
        // CFOP 1652 appears on this item alone, which is what lets the update below find it by
        // CFOP.
        dm::Item combustivel = item(1652, 300, "10");
        combustivel.mva = 30;
        grava(dm::notaEntrada(1, "SC", 21, "SP", dia), combustivel);
        // Issued in December, booked in January: quadros 01 and 51 by its book date, 49 by its issue.
        dm::Nota produtor = dm::notaEntrada(1, "SC", 25, "SC", fim.addDays(-40));
        // The issue date is 31 January less 40 days, 22 December 2023. The entry date has to be
        // set before grava, which copies it into the book date.
        produtor.entrada = dia;
        produtor.origem = "FE";
        grava(produtor, item(1102, 1500, "41"));
        // The substitution charged on the fuel and on the goods from São Paulo (quadro 49's split).
        db.execute("UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_ST = 18.9 WHERE CFOP = 1652");
        // These updates need the items already written, and select by CFOP because each of the two
        // codes belongs to a single document. Another entry under 2102 would receive the 7.5 as
        // well.
        db.execute("UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_ST = 7.5 WHERE CFOP = 2102");
        // MIN attaches all four tax lines to the same entry, the one with the lowest sequence,
        // without knowing its number. Over an empty table MIN still returns a row, with NULL, so
        // this belongs inside the branch that writes the documents.
        const char* tributoEntrada =
            "INSERT INTO KELVO_MAT.TRIBUTACAO_ENTRADA (ID_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) SELECT :id, MIN(ne.SEQUENCIAL_NOTA_ENTRADA), :t, :c, :b, :v "
            "FROM KELVO_MAT.NOTA_ENTRADA ne";
        // ISSQN base taxed, IPI credited (and its twin line, counted once), ICMS of taxation 5.
        db.execute(tributoEntrada, {{"id", db::Value(1)}, {"t", db::Value(11)}, {"c", db::Value(1)}, {"b", db::Value(250.0)},
                                    {"v", db::Value(12.5)}});
        db.execute(tributoEntrada, {{"id", db::Value(2)}, {"t", db::Value(2)}, {"c", db::Value(1)}, {"b", db::Value(700.0)},
                                    {"v", db::Value(35.0)}});
        db.execute(tributoEntrada, {{"id", db::Value(3)}, {"t", db::Value(2)}, {"c", db::Value(1)}, {"b", db::Value(700.0)},
                                    {"v", db::Value(35.0)}});
        db.execute(tributoEntrada, {{"id", db::Value(4)}, {"t", db::Value(1)}, {"c", db::Value(5)}, {"b", db::Value(700.0)},
                                    {"v", db::Value(49.0)}});
    }

    // The net amount agrees with the totals, 945.10 - 570.75 = 374.35, and stands in both
    // IMPOSTO_RECOLHER and SALDO_DEVEDOR. The credit to carry forward is NULL and not zero. The
    // closing date is 31 January plus 5 days, 5 February, so the assessment counts as closed.
    db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
               "VALOR_SAIDA, VALOR_ENTRADA, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_CREDOR_PERIODO_ANTERIOR, DEDUCAO, "
               "IMPOSTO_RECOLHER, TOTAL_DEBITO, TOTAL_CREDITO, SALDO_DEVEDOR, SALDO_CREDOR_TRANSPORTAR, DATA_FECHAMENTO) "
               "VALUES (100, 1, 'P', :i, :f, 900.1, 450.3, 10, 5, 120.45, 0, 374.35, 945.1, 570.75, 374.35, NULL, :fech)",
               {{"i", db::Value(inicio)}, {"f", db::Value(fim)}, {"fech", db::Value(fim.addDays(5))}});
    // The substitution has its own balance for the state: 44.8 - 3.2 = 41.6 to pay and a zero, not
    // a NULL, to carry forward.
    db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ST (ID_APURACAO_ICMS_ST, ID_APURACAO_ICMS, UF, VALOR_SAIDA, "
               "SALDO_CREDOR_PERIODO_ANTERIOR, IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR) VALUES (1, 100, 'SC', 44.8, 3.2, 41.6, 0)");
    const char* historico = "INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO) "
                            "VALUES (:id, :d, :t, :e)";
    // One history for debits and one for credits, neither a reversal; the entries below reach
    // their side only through the history they name.
    db.execute(historico, {{"id", db::Value(1)}, {"d", db::Value("Outros débitos")}, {"t", db::Value("D")}, {"e", db::Value(0)}});
    db.execute(historico, {{"id", db::Value(2)}, {"d", db::Value("Outros créditos")}, {"t", db::Value("C")}, {"e", db::Value(0)}});
    const char* lancamento = "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                             "ID_HISTORICO_ICMS, VALOR) VALUES (:id, 100, :h, :v)";
    // 35.00 goes to the debits through history 1 and 20.00 to the credits through history 2. The
    // assessment's id is written into the statement, so it must change together with the 100
    // above.
    db.execute(lancamento, {{"id", db::Value(1)}, {"h", db::Value(1)}, {"v", db::Value(35.0)}});
    db.execute(lancamento, {{"id", db::Value(2)}, {"h", db::Value(2)}, {"v", db::Value(20.0)}});

    // The values repeat what was written above: company 1, assessment 100 and the month of inicio.
    // A change to one of those rows has to be made here too. No file is created; the path is only
    // passed on.
    declaracoes::dime::Entradas e;
    e.empresa = 1;
    e.apuracao = 100;
    e.ano = 2024;
    e.mes = 1;
    e.arquivo = arquivo;
    return e;
}

// Gives each of these tables two lines, so that a test sees more than one record and a sum that
// differs from its parts. The lines are filled by position, so the order of the values has to
// follow the members of each type.
declaracoes::dime::Quadros quadrosPreenchidos()
{
    using base::Money;
    declaracoes::dime::Quadros q;
    // The same amount as the tax to pay of the assessment that montaMes writes.
    q.quadro12.push_back({1, 1112, "10/02/2024", Money::fromText("374.35"), 1, 0});
    // The amount has three decimals, one more than cents can hold, and the last two values are
    // filled the other way round from the line above: 0 and then a number.
    q.quadro12.push_back({2, 1554, "10/02/2024", Money::fromText("41.605"), 0, 123456});
    q.quadro46.push_back({202400001, Money::fromText("50"), 1});
    q.quadro46.push_back({202400002, Money::fromText("25.5"), 2});
    q.quadro47.push_back({8105, Money::fromText("1200")});
    q.quadro47.push_back({8320, Money::fromText("300.25")});
    // anual selects the table by its number, and what is added to its result has to stay in q;
    // both calls with 80 therefore fill the same table.
    q.anual(80).push_back({10, Money::fromText("15000")});
    q.anual(80).push_back({20, Money::fromText("18000")});
    // The two lines have equal amounts, so here only the code tells them apart.
    q.anual(84).push_back({411, Money::fromText("6000")});
    q.anual(84).push_back({499, Money::fromText("6000")});
    return q;
}

} // namespace dimetest
