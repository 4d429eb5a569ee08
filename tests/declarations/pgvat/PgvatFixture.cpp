/*
 * Builds the small month that the PGVAT tests share and returns the inputs that the generation
 * takes. Rows go in from the general to the particular: companies and settings, participants, the
 * closed assessment, then its adjustments and its notes. The month without notes leaves after the
 * assessment, so both variants share everything before it. Values are picked so that cutting and
 * rounding differ, and registrations so that the note's and the participant's own can be valid or
 * not independently. The golden file and the line count expected by the tests rest on these exact
 * rows.
 */
#include "PgvatFixture.h"

#include "database/demo/DemoParticipantes.h"
#include "database/demo/NotaBuilder.h"

#include "base/DateTime.h"

namespace pgvattest {

namespace dm = database::demo;

namespace {

// The product is set apart from the initialiser; callers pass an empty text when the line has no
// product code.
dm::Item item(int cfop, double quantidade, double valor, const char* produto)
{
    dm::Item i{.quantidade = quantidade, .valorUnitario = valor, .cfop = cfop};
    i.codigoProduto = produto;
    return i;
}

// A registration of the state that the rules refuse: a valid one with its last digit changed.
std::string invalida(const std::string& uf, const std::string& inicio)
{
    // The changed digit stays a digit and the length stays the same: a final 4 becomes 5, and 9
    // wraps to 0. Only the check of the digits can then refuse the registration.
    std::string ie = dm::inscricaoValida(uf, inicio);
    ie.back() = ie.back() == '9' ? '0' : static_cast<char>(ie.back() + 1);
    return ie;
}

} // namespace

declaracoes::pgvat::Entradas montaMes(db::Connection& db, const std::string& arquivo, bool comNotas)
{
    const base::DateTime inicio = base::DateTime::fromParts(2024, 1, 1);
    const base::DateTime fim = base::DateTime::fromParts(2024, 1, 31);
    const std::string ieEmpresa = dm::inscricaoValida("SP", "110042490110");
    // The CNPJ is fixed in the statement and the registration is bound from one variable, which
    // makes companies 1 and 3 twins differing in code and name.
    const char* empresa =
        "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, UF, CEP) "
        "VALUES (:c, :r, '12345678000195', :ie, 'J', 'SP', '01001000')";
    db.execute(empresa, {{"c", db::Value(1)}, {"r", db::Value("Kelvo Alimentos Paulista Ltda")}, {"ie", db::Value(ieEmpresa)}});
    db.execute(empresa, {{"c", db::Value(3)}, {"r", db::Value("Kelvo Alimentos Paulista Ltda - Depósito")}, {"ie", db::Value(ieEmpresa)}});
    db.execute("INSERT INTO KELVO.CONFIG_KELVO (VALIDAR_INSCRICAO_ESTADUAL) VALUES (1)");

    const char* entidade = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, TIPO_ENTIDADE, UF, "
                           "CEP, CODIGO_MUNICIPIO, ENDERECO, NUMERO, BAIRRO, FONE) VALUES (:id, :n, :doc, :ie, :t, :uf, "
                           ":cep, :mun, :end, :num, :bairro, :fone)";
    // The registration is a std::string because it is computed at run time, while the other texts
    // are literals. A municipio of 0 stands for none.
    struct E {
        int id;
        const char* nome;
        const char* doc;
        std::string ie;
        const char* tipo;
        const char* uf;
        const char* cep;
        int municipio;
    } entidades[] = {
        {20, "  Mercado Paulista Ltda ", "11222333000181", dm::inscricaoValida("SP", "110300400500"), "J", "SP", "01001000", 3550308},
        {21, "Atacado Carioca Ltda", "22333444000190", dm::inscricaoValida("RJ", "81265000"), "J", "RJ", "20010000", 3304557},
        {22, "Distribuidora Mineira Ltda", "33444555000100", invalida("MG", "0019000000000"), "J", "MG", "30110000", 3106200},
        {23, "Importadora do Porto", "", "", "J", "EX", "", 0},
        {24, "Sebastião Produtor Rural", "287.156.430-40", "ISENTO", "F", "SP", "13010000", 3509502},
        {25, "Comércio Pernambucano Ltda", "44555666000110", dm::inscricaoValida("PE", "032141800"), "J", "PE", "50010000", 2611606},
    };
    // A zero municipio is bound as NULL, as for the participant abroad. Names and numbers with
    // outer spaces, and a CPF with punctuation, go in as they are, so the generation meets untidy
    // data.
    for (const E& e : entidades)
        db.execute(entidade, {{"id", db::Value(e.id)}, {"n", db::Value(e.nome)}, {"doc", db::Value(e.doc)},
                              {"ie", db::Value(e.ie)}, {"t", db::Value(e.tipo)}, {"uf", db::Value(e.uf)},
                              {"cep", db::Value(e.cep)}, {"mun", e.municipio ? db::Value(e.municipio) : db::Value()},
                              {"end", db::Value("Rua das Flores, 10")}, {"num", db::Value("  10 ")},
                              {"bairro", db::Value("Centro")}, {"fone", db::Value("1133334444")}});

    // The closing date is 5 February 2024, five days after the period's end; its being filled is
    // what makes the assessment closed.
    db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
               "DATA_FECHAMENTO) VALUES (100, 1, 'P', :i, :f, :fech)",
               {{"i", db::Value(inicio)}, {"f", db::Value(fim)}, {"fech", db::Value(fim.addDays(5))}});
    if (!comNotas)
        return {1, 100, inicio, fim, 1, arquivo};

