/*
 * Fills a test database with one company month and hands back the inputs that select it. Master
 * rows go in first: companies, postcode, states, fiscal-year configuration, parameters and
 * participants. A single writer then stores the notes, one item each, exits before entries, and
 * plain inserts add the assessment with its entries. The assessment's figures are literals, not
 * computed from the notes, so changing a note leaves them as they are. Ids are fixed throughout,
 * so the month is meant to be built once per database.
 */
#include "DmaFixture.h"

#include "database/demo/NotaBuilder.h"

#include "base/DateTime.h"

namespace dmatest {

namespace dm = database::demo;

namespace {

// An item of one unit at `valor`.
dm::Item item(int cfop, double valor, const char* cst = "00")
{
    // With a quantity of 1 the unit value is also the item's value, so the amounts in the calls
    // below can be added up directly.
    return dm::Item{.quantidade = 1, .valorUnitario = valor, .cfop = cfop, .cst = cst};
}

} // namespace

// With `comSaidas` false the exit notes are left out, while the entries, the assessment and the
// returned inputs stay the same. The assessment then still carries its exit tax of 605.09.
declaracoes::dma::Entradas montaMes(db::Connection& db, const std::string& arquivo, bool comSaidas)
{
    const base::DateTime inicio = base::DateTime::fromParts(2024, 1, 1);
    const base::DateTime fim = base::DateTime::fromParts(2024, 1, 31);
    const char* empresa =
        "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, UF, CEP) "
        "VALUES (:c, :r, '12345678000195', '12.345.678', 'J', 'BA', '40020000')";
    db.execute(empresa, {{"c", db::Value(1)}, {"r", db::Value("Kelvo Alimentos da Bahia Ltda")}});
    db.execute(empresa, {{"c", db::Value(3)}, {"r", db::Value("Kelvo Alimentos da Bahia Ltda - Depósito")}});
    db.execute("INSERT INTO KELVO_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('40020000', 10)");
    // An UPDATE that matches no row changes nothing, so city 10 must already be in the database
    // before this runs.
    db.execute("UPDATE KELVO_FIN.CIDADE SET CODIGO_GIA = '2927' WHERE ID_CIDADE = 10");
    // Only the first pair spells its type; the list takes its element type from it. `:u` is bound
    // once and fills both UF and NOME.
    for (const auto& [uf, regiao] : {std::pair{"BA", "NE"}, {"SP", "SE"}, {"EX", "DE"}})
        db.execute("INSERT INTO KELVO_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES (:u, :u, :r)",
                   {{"u", db::Value(uf)}, {"r", db::Value(regiao)}});
    db.execute("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, DATA_INICIO, "
               "DATA_FINAL, CONTADOR_NOME, CONTADOR_CPF, CONTADOR_CRC, CEP_ESCRITORIO_CONTABIL, END_ESCRITORIO_CONTABIL, "
               "NUM_ESCRITORIO_CONTABIL, BAIRRO_ESCRITORIO_CONTABIL, FONE_ESCRITORIO_CONTABIL) VALUES (1, 1, :i, :f, "
               "'Maria das Graças Contadora', '123.456.789-09', 'BA12345', '40020000', 'Avenida Sete de Setembro', "
               "'1234', 'Centro Histórico de Salvador', '(71) 3333-4444')",
               {{"i", db::Value(inicio)}, {"f", db::Value(base::DateTime::fromParts(2024, 12, 1))}});
    db.execute("INSERT INTO KELVO_PEC.PARAMETROS (CODIGO_EMPRESA, IMPRIME_IMPOSTO_LIVROS) VALUES (1, 0)");

    const char* entidade = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) "
                           "VALUES (:id, :n, :doc, 'J', :uf)";
    struct E {
        int id;
        const char* nome;
        const char* doc;
        const char* uf;
    } entidades[] = {
        {20, "Mercado Baiano Ltda", "11222333000181", "BA"},
        {21, "Atacado Paulista Ltda", "22333444000190", "SP"},
        {22, "Importadora do Porto", "", "EX"},
        {23, "Fazenda Recôncavo", "44555666000110", "BA"},
        {24, "Fornecedor sem estado", "55666777000120", nullptr},
    };
    // Participant 24 has a null `uf`, which must not be read as text, so a default `db::Value` is
    // bound in its place.
    for (const E& e : entidades)
        db.execute(entidade, {{"id", db::Value(e.id)}, {"n", db::Value(e.nome)}, {"doc", db::Value(e.doc)},
                              {"uf", e.uf ? db::Value(e.uf) : db::Value()}});

