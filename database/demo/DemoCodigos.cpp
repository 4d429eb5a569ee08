/*
 * Fills the code tables that the demo's notes refer to, then gives some of those notes
 * observations. completaCodigos works on rows already written: units and CFOPs come from the
 * constant tables here, while products are derived from the item codes found in the notes
 * themselves. The fixed-asset part builds on asset 1, which completaParticipantes writes, so that
 * function has to run first; without the asset this part does nothing. Most inserts are guarded by
 * a NOT EXISTS or a count, and new keys are fixed, taken from the current maximum or drawn from a
 * sequence.
 */
#include "database/demo/DemoCodigos.h"

#include "database/demo/DemoCategorias.h"

#include "base/DateTime.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

// A unit used by a new demo note or material needs its row here, since completaCodigos takes
// descriptions from nowhere else. FD is used by the trading company's purchase and L by the rural
// producer's milk.
constexpr std::pair<const char*, const char*> kUnidades[] = {
    {"UN", "Unidade"}, {"PCT", "Pacote"},   {"SC", "Saco"},         {"GL", "Galão"},
    {"KWH", "Quilowatt-hora"}, {"T", "Tonelada"}, {"MIL", "Milheiro"}, {"L", "Litro"},
    {"FD", "Fardo"},   {"CX", "Caixa"},     {"KG", "Quilograma"},
};

// The first digit of a CFOP tells direction and reach: 1 and 2 are entries from the same state and
// from another, 5, 6 and 7 are outputs within the state, to another state and abroad. That is why
// one text can stand under two codes, as with 1102 and 2102.
constexpr std::pair<int, const char*> kNaturezas[] = {
    {1101, "Compra para industrialização"},
    {1102, "Compra para comercialização"},
    {1201, "Devolução de venda de produção do estabelecimento"},
    {1202, "Devolução de venda de mercadoria adquirida de terceiros"},
    {1253, "Compra de energia elétrica por estabelecimento comercial"},
    {1352, "Aquisição de serviço de transporte por estabelecimento industrial"},
    {1403, "Compra para comercialização em operação com mercadoria sujeita a ST"},
    {1411, "Devolução de venda de mercadoria adquirida de terceiros sujeita a ST"},
    {1501, "Entrada de mercadoria recebida com fim específico de exportação"},
    {1551, "Compra de bem para o ativo imobilizado"},
    {1556, "Compra de material para uso ou consumo"},
    {2101, "Compra para industrialização"},
    {2102, "Compra para comercialização"},
    {2202, "Devolução de venda de mercadoria adquirida de terceiros"},
    {2352, "Aquisição de serviço de transporte por estabelecimento industrial"},
    {2403, "Compra para comercialização em operação com mercadoria sujeita a ST"},
    {2411, "Devolução de venda de mercadoria adquirida de terceiros sujeita a ST"},
    {2551, "Compra de bem para o ativo imobilizado"},
    {2556, "Compra de material para uso ou consumo"},
    {5101, "Venda de produção do estabelecimento"},
    {5102, "Venda de mercadoria adquirida de terceiros"},
    {5152, "Transferência de mercadoria adquirida de terceiros"},
    {5202, "Devolução de compra para comercialização"},
    {5401, "Venda de produção do estabelecimento em operação com produto sujeito a ST"},
    {5403, "Venda de mercadoria adquirida de terceiros sujeita a ST, como substituto"},
    {5915, "Remessa de mercadoria ou bem para conserto ou reparo"},
    {5949, "Outra saída de mercadoria ou prestação de serviço não especificado"},
    {6101, "Venda de produção do estabelecimento"},
    {6102, "Venda de mercadoria adquirida de terceiros"},
    {6108, "Venda de mercadoria adquirida de terceiros a não contribuinte"},
    {6109, "Venda de produção do estabelecimento destinada à Zona Franca de Manaus"},
    {6202, "Devolução de compra para comercialização"},
    {6401, "Venda de produção do estabelecimento em operação com produto sujeito a ST"},
    {6403, "Venda de mercadoria adquirida de terceiros sujeita a ST, como substituto"},
    {7101, "Venda de produção do estabelecimento para o exterior"},
};

