/*
 * Fills a test database with a company's January, and on request its February, and returns the
 * inputs a DIEF run takes. The January builder inserts the company, its partners, the notes and
 * the assessment, and only then reads the assessment and the initial configuration back through
 * the declaration's own functions, so they see the finished rows. The February builder calls the
 * January one first and adds to it, so only one of the two may run on a database. The keys are
 * fixed numbers, and tests refer to some of them directly.
 */
#include "DiefFixture.h"

#include "database/demo/NotaBuilder.h"

#include "base/DateTime.h"

namespace dieftest {

namespace dm = database::demo;

namespace {

// The quantity is fixed at 1, so `valor` is both the unit price and the amount of the item.
dm::Item item(int cfop, double valor, const char* cst = "00", double mva = 0)
{
    dm::Item i{.quantidade = 1, .valorUnitario = valor, .cfop = cfop, .cst = cst};
    i.mva = mva;
    return i;
}

// A closed assessment of company 7, with the same figures whatever the period. The closing date is
// five days after the end: 5 February 2024 for January.
void apuracao(db::Connection& db, int id, const base::DateTime& inicio, const base::DateTime& fim)
{
    // The tax due, 684.25, is the total debit of 1279.5 less the total credit of 595.25. The
    // totals already include the 35 and the 10 that montaMes enters as items, so changing either
    // means changing these literals too.
    db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
               "VALOR_SAIDA, VALOR_ENTRADA, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_CREDOR_PERIODO_ANTERIOR, DEDUCAO, "
               "IMPOSTO_RECOLHER, TOTAL_DEBITO, TOTAL_CREDITO, SALDO_DEVEDOR, SALDO_CREDOR_TRANSPORTAR, DATA_FECHAMENTO) "
               "VALUES (:id, 7, 'P', :i, :f, 1234.5, 480.25, 10, 5, 100, 20, 684.25, 1279.5, 595.25, 704.25, 0, :fech)",
               {{"id", db::Value(id)}, {"i", db::Value(inicio)}, {"f", db::Value(fim)}, {"fech", db::Value(fim.addDays(5))}});
}

} // namespace