    const char* historico = "INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, DESCRICAO_FUNDAMENTACAO_LEGAL, "
                            "TIPO, ESTORNO) VALUES (:id, :d, :l, :t, 0)";
    db.execute(historico, {{"id", db::Value(1)}, {"d", db::Value("Outros débitos")}, {"l", db::Value("RICMS/SP, art. 1")},
                           {"t", db::Value("D")}});
    db.execute(historico, {{"id", db::Value(2)}, {"d", db::Value("Crédito outorgado")},
                           {"l", db::Value("RICMS/SP, Anexo III, art. 41")}, {"t", db::Value("C")}});
    const char* lancamento = "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                             "ID_HISTORICO_ICMS, VALOR) VALUES (:id, 100, :h, :v)";
    db.execute(lancamento, {{"id", db::Value(1)}, {"h", db::Value(1)}, {"v", db::Value(35.0)}});
    // Three decimals tell cutting from rounding: 360.459 cut is 360,45 and rounded is 360,46.
    db.execute(lancamento, {{"id", db::Value(2)}, {"h", db::Value(2)}, {"v", db::Value(360.459)}});

    dm::NotaWriter writer(db);
    // The base day is 10 January; the notes below fall between it and 15 January, inside the
    // assessment's period.
    const base::DateTime dia = inicio.addDays(9);
    std::int64_t numero = 1000;
    // Takes the note by value, so numbering it leaves the caller's copy alone. A note without a
    // number gets the next one, starting at 1001. The refusal test in PgvatTest.cpp changes number
    // 1001, so the order of these calls is part of the fixture.
    const auto grava = [&](dm::Nota n) {
        if (n.numero == 0)
            n.numero = ++numero;
        return writer.grava(n);
    };
    dm::Nota venda = dm::notaSaida(1, "SP", 20, "SP", dia);
    // 3 x 33.333 is 99.999, which is 99,99 when cut and 100,00 when rounded.
    venda.itens.push_back(item(5102, 3, 33.333, "P100"));
    dm::Item comFrete = item(5102, 2.5, 10, "M200");
    // The goods are worth 2.5 x 10 = 25 and the freight adds 7.5, so this line's total with
    // freight is 32.5.
    comFrete.acessorios.frete = 7.5;
    venda.itens.push_back(comFrete);
    grava(venda);
    // Issued by the twin company, so company 1's file has to deal with a note whose company code
    // is not 1 but whose CNPJ is the same.
    dm::Nota outra = dm::notaSaida(3, "SP", 20, "SP", dia.addDays(2));
    outra.itens.push_back(item(5102, 1, 500.5, "P100"));
    grava(outra);
    dm::Nota carioca = dm::notaSaida(1, "SP", 21, "RJ", dia.addDays(1));
    // Only the note's registration is wrong here; the participant's own is valid, and that keeps
    // customer 21 off the list of doubtful ones.
    carioca.inscricaoDest = invalida("RJ", "81265000");
    carioca.itens.push_back(item(6102, 10, 200, "P100"));
    grava(carioca);
    dm::Nota exportacao = dm::notaSaida(1, "SP", 23, "EX", dia);
    dm::Item exporta = item(7101, 100, 50, "P300");
    // Set before push_back, because the note stores a copy of the item.
    exporta.cst = "41";
    exportacao.itens.push_back(exporta);
    grava(exportacao);
    dm::Nota denegada = dm::notaSaida(1, "SP", 20, "SP", dia);
    denegada.situacao = "G";
    denegada.itens.push_back(item(5102, 1, 99, "P100"));
    grava(denegada);
    dm::Nota cancelada = dm::notaSaida(1, "SP", 20, "SP", dia);
    // The large amount of 9999 would visibly change any total that took this note in.
    cancelada.situacao = "C";
    cancelada.itens.push_back(item(5102, 1, 9999, "P100"));
    grava(cancelada);

    dm::Nota compra = dm::notaEntrada(1, "SP", 22, "MG", dia);
    // Built from another beginning than the supplier's own registration, and invalid as well. With
    // both refused, supplier 22 is the one participant the tests expect to be listed.
    compra.inscricaoDest = invalida("MG", "0019000000001");
    compra.itens.push_back(item(2102, 4, 125.25, ""));
    // back() is the line just added, so the material code must be set before the next push_back.
    compra.itens.back().codigoMaterial = 700;
    // A line with neither quantity nor value, which exercises the zero case beside a normal line.
    compra.itens.push_back(item(2102, 0, 0, "P100"));
    grava(compra);
    dm::Nota frete = dm::notaEntrada(1, "SP", 22, "MG", dia.addDays(3));
    frete.modelo = "57";
    frete.itens.push_back(item(2356, 1, 80, ""));
    frete.itens.back().descricao = "Frete";
    grava(frete);
    dm::Nota produtor = dm::notaEntrada(1, "SP", 24, "SP", dia.addDays(4));
    produtor.origem = "FE";
    produtor.itens.push_back(item(1102, 1000, 2.5, "P400"));
    grava(produtor);
    dm::Nota pernambuco = dm::notaEntrada(1, "SP", 25, "PE", dia.addDays(5));
    // Valid, yet different from the participant's own registration: a difference alone must not
    // make participant 25 doubtful.
    pernambuco.inscricaoDest = dm::inscricaoValida("PE", "032141900");
    // 2 x 45.678 is 91.356, again a total where cutting (91,35) and rounding (91,36) part.
    pernambuco.itens.push_back(item(2102, 2, 45.678, "P100"));
    grava(pernambuco);
    return {1, 100, inicio, fim, 1, arquivo};
}

} // namespace pgvattest