// The EFD item type of each demo material: raw materials, packaging, use and consumption, the
// fixed asset.
constexpr std::pair<int, int> kTiposMaterial[] = {{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 8}, {6, 8}, {7, 9}};

// The CEST of the products sold under tax substitution (chocolate, soft drink, beer).
constexpr std::pair<const char*, const char*> kCests[] = {{"P8-", "17.001.00"}, {"P9-", "03.007.00"}, {"P10-", "03.021.00"}};

// The products of every item code the notes use, each with its bar code (the corn's "SEM GTIN")
// and, under substitution, its CEST; the materials' item types; the packaging bought in boxes of
// 12; the rice's description changed twice in the month.
void itens(db::Connection& c, const base::DateTime& inicio)
{
    // The rows are collected first and inserted afterwards, because the query looks into PRODUTO,
    // the very table the loop below writes to.
    std::vector<std::pair<std::string, std::string>> produtos;
    {
        // Grouping by code gives one product per code even when many items share it, and MIN
        // settles on one description if they differ. Codes already in PRODUTO are left out, so a
        // second run adds only what is new.
        db::Statement st(c, "SELECT i.CODIGO_PRODUTO, MIN(i.DESCRICAO) FROM KELVO_NFE.ITEM_NOTA i "
                            "WHERE i.CODIGO_PRODUTO IS NOT NULL AND i.CODIGO_MATERIAL IS NULL "
                            "AND NOT EXISTS (SELECT 1 FROM KELVO_VEN.PRODUTO p WHERE p.CODIGO_PRODUTO = i.CODIGO_PRODUTO) "
                            "GROUP BY i.CODIGO_PRODUTO ORDER BY i.CODIGO_PRODUTO");
        for (bool row = st.execute(); row; row = st.next())
            produtos.emplace_back(st.value(0).toString(), st.value(1).toString());
    }
    // NVL turns the null maximum of an empty table into 0, so the first product then gets id 1.
    const db::Value ultimo = [&] {
        db::Statement st(c, "SELECT NVL(MAX(SEQUENCIAL_PRODUTO), 0) FROM KELVO_VEN.PRODUTO");
        st.execute();
        return st.value(0);
    }();
    // The id is raised before each insert, so the skipped milk leaves no gap in the sequence.
    std::int64_t id = ultimo.toInt64();
    std::int64_t arroz = 0;
    for (const auto& [codigo, descricao] : produtos) {
        if (codigo == "P-LEITE")
            continue; // the producer's milk is bought, not sold: no product of its own
        // The prefixes end in a hyphen so that a code matches its whole number: "P10-2" starts
        // with "P10-" but not with "P1-". A code matching no prefix keeps an empty text here,
        // which becomes a null CEST below.
        std::string cest;
        for (const auto& [prefixo, codigoCest] : kCests)
            if (codigo.rfind(prefixo, 0) == 0)
                cest = codigoCest;
        ++id;
        // Set only when P1-1 is inserted in this run. If the product was there before, arroz stays
        // 0 and the description changes at the end are not logged a second time.
        if (codigo == "P1-1")
            arroz = id;
        // The number is built from the id, so no two products share one: id 1 gives 100000 + 37 =
        // 100037 and the text "789100100037". The added part keeps six digits up to id 24324.
        const std::string barra = codigo.rfind("P12-", 0) == 0 ? std::string("SEM GTIN")
                                                                : "789100" + std::to_string(100000 + id * 37);
        db::Value cestValor; // null where the item has no CEST
        if (!cest.empty())
            cestValor = db::Value(cest);
        c.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, PRINCIPAL, DESCRICAO, CODIGO_BARRA, "
                  "CODIGO_CEST, DATA_CADASTRO) VALUES (:id, :c, 1, :d, :b, :cest, :cad)",
                  {{"id", db::Value(id)}, {"c", db::Value(codigo)}, {"d", db::Value(descricao)}, {"b", db::Value(barra)},
                   {"cest", cestValor},
                   {"cad", db::Value(base::DateTime::fromParts(2020, 2, 3))}});
    }
    // Only materials 1 to 7 are touched; the samples' kit, material 90, got its item type when it
    // was inserted.
    for (const auto& [material, tipo] : kTiposMaterial)
        c.execute("UPDATE KELVO_MAT.MATERIAL SET ID_TIPO_ITEM_EFD = :t, TIPO_MATERIAL = 'M' WHERE CODIGO_MATERIAL = :m",
                  {{"t", db::Value(tipo)}, {"m", db::Value(material)}});
    // The cardboard boxes (material 4, counted by the unit) bought once in bundles of 12.
    c.execute("INSERT INTO KELVO_MAT.CONVERSAO_UNIDADE (ID_CONVERSAO_UNIDADE, CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, "
              "FATOR_CONVERSAO) SELECT 1, 4, 'CX', 12 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KELVO_MAT.CONVERSAO_UNIDADE)");
    // Only the unit is rewritten; the quantity stays, so the 12 of the conversion now applies to
    // it. MIN limits the change to one item, and when no entry of material 4 exists from the start
    // of the month the subquery is null and no row changes.
    c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET UNIDADE_MEDIDA = 'CX' WHERE ID_ITEM_NOTA = (SELECT MIN(i.ID_ITEM_NOTA) "
              "FROM KELVO_NFE.ITEM_NOTA i JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL "
              "WHERE i.CODIGO_MATERIAL = 4 AND n.TIPO_DOCUMENTO = 0 AND n.DATA_SAIDA_ENTRADA >= :i)",
              {{"i", db::Value(inicio)}});
    if (arroz == 0)
        return;
    // The log takes the product's id as text for its key. PRODUTO itself is not updated here: only
    // the history of its description is written.
    const char* log = "INSERT INTO KELVO.PARAMETRO_LOG (ID_PARAMETRO_LOG, TABELA, CAMPO, CHAVE_TABELA, VALOR_ANTERIOR, "
                      "VALOR_NOVO, DATA_ALTERACAO) VALUES (KELVO.SQ_PARAMETRO_LOG.NEXTVAL, 'KELVO_VEN.PRODUTO', "
                      "'DESCRICAO', :chave, :de, :para, :d)";
    // The first change falls on the 5th of the month, four days after the 1st.
    c.execute(log, {{"chave", db::Value(std::to_string(arroz))}, {"de", db::Value(std::string("Arroz tipo 1"))},
                    {"para", db::Value(std::string("Arroz tipo 1 5 kg"))}, {"d", db::Value(inicio.addDays(4))}});
    // The second change, on the 15th, starts from the value the first one ended with; the two rows
    // have to chain like this to read as one history.
    c.execute(log, {{"chave", db::Value(std::to_string(arroz))}, {"de", db::Value(std::string("Arroz tipo 1 5 kg"))},
                    {"para", db::Value(std::string("Arroz tipo 1 pacote 5 kg"))}, {"d", db::Value(inicio.addDays(14))}});
}