// Needs a database without these keys, as every row is inserted under a fixed one. `arquivo` is
// only passed on in the result; nothing is written to it here.
declaracoes::dief::Entradas montaMes(db::Connection& db, const std::string& arquivo)
{
    const base::DateTime inicio = base::DateTime::fromParts(2024, 1, 1);
    const base::DateTime fim = base::DateTime::fromParts(2024, 1, 31);
    db.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, "
               "TIPO_PESSOA, UF, CEP, ENDERECO, BAIRRO, FONE, E_MAIL) VALUES (7, 'Kelvo Alimentos do Pará Ltda', "
               "'Kelvo Belém', '23456789000110', '15.123.456-7', 'J', 'PA', '66010000', 'Avenida Presidente Vargas, 800', "
               "'Campina', '(91) 3222-1100', 'fiscal.belem@kelvo.com.br')");
    // The company row holds only a postcode. Its city is reached through the CEP row below,
    // 66010000 to city 90, so the three postcode and city values must change together.
    db.execute("INSERT INTO KELVO_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_GIA, CODIGO_MUNICIPIO_IBGE) "
               "VALUES (90, 90, 'Belém', 'PA', '427', 1501402)");
    db.execute("INSERT INTO KELVO_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('66010000', 90)");
    // Covers the whole of 2024, so the same accountant applies to the January and the February
    // assessment.
    db.execute("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, DATA_INICIO, "
               "DATA_FINAL, CONTADOR_NOME, CONTADOR_CPF, CONTADOR_CRC, CONTADOR_EMAIL, CONTADOR_FONE, CONTADOR_UF) "
               "VALUES (1, 7, :i, :f, 'Raimunda Nonata Contadora', '123.456.789-09', 'PA12345', 'contabil@belem.com.br', "
               "'(91) 98888-7777', 'PA')",
               {{"i", db::Value(inicio)}, {"f", db::Value(base::DateTime::fromParts(2024, 12, 31))}});
    const char* entidade = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) "
                           "VALUES (:id, :n, :doc, :t, :uf)";
    struct E {
        int id;
        const char* nome;
        const char* doc;
        const char* tipo;
        const char* uf;
    } entidades[] = {
        {30, "Supermercado Ver-o-Peso Ltda", "34567890000121", "J", "PA"},
        {31, "Distribuidora Paulista Ltda", "45678901000132", "J", "SP"},
        {32, "Maria do Socorro Silva", "52998224725", "F", "PA"},
    };
    for (const E& e : entidades)
        db.execute(entidade, {{"id", db::Value(e.id)}, {"n", db::Value(e.nome)}, {"doc", db::Value(e.doc)},
                              {"t", db::Value(e.tipo)}, {"uf", db::Value(e.uf)}});
    const char* natureza = "INSERT INTO KELVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO_ST_DIEF) "
                           "VALUES (:c, :n, :st)";
    // The first element spells out std::pair so that the list has a type to deduce, and the others
    // convert to it. A CFOP without an ST code binds a default db::Value() in place of the text.
    for (const auto& [cfop, st] : {std::pair{1403, "1"}, {2403, "4"}, {5405, "1"}, {1102, ""}, {5102, ""}})
        db.execute(natureza, {{"c", db::Value(cfop)}, {"n", db::Value("CFOP " + std::to_string(cfop))},
                              {"st", *st ? db::Value(st) : db::Value()}});

    dm::NotaWriter writer(db);
    // Nine days after 1 January: all the notes are dated 10 January, inside the assessed period.
    const base::DateTime dia = inicio.addDays(9);
    std::int64_t numero = 2000;
    // Numbers the note, gives it its single item and writes it. The first note gets 2001 and the
    // cancelled one, written last, 2007. The note is taken by value, so the caller's copy keeps
    // its own number and items.
    const auto grava = [&](dm::Nota n, dm::Item i) {
        n.numero = ++numero;
        n.itens.push_back(i);
        return writer.grava(n);
    };
    grava(dm::notaEntrada(7, "PA", 30, "PA", dia), item(1102, 800));
    grava(dm::notaEntrada(7, "PA", 30, "PA", dia), item(1403, 300, "10", 30));
    // The ST purchase from another state: supplier 31 is in SP, hence a CFOP starting with 2,
    // where the purchases from PA have one starting with 1.
    grava(dm::notaEntrada(7, "PA", 31, "SP", dia), item(2403, 1500, "10", 40));
    grava(dm::notaSaida(7, "PA", 32, "PA", dia), item(5102, 250.5));
    grava(dm::notaSaida(7, "PA", 30, "PA", dia), item(5405, 600, "10", 30));
    grava(dm::notaSaida(7, "PA", 31, "SP", dia), item(6102, 2000));
    // Shares CFOP 5102 with the sale of 250.5. A run that counted it would be off by 9999 in that
    // CFOP, too much to go unnoticed.
    dm::Nota cancelada = dm::notaSaida(7, "PA", 30, "PA", dia);
    cancelada.situacao = "C";
    grava(cancelada, item(5102, 9999));

    // The substitution each supplier and the company charged.
    for (const auto& [cfop, st] : {std::pair{1403, 45.6}, {2403, 120.3}, {5405, 80.0}})
        db.execute("UPDATE KELVO_NFE.ITEM_NOTA SET VALOR_ICMS_ST = :st WHERE CFOP = :c",
                   {{"st", db::Value(st)}, {"c", db::Value(cfop)}});

    // The assessment comes before its items and before leApuracaoDief, which both refer to it by
    // kApuracao.
    apuracao(db, kApuracao, inicio, fim);
    const char* historico = "INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO) "
                            "VALUES (:id, :d, :t, 0)";
    db.execute(historico, {{"id", db::Value(1)}, {"d", db::Value("Outros débitos")}, {"t", db::Value("D")}});
    db.execute(historico, {{"id", db::Value(2)}, {"d", db::Value("Outros créditos")}, {"t", db::Value("C")}});
    const char* lancamento = "INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, "
                             "ID_HISTORICO_ICMS, VALOR) VALUES (:id, :a, :h, :v)";
    // These two entries complete the totals of the assessment. Debit: 1234.5 sales, 10 credit
    // reversal and 35 here make 1279.5. Credit: 480.25 purchases, 5 debit reversal, 100 carried
    // over and 10 here make 595.25.
    db.execute(lancamento, {{"id", db::Value(1)}, {"a", db::Value(kApuracao)}, {"h", db::Value(1)}, {"v", db::Value(35.0)}});
    db.execute(lancamento, {{"id", db::Value(2)}, {"a", db::Value(kApuracao)}, {"h", db::Value(2)}, {"v", db::Value(10.0)}});
    const char* receita = "INSERT INTO KELVO_FIS.DIEF_OUTRAS_OBRIGACOES (ID_DIEF_OUTRAS_OBRIGACOES, CODIGO, DESCRICAO) "
                          "VALUES (:id, :c, :d)";
    db.execute(receita, {{"id", db::Value(1)}, {"c", db::Value(1113)}, {"d", db::Value("ICMS Substituição Tributária")}});
    db.execute(receita, {{"id", db::Value(2)}, {"c", db::Value(1120)}, {"d", db::Value("ICMS Diferencial de Alíquota")}});
    // Begins with the digits of 1113, so a lookup by prefix instead of by the whole code would
    // confuse the two.
    db.execute(receita, {{"id", db::Value(3)}, {"c", db::Value(11130)}, {"d", db::Value("Código de cinco algarismos")}});

    declaracoes::dief::Entradas e;
    e.apuracao = declaracoes::dief::leApuracaoDief(db, kApuracao);
    // The configuration is derived from the assessment just read, so these two calls cannot change
    // places.
    e.configuracao = declaracoes::dief::configuracaoInicial(db, e.apuracao, 7);
    e.arquivo = arquivo;
    return e;
}