    dm::NotaWriter writer(db);
    const base::DateTime dia = inicio.addDays(9);
    std::int64_t numero = 1000;
    // Numbers rise before use, so the first note is 1001. With exits the entries run from 1009 to
    // 1015, without them from 1001 to 1007. The note comes in by value, so the caller's object
    // gains neither number nor item.
    const auto grava = [&](dm::Nota n, dm::Item i) {
        n.numero = ++numero;
        n.itens.push_back(i);
        return writer.grava(n);
    };
    if (comSaidas) {
        grava(dm::notaSaida(1, "BA", 20, "BA", dia), item(5102, 1000));
        grava(dm::notaSaida(3, "BA", 20, "BA", dia), item(5102, 500.5));
        grava(dm::notaSaida(1, "BA", 21, "SP", dia), item(6102, 2000));
        grava(dm::notaSaida(1, "BA", 22, "EX", dia), item(7101, 5000, "41"));
        grava(dm::notaSaida(1, "BA", 20, "BA", dia), item(5949, 120, "90"));
        grava(dm::notaSaida(1, "BA", 22, "EX", dia), item(7949, 80, "41"));
        dm::Item st = item(5401, 400, "10");
        st.mva = 40;
        grava(dm::notaSaida(1, "BA", 20, "BA", dia), st);
        // Its 9999 is larger than any other amount here, so a total that wrongly counted this note
        // would be far off.
        dm::Nota cancelada = dm::notaSaida(1, "BA", 20, "BA", dia);
        cancelada.situacao = "C";
        grava(cancelada, item(5102, 9999));
    }
    grava(dm::notaEntrada(1, "BA", 20, "BA", dia), item(1102, 800));
    grava(dm::notaEntrada(1, "BA", 21, "SP", dia), item(2551, 3000));
    grava(dm::notaEntrada(3, "BA", 21, "SP", dia), item(2556, 150.25));
    grava(dm::notaEntrada(1, "BA", 22, "EX", dia), item(3949, 700, "41"));
    grava(dm::notaEntrada(1, "BA", 24, "", dia), item(1949, 60, "90"));
    dm::Item st = item(1403, 250, "10");
    st.mva = 30;
    grava(dm::notaEntrada(3, "BA", 20, "BA", dia), st);
    // Issued in December, booked in January: the month of its book date.
    dm::Nota produtor = dm::notaEntrada(1, "BA", 23, "BA", fim.addDays(-40));
    produtor.entrada = dia;
    produtor.origem = "FE";
    grava(produtor, item(1102, 1500, "41"));

    // The totals tie in with the entries inserted below: 605.09 + 35.00 = 640.09 of debits, 493.50
    // + 360.45 = 853.95 of credits, and 853.95 - 640.09 = 213.86 carried forward. Change one
    // figure and the others must follow.
    db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
               "VALOR_SAIDA, VALOR_ENTRADA, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_CREDOR_PERIODO_ANTERIOR, DEDUCAO, "
               "IMPOSTO_RECOLHER, TOTAL_DEBITO, TOTAL_CREDITO, SALDO_DEVEDOR, SALDO_CREDOR_TRANSPORTAR, DATA_FECHAMENTO) "
               "VALUES (100, 1, 'P', :i, :f, 605.09, 493.5, 10, 5, 300.45, 0, 0, 640.09, 853.95, 0, 213.86, :fech)",
               {{"i", db::Value(inicio)}, {"f", db::Value(fim)}, {"fech", db::Value(fim.addDays(5))}});
    const char* historico = "INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO) "
                            "VALUES (:id, :d, :t, :e)";
    db.execute(historico, {{"id", db::Value(1)}, {"d", db::Value("Outros débitos")}, {"t", db::Value("D")}, {"e", db::Value(0)}});
    db.execute(historico, {{"id", db::Value(2)}, {"d", db::Value("Outros créditos")}, {"t", db::Value("C")}, {"e", db::Value(0)}});
    db.execute(historico, {{"id", db::Value(3)}, {"d", db::Value("Estorno de crédito")}, {"t", db::Value("D")}, {"e", db::Value(1)}});
    const char* lancamento = "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                             "ID_HISTORICO_ICMS, VALOR) VALUES (:id, 100, :h, :v)";
    db.execute(lancamento, {{"id", db::Value(1)}, {"h", db::Value(1)}, {"v", db::Value(35.0)}});
    db.execute(lancamento, {{"id", db::Value(2)}, {"h", db::Value(2)}, {"v", db::Value(360.45)}});
    // The same 10.00 stands in ESTORNO_CREDITO of the assessment above.
    db.execute(lancamento, {{"id", db::Value(3)}, {"h", db::Value(3)}, {"v", db::Value(10.0)}});

    declaracoes::dma::Entradas e;
    e.empresa = 1;
    e.apuracao = 100;
    e.ano = 2024;
    e.mes = 1;
    e.arquivo = arquivo;
    return e;
}

} // namespace dmatest