// Gives the first column of the first row, or a null value when the query has no rows. A MIN
// without matches does return a row, holding null, so callers get null in both cases.
db::Value primeiro(db::Connection& c, const char* sql)
{
    db::Statement st(c, sql);
    return st.execute() ? st.value(0) : db::Value();
}

// The demo's fixed asset (DemoParticipantes.cpp), the packing machine bought in the month, is the
// principal of a component, its dosing scale, bought with it on the same entry line; both have
// their credit instalment in the month, the category whose acquisition account is the chart's
// machines account, the production cost centre, a location and a useful life of 10 years.
void bens(db::Connection& c, const base::DateTime& inicio)
{
    // Runs once: asset 1 must exist, and a single row in CATEGORIA is enough to stop it. The fixed
    // ids 1 and 2 used below depend on this check.
    if (primeiro(c, "SELECT COUNT(*) FROM KELVO_FIS.BEM WHERE ID_BEM = 1").toInt64() == 0 ||
        primeiro(c, "SELECT COUNT(*) FROM KELVO_FIS.CATEGORIA").toInt64() > 0)
        return;
    // The account and the cost centre read below must exist first; planoDeContas writes them where
    // their tables are still empty.
    planoDeContas(c);
    // The account is found by its classification, as its key may differ between databases.
    const db::Value conta = primeiro(c, "SELECT MIN(CODIGO_CONTA_CONTABIL) FROM KELVO_FIS.CONTA_CONTABIL "
                                        "WHERE CLASSIFICACAO = '1.2.01' AND CODIGO_EMPRESA = 1");
    c.execute("UPDATE KELVO_FIS.CONTA_CONTABIL SET GRUPO_CONTAS = '01', DATA_CRIACAO = :d WHERE CODIGO_CONTA_CONTABIL = :c",
              {{"d", db::Value(base::DateTime::fromParts(2015, 1, 2))}, {"c", conta}});
    c.execute("INSERT INTO KELVO_FIS.CATEGORIA (ID_CATEGORIA, DESCRICAO, CODIGO_CONTA_AQUISICAO) "
              "VALUES (1, 'MÁQUINAS E EQUIPAMENTOS', :c)",
              {{"c", conta}});
    // The cost centre is found by its description, which must stay the same as the one
    // planoDeContas writes.
    const db::Value centro = primeiro(c, "SELECT MIN(CODIGO_OBJETO_CUSTO) FROM KELVO_GER.OBJETO_CUSTO WHERE DESCRICAO = 'PRODUÇÃO'");
    c.execute("UPDATE KELVO_GER.OBJETO_CUSTO SET DATA_CRIACAO = :d WHERE CODIGO_OBJETO_CUSTO = :o",
              {{"d", db::Value(base::DateTime::fromParts(2015, 1, 2))}, {"o", centro}});
    // Asset 1 was inserted with no category, cost centre, location or useful life, so they are
    // completed here, after category 1 exists.
    c.execute("UPDATE KELVO_FIS.BEM SET ID_CATEGORIA = 1, CODIGO_OBJETO_CUSTO = :o, OBSERVACAO_LOCAL = 'Linha de embalagem', "
              "VIDA_UTIL = 10 WHERE ID_BEM = 1",
              {{"o", centro}});
    // Company, acquisition date and entry item are copied from asset 1, which ties both assets to
    // the same purchase line.
    c.execute("INSERT INTO KELVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, ID_CATEGORIA, CODIGO_OBJETO_CUSTO, "
              "OBSERVACAO_LOCAL, VIDA_UTIL, DATA_AQUISICAO, SEQUENCIAL_ITEM_ENTRADA) "
              "SELECT 2, CODIGO_EMPRESA, 'ATV-0001-01', 'Balança dosadora da empacotadora', 1, :o, 'Linha de embalagem', 10, "
              "DATA_AQUISICAO, SEQUENCIAL_ITEM_ENTRADA FROM KELVO_FIS.BEM WHERE ID_BEM = 1",
              {{"o", centro}});
    // The principal comes first and its component second, so asset 2 belongs to asset 1. Both rows
    // are in BEM by now.
    c.execute("INSERT INTO KELVO_FIS.BEM_AGREGADO (ID_BEM, ID_AGREGADO) VALUES (1, 2)");
    // Row 1 of this table is the machine's own instalment of 462.50, written with the asset; with
    // the scale's 37.50 the month's credit for the pair comes to 500.00.
    c.execute("INSERT INTO KELVO_FIS.CONTA_CORRENTE_CIAP (ID_CONTA_CORRENTE_CIAP, ID_BEM, DATA_REFERENCIA, "
              "NUMERO_PARCELA, VALOR, ATIVO) VALUES (2, 2, :d, 1, 37.50, 1)",
              {{"d", db::Value(inicio)}});
}

} // namespace