declaracoes::dief::Entradas montaFevereiro(db::Connection& db, const std::string& arquivo)
{
    declaracoes::dief::Entradas e = montaMes(db, arquivo);
    // 2024 is a leap year, so the period ends on the 29th.
    apuracao(db, kFevereiro, base::DateTime::fromParts(2024, 2, 1), base::DateTime::fromParts(2024, 2, 29));
    // The codes and one account each (code 7 and stock code 2 without accounts), balances of 2022
    // (opening) and 2023 (movement), at the head office and at branch 3 (key 55 lists only the head
    // office: company 7 has no branch).
    int conta = 100, saldo = 0;
    // A balance dated 30 June of `ano`, so the year alone decides whether it is opening or
    // movement. Branch 0 stands for the head office and binds a default db::Value() as ID_FILIAL.
    const auto saldoConta = [&](int c, int filial, int ano, double debito, double credito) {
        db.execute("INSERT INTO KELVO_FIS.SALDO_CONTA (ID_SALDO_CONTA, CODIGO_CONTA_CONTABIL, ID_FILIAL, DATA, TOTAL_DEBITO, "
                   "TOTAL_CREDITO) VALUES (:id, :c, :f, :d, :deb, :cred)",
                   {{"id", db::Value(++saldo)}, {"c", db::Value(c)}, {"f", filial ? db::Value(filial) : db::Value()},
                    {"d", db::Value(base::DateTime::fromParts(ano, 6, 30))}, {"deb", db::Value(debito)},
                    {"cred", db::Value(credito)}});
    };
    // Creates an account of company 7 and returns its code, which also serves as its CONTA. Codes
    // run from 101: the nine expense accounts take 101 to 109 and the stock accounts 110 and 111.
    const auto novaConta = [&](const char* grupo, const char* tipo, const std::string& classificacao) {
        db.execute("INSERT INTO KELVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CLASSIFICACAO, "
                   "CODIGO_EMPRESA, ATIVA, GRUPO_CONTAS, TIPO_CLASSIFICACAO) VALUES (:c, :c, 'Conta', :cl, 7, 1, :g, :t)",
                   {{"c", db::Value(++conta)}, {"cl", db::Value(classificacao)}, {"g", db::Value(grupo)}, {"t", db::Value(tipo)}});
        return conta;
    };
    for (int codigo = 1; codigo <= 10; ++codigo) {
        db.execute("INSERT INTO KELVO_FIS.PARAMETROS_DESPESAS_DIEF (ID_PARAMETROS_DESPESAS_DIEF, CODIGO_DESPESA_DIEF, "
                   "DESCRICAO) VALUES (:id, :id, :d)",
                   {{"id", db::Value(codigo)}, {"d", db::Value("Despesa " + std::to_string(codigo))}});
        // The code itself has been inserted above, so it exists and must still be listed, only
        // without an account or balance.
        if (codigo == 7)
            continue;
        // Odd codes get an account of type D and even ones of type C, so both kinds occur with the
        // same pattern of balances.
        const int c = novaConta("04", codigo % 2 ? "D" : "C", "4.1." + std::to_string(codigo));
        db.execute("INSERT INTO KELVO_FIS.DESPESAS_CONTAS_DIEF (ID_DESPESAS_CONTAS_DIEF, ID_PARAMETROS_DESPESAS_DIEF, "
                   "CODIGO_CONTA_CONTABIL) VALUES (:id, :id, :c)",
                   {{"id", db::Value(codigo)}, {"c", db::Value(c)}});
        // The debit grows with the code, so no two codes have the same balance: code 5 has 500
        // less 10, which is 490.
        saldoConta(c, 0, 2023, 100.0 * codigo, 10);
        saldoConta(c, 3, 2023, 999, 0); // another establishment: not counted
    }
    for (int codigo = 1; codigo <= 3; ++codigo) {
        db.execute("INSERT INTO KELVO_FIS.PARAMETROS_ESTOQUE_DIEF (ID_PARAMETROS_ESTOQUE_DIEF, CODIGO_ESTOQUE_DIEF, "
                   "DESCRICAO) VALUES (:id, :id, :d)",
                   {{"id", db::Value(codigo)}, {"d", db::Value("Estoque " + std::to_string(codigo))}});
        if (codigo == 2)
            continue;
        const int c = novaConta("01", "A", "1.1." + std::to_string(codigo));
        db.execute("INSERT INTO KELVO_FIS.ESTOQUE_CONTAS_DIEF (ID_ESTOQUE_CONTAS_DIEF, ID_PARAMETROS_ESTOQUE_DIEF, "
                   "CODIGO_CONTA_CONTABIL) VALUES (:id, :id, :c)",
                   {{"id", db::Value(codigo)}, {"c", db::Value(c)}});
        // For stock code 3 the opening is 15000 less 1000, or 14000, and the movement of 2023 is
        // 700 less 200.5, or 499.5. The current balance is then 14499.5, the figure the form's
        // test expects.
        saldoConta(c, 0, 2022, 5000.0 * codigo, 1000);
        saldoConta(c, 0, 2023, 700, 200.5);
    }
    // A synthetic account: the company has leaf accounts, so it takes part.
    novaConta("01", "A", "1.1");
    // Only the assessment is replaced. The configuration remains the one derived from January,
    // with the previous year's data switched on.
    e.apuracao = declaracoes::dief::leApuracaoDief(db, kFevereiro);
    e.configuracao.geraDadosAnoAnterior = 1;
    return e;
}

void incluiAnexoIII(db::Connection& db, int id, int codigo, double valor, double ressarcimento)
{
    // The SELECT turns the revenue code into its internal key. A code that is not registered
    // selects no row, so nothing is inserted and no error is raised. The total is the amount less
    // the reimbursement: 1000 and 250.5 give 749.5.
    db.execute("INSERT INTO KELVO_FIS.DIEF_ANEXO_III (ID_DIEF_ANEXO_III, ID_APURACAO_ICMS, ID_DIEF_OUTRAS_OBRIGACOES, VALOR, "
               "RESSARCIMENTO, VALOR_TOTAL) SELECT :id, :a, o.ID_DIEF_OUTRAS_OBRIGACOES, :v, :r, :t "
               "FROM KELVO_FIS.DIEF_OUTRAS_OBRIGACOES o WHERE o.CODIGO = :c",
               {{"id", db::Value(id)}, {"a", db::Value(kApuracao)}, {"v", db::Value(valor)}, {"r", db::Value(ressarcimento)},
                {"t", db::Value(valor - ressarcimento)}, {"c", db::Value(codigo)}});
}

} // namespace dieftest