// Expects the month's notes, their items and the fixed asset to be in the database already. The
// tables of units and CFOPs do not depend on the month; the observations do.
void completaCodigos(db::Connection& c, int ano, int mes)
{
    // A unit that is already there keeps its own description.
    for (const auto& [codigo, descricao] : kUnidades)
        c.execute("INSERT INTO KELVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) SELECT :c, :d FROM DUAL "
                  "WHERE NOT EXISTS (SELECT 1 FROM KELVO_MAT.UNIDADE_MEDIDA u WHERE u.CODIGO_UNIDADE_MEDIDA = :outro)",
                  {{"c", db::Value(std::string(codigo))}, {"d", db::Value(std::string(descricao))},
                   {"outro", db::Value(std::string(codigo))}});
    for (const auto& [cfop, nome] : kNaturezas)
        c.execute("INSERT INTO KELVO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) SELECT :c, :n FROM DUAL "
                  "WHERE NOT EXISTS (SELECT 1 FROM KELVO_MAT.NATUREZA_OPERACAO x WHERE x.CODIGO_NATUREZA_OPERACAO = :outro)",
                  {{"c", db::Value(cfop)}, {"n", db::Value(std::string(nome))}, {"outro", db::Value(cfop)}});

    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    // The last day is one month on and one day back, which handles months of any length: for
    // February 2024, 1 March less a day gives 29 February.
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    itens(c, inicio);
    bens(c, inicio);
    // The notes' own observations: a tenth of the month's notes.
    c.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET OBSERVACOES = 'Pedido ' || TO_CHAR(ID_NOTA_FISCAL) || "
              "' - mercadoria conferida no recebimento.' WHERE MOD(ID_NOTA_FISCAL, 10) = 0 AND OBSERVACOES IS NULL "
              "AND DATA_EMISSAO BETWEEN :i AND :f",
              {{"i", db::Value(inicio)}, {"f", db::Value(fim)}});
    // Book observations of three valid model-55 notes of company 1; the last longer than the field
    // holds, in lines.
    const char* textos[] = {
        "Operação com redução de base de cálculo conforme o regulamento do ICMS.",
        "Crédito do imposto lançado conforme a nota do fornecedor.",
        "Observação do livro fiscal em mais de uma linha:\r\nmercadoria recebida em duas entregas, "
        "a primeira no dia do faturamento e a segunda na semana seguinte;\r\no transportador apresentou "
        "o conhecimento de transporte e o manifesto eletrônico;\nas quantidades conferem com o pedido de compra "
        "e com a nota fiscal, e o saldo foi lançado no estoque sem divergência de valores ou de quantidades.",
    };
    // The ids are read out before any observation is inserted, because the query tests
    // OBSERVACAO_LIVRO, which the inserts fill.
    std::vector<std::int64_t> ids;
    {
        // A null SITUACAO is read as 'A', since NOT IN over a null is never true and would drop
        // the note. Notes that already have a book observation are passed over.
        db::Statement notas(c, "SELECT n.ID_NOTA_FISCAL FROM KELVO_NFE.NOTA_FISCAL n WHERE n.CODIGO_EMPRESA = 1 "
                               "AND n.MODELO = '55' AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I') "
                               "AND n.DATA_EMISSAO BETWEEN :i AND :f "
                               "AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.OBSERVACAO_LIVRO o WHERE o.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL) "
                               "ORDER BY n.ID_NOTA_FISCAL");
        notas.bind("i", db::Value(inicio));
        notas.bind("f", db::Value(fim));
        // Stops at as many notes as there are texts, so textos[i] below stays in range. With fewer
        // notes in the month the last texts are simply not used.
        for (bool row = notas.execute(); row && ids.size() < std::size(textos); row = notas.next())
            ids.push_back(notas.value(0).toInt64());
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        c.execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                  "VALUES (KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL, :d, :n)",
                  {{"d", db::Value(std::string(textos[i]))}, {"n", db::Value(ids[i])}});
}

} // namespace database::demo
