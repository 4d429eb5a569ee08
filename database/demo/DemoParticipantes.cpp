/*
 * Adds to a generated demo month the special cases its ordinary notes lack: odd registrations, a
 * rural producer, card and bank receipts, an indirect export, a carried note and a fixed asset.
 * completaParticipantes does this in one pass, finding its customers and notes by query and
 * passing the new notes to the NotaWriter. Rows that belong together are linked by fixed keys or
 * by ids kept in local variables, so parents are written before the rows that name them. Most
 * inserts have no guard against existing rows, so the pass is meant for a freshly generated
 * database and runs once.
 */
#include "database/demo/DemoParticipantes.h"

#include "database/demo/Documentos.h"
#include "database/demo/NotaBuilder.h"

#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "inscricao/Inscricao.h"

#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

using Params = std::vector<std::pair<std::string, db::Value>>;

// Binds the parameters by name and returns the first column of the first row, or null when there
// is none. The MIN and MAX queries below return a null when nothing matches, so callers test
// isNull rather than count rows.
db::Value valor(db::Connection& c, const char* sql, const Params& p = {})
{
    db::Statement st(c, sql);
    for (const auto& [k, v] : p)
        st.bind(k, v);
    return st.execute() ? st.value(0) : db::Value();
}

// One postcode per municipality of the demo (IBGE code, postcode).
constexpr std::pair<int, const char*> kCeps[] = {
    {3550308, "01001000"}, {3509502, "13010000"}, {5002704, "79002000"}, {5218805, "75901000"},
    {5107602, "78700000"}, {3304557, "20010000"}, {3106200, "30110000"}, {4106902, "80010000"},
    {4314902, "90010000"}, {2927408, "40010000"}, {2611606, "50010000"}, {5208707, "74003000"},
    {3205309, "29010000"}, {1302603, "69005000"}, {2304400, "60025000"},
};

// Runs before the new entities are created; those bring a complete address of their own.
void enderecos(db::Connection& c)
{
    for (const auto& [ibge, cep] : kCeps) {
        // The city's key is looked up by its IBGE code. A municipality missing from CIDADE yields
        // no row, and a postcode already present is not repeated.
        c.execute("INSERT INTO KELVO_FIN.CEP (CEP, CODIGO_CIDADE) SELECT :cep, ci.ID_CIDADE FROM KELVO_FIN.CIDADE ci "
                  "WHERE ci.CODIGO_MUNICIPIO_IBGE = :ibge AND NOT EXISTS (SELECT 1 FROM KELVO_FIN.CEP x WHERE x.CEP = :outro)",
                  {{"cep", db::Value(std::string(cep))}, {"outro", db::Value(std::string(cep))}, {"ibge", db::Value(ibge)}});
        // Every entity of the municipality gets the same postcode, replacing one it may have had.
        c.execute("UPDATE KELVO_VEN.ENTIDADE SET CEP = :cep WHERE CODIGO_MUNICIPIO = :ibge",
                  {{"cep", db::Value(std::string(cep))}, {"ibge", db::Value(ibge)}});
    }
    // Street and number are derived from the id, so they vary but come out the same each time. Id
    // 250 gives block 250 mod 97 + 1 = 57 and number 9250 mod 9000 + 10 = 260. Entities that have
    // a street already are left alone.
    c.execute("UPDATE KELVO_VEN.ENTIDADE SET ENDERECO = 'Rua do Comércio, quadra ' || TO_CHAR(MOD(ID_ENTIDADE, 97) + 1), "
              "NUMERO = TO_CHAR(MOD(ID_ENTIDADE * 37, 9000) + 10), BAIRRO = 'Centro' WHERE ENDERECO IS NULL");
    // Country 3 is also the destination of the export order written further down, so the two have
    // to stay in step.
    c.execute("UPDATE KELVO_VEN.ENTIDADE SET ID_PAIS = CASE WHEN UF = 'EX' THEN 3 ELSE 1 END");
    // One name of 80 characters.
    c.execute("UPDATE KELVO_VEN.ENTIDADE SET NOME = 'Supermercado Paulista de Alimentos, Bebidas e Produtos de Limpeza Reunidos Ltda' "
              "WHERE ID_ENTIDADE = (SELECT MIN(e.ID_ENTIDADE) FROM KELVO_VEN.ENTIDADE e WHERE e.NOME LIKE 'Supermercado Paulista%')");
}

} // namespace

// Creates an entity at a fixed São Paulo address and returns its id for the rows that refer to it.
// The postcode is one of those in kCeps, and the municipality is the one that receives a GIA code
// below.
std::int64_t novaEntidade(db::Connection& c, const std::string& nome, const char* tipo, const std::string& doc,
                          const std::string& ie)
{
    // The next id is the highest plus one, so at least one entity must exist: on an empty table
    // the sum is null. Each call sees the row inserted by the one before, which keeps the ids
    // apart.
    const std::int64_t id = valor(c, "SELECT MAX(ID_ENTIDADE) + 1 FROM KELVO_VEN.ENTIDADE").toInt64();
    c.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, "
              "TIPO_ENTIDADE, UF, CEP, CODIGO_MUNICIPIO, ENDERECO, NUMERO, BAIRRO, ID_PAIS) VALUES (:id, :id, :nome, "
              ":doc, :ie, :tipo, 'SP', '01001000', 3550308, 'Avenida Paulista', '1000', 'Bela Vista', 1)",
              {{"id", db::Value(id)},
               {"nome", db::Value(nome)},
               {"doc", db::Value(doc)},
               {"ie", db::Value(ie)},
               {"tipo", db::Value(std::string(tipo))}});
    return id;
}

namespace {

// Description and price-independent fields are the same for all these items; whatever is not set
// here keeps the default of Item.
Item item(int cfop, double quantidade, double preco, const std::string& produto, const std::string& unidade)
{
    Item i;
    i.codigoProduto = produto;
    i.descricao = "Mercadoria";
    i.unidade = unidade;
    i.quantidade = quantidade;
    i.valorUnitario = preco;
    i.cfop = cfop;
    return i;
}

} // namespace

// Takes a valid registration and moves its last digit on by one, with 9 going to 0. This relies on
// the last digit being a check digit of the state's rule, as the result is not tested again. The
// text must not be empty.
std::string inscricaoInvalida(const std::string& uf, const std::string& inicio)
{
    std::string ie = inscricaoValida(uf, inicio);
    ie.back() = ie.back() == '9' ? '0' : static_cast<char>(ie.back() + 1);
    return ie;
}

// Searches upwards from the given digits for the first registration the state's rule accepts, so
// the start value need not be valid itself. The length never changes, and the text must consist of
// digits only.
std::string inscricaoValida(const std::string& uf, std::string ie)
{
    // The limit keeps a start value of the wrong length or form from looping for ever.
    for (int k = 0; k < 100000; ++k) {
        if (inscricao::valida(ie, uf))
            return ie;
        // Adds one to the text as a decimal number, from the right: a digit below 9 is raised and
        // ends the step, while a 9 becomes 0 and carries on to the left. So "1299" becomes "1300",
        // and leading zeros are kept.
        for (std::size_t i = ie.size(); i-- > 0;) {
            if (ie[i] != '9') {
                ++ie[i];
                break;
            }
            ie[i] = '0';
        }
    }
    throw db::SqlError("No state registration of " + uf + " could be found for the demo.");
}

// Needs the month's notes, entities and assessment to be written already. Without comNotas the
// entities, finance rows and flags are still written, but none of the three notes 990001 to
// 990003, nor the export rows that hang on the purchase.
void completaParticipantes(db::Connection& c, NotaWriter& writer, int ano, int mes, bool comNotas)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    const Params periodo = {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}};
    // The period must match the month exactly. If there is none the value is null, and the update
    // that uses it further down changes no row.
    const db::Value apuracao = valor(c, "SELECT MAX(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                        "AND DATA_INICIAL = :ini AND DATA_FINAL = :fim", periodo);
    // Comes before the customer searches: the name it lengthens still begins with "Supermercado
    // Paulista", so the search for the carried note's customer goes on finding it.
    enderecos(c);

    // The substitute registrations where company 1 sells under substitution.
    const char* st = "INSERT INTO KELVO_FIS.SUBSTITUTO_TRIBUTARIO (CODIGO_EMPRESA, UF, INSCRICAO_ESTADUAL) VALUES (1, :uf, :ie)";
    // The number given is only a starting point; inscricaoValida moves it on to the first one the
    // state accepts.
    c.execute(st, {{"uf", db::Value(std::string("MG"))}, {"ie", db::Value(inscricaoValida("MG", "0019000000000"))}});
    c.execute(st, {{"uf", db::Value(std::string("PR"))}, {"ie", db::Value(inscricaoValida("PR", "9040000000"))}});

    // A customer of Pernambuco whose registration changed after its notes (both valid).
    const db::Value pe = valor(c, "SELECT MIN(e.ID_ENTIDADE) FROM KELVO_VEN.ENTIDADE e WHERE e.UF = 'PE' AND e.TIPO_ENTIDADE = 'J' "
                                  "AND EXISTS (SELECT 1 FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_ENTIDADE = e.ID_ENTIDADE)");
    // Only the entity is changed. Its notes stay as they were written, and the difference between
    // the two is the case wanted here.
    if (!pe.isNull())
        c.execute("UPDATE KELVO_VEN.ENTIDADE SET RG_INSCRICAO = :ie WHERE ID_ENTIDADE = :id",
                  {{"ie", db::Value(inscricaoValida("PE", "032141800"))}, {"id", pe}});
    // A customer whose note carries a registration the rules refuse, corrected on the entity since.
    const db::Value rj = valor(c, "SELECT MIN(e.ID_ENTIDADE) FROM KELVO_VEN.ENTIDADE e WHERE e.UF = 'RJ' AND e.TIPO_ENTIDADE = 'J' "
                                  "AND EXISTS (SELECT 1 FROM KELVO_NFE.NOTA_FISCAL n WHERE n.ID_ENTIDADE = e.ID_ENTIDADE)");
    // The reverse case: the notes of this customer are changed, all of them whatever their month,
    // and the entity keeps its registration.
    if (!rj.isNull())
        c.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET INSCRICAO_ESTADUAL_DEST = :ie WHERE ID_ENTIDADE = :id",
                  {{"ie", db::Value(inscricaoInvalida("RJ", "81265000"))}, {"id", rj}});

    // A rural producer's entry of origin FE in a category with a municipal value-added code.
    const std::int64_t produtor = novaEntidade(c, "Sebastião Produtor Rural", "F", cpf("287156430"), "");
    c.execute("INSERT INTO KELVO_PEC.PECUARISTA (ID_ENTIDADE, TIPO_PESSOA) VALUES (:id, 'F')",
              {{"id", db::Value(produtor)}});
    // Property 1 is the one the producer's note names below in propriedadeRural.
    c.execute("INSERT INTO KELVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, INSCRICAO_PRODUTOR, CEP) "
              "VALUES (1, :id, :ie, '01001000')",
              {{"id", db::Value(produtor)}, {"ie", db::Value(inscricaoValida("SP", "100200300400"))}});
    // The producer lives in this municipality, as novaEntidade gives every entity the same
    // address.
    c.execute("UPDATE KELVO_FIN.CIDADE SET CODIGO_GIA = '100' WHERE CODIGO_MUNICIPIO_IBGE = 3550308");
    // The key is kept because three places must agree on it: the category, its DIPAM parameter and
    // the producer's note.
    const db::Value categoria = valor(c, "SELECT MAX(SEQUENCIAL_CATEGORIA_ENTRADA) + 1 FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA");
    c.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, CREDITA_ICMS) "
              "VALUES (:c, 'Compra de produtor rural', 1)",
              {{"c", categoria}});
    c.execute("INSERT INTO KELVO_FIS.PARAMETRO_DIPAM (ID_PARAMETRO_DIPAM, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, "
              "CODIGO_IPM) VALUES (1, 1, :c, 'SPDIPAM25')",
              {{"c", categoria}});
    // The entry is dated the 10th, nine days after the start of the month.
    Nota rural = notaEntrada(1, "SP", produtor, "SP", inicio.addDays(9));
    rural.emitente = 0;
    rural.numero = 990001;
    rural.origem = "FE";
    rural.categoria = categoria.toInt64();
    rural.propriedadeRural = 1;
    // 800 litres at 2.35 make 1,880.00. completaCodigos knows this item code and creates no
    // product for it.
    rural.itens.push_back(item(1101, 800, 2.35, "P-LEITE", "L"));
    if (comNotas)
        writer.grava(rural);
    // Set whether or not the producer's note is written.
    c.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET GERA_BLOCO_1400 = 1 WHERE ID_APURACAO_ICMS = :a", {{"a", apuracao}});

    // Card receipts of two coupons through an operator and a marketplace, and a bank credit in an
    // agency whose CNPJ starts with a zero.
    const std::int64_t operadora = novaEntidade(c, "Rede de Cartões Demonstração S.A.", "J", cnpj("01425787", 1),
                                                inscricaoValida("SP", "110300400500"));
    // Kept in a variable because the entity and the order category must carry the same CNPJ; that
    // number is the only link between them.
    const std::string cnpjMarketplace = cnpj("09339936", 1);
    novaEntidade(c, "Marketplace Demonstração Ltda", "J", cnpjMarketplace, inscricaoValida("SP", "110600700800"));
    c.execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_1601 = 1, MOV_RECEBER_1601 = 1 WHERE CODIGO_EMPRESA = 1");
    const db::Value catPedido = valor(c, "SELECT MAX(SEQUENCIAL_CATEGORIA_PEDIDO) + 1 FROM KELVO_VEN.CATEGORIA_PEDIDO");
    // The coupons below are placed in this category, and through it they reach the marketplace.
    c.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR) "
              "VALUES (:c, 'Venda pelo marketplace', :cnpj)",
              {{"c", catPedido}, {"cnpj", db::Value(cnpjMarketplace)}});
    // The operator's entity is what connects a card receipt to a participant: receipt, operator,
    // entity.
    c.execute("INSERT INTO KELVO_PDV.CARTAO_OPERADORA (ID_CARTAO_OPERADORA, NOME, ID_ENTIDADE) VALUES (1, 'Rede', :e)",
              {{"e", db::Value(operadora)}});
    c.execute("INSERT INTO KELVO_PDV.CARTAO_TARIFA (ID_CARTAO_TARIFA, ID_CARTAO_OPERADORA, TIPO_CREDITO_DEBITO) VALUES (1, 1, 'C')");
    // Two coupons, on the 6th and the 7th, with receipts of 189.90 and 342.15, together 532.05.
    // Both go through the same operator and the same marketplace category.
    for (int k = 1; k <= 2; ++k) {
        c.execute("INSERT INTO KELVO_PDV.CUPOM (SEQUENCIAL_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, DATA_EMISSAO, SITUACAO, "
                  "TIPO_EMISSAO_NFCE, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (:k, 1, :k, :d, 'A', 1, :c)",
                  {{"k", db::Value(k)}, {"d", db::Value(inicio.addDays(4 + k))}, {"c", catPedido}});
        // The counter serves as the key of the receipt and of its coupon, so receipt 1 belongs to
        // coupon 1.
        c.execute("INSERT INTO KELVO_PDV.CUPOM_RECEBIMENTO (SEQUENCIAL_CUPOM_RECEBIMENTO, SEQUENCIAL_CUPOM, "
                  "ID_CARTAO_TARIFA, ID_CARTAO_OPERADORA, VALOR) VALUES (:k, :k, 1, 1, :v)",
                  {{"k", db::Value(k)}, {"v", db::Value(k == 1 ? 189.90 : 342.15)}});
    }
    // The rows from here to the receipt form a chain, each naming the key 1 of the one before:
    // agency, account, movement, receipt.
    c.execute("INSERT INTO KELVO_FIN.AGENCIA (CODIGO_AGENCIA, NOME, CNPJ, ID_PAIS, ID_CIDADE) "
              "VALUES (1, 'Banco do Povo - Agência Centro', '00.000.000/0001-91', 1, 1)");
    c.execute("INSERT INTO KELVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA) "
              "VALUES (1, 1, 1, '40010-2')");
    c.execute("INSERT INTO KELVO_FIN.ESPECIE_MOVIMENTO (SEQUENCIAL_ESPECIE_MOVIMENTO, DESCRICAO, TIPO_MOVIMENTO) "
              "VALUES (1, 'Recebimento de títulos', 'C')");
    c.execute("INSERT INTO KELVO_FIS.EMPRESA_HISTORICO_BANCARIO_EFD (CODIGO_EMPRESA, CODIGO_HISTORICO) VALUES (1, 301)");
    // History 301 must be the one registered for the company just above, or the movement would not
    // match it. The date is the 15th.
    c.execute("INSERT INTO KELVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, "
              "DATA_MOVIMENTO, SEQUENCIAL_ESPECIE_MOVIMENTO, ORIGEM, CODIGO_HISTORICO, VALOR) "
              "VALUES (1, 1, 1, :d, 1, 'R', 301, 1500)",
              {{"d", db::Value(inicio.addDays(14))}});
    // The title's gross value is 19.25 below the movement's 1,500.00, so a total shows which of
    // the two it was taken from.
    c.execute("INSERT INTO KELVO_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO, SEQUENCIAL_MOVIMENTO, VALOR_BRUTO) "
              "VALUES (1, 1, 1480.75)");

    // The export's invoice and container, an indirect export whose supplier's entry is in a unit no
    // other note uses.
    const db::Value exportacao = valor(c, "SELECT MIN(v.ID_NOTA_FISCAL) FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v WHERE v.CODIGO_EMPRESA = 1 "
                                          "AND v.CFOP = 7101 AND v.DATA_EMISSAO BETWEEN :ini AND :fim", periodo);
    if (comNotas) {
        // The purchase must be of the product that was exported, so it is read from the export
        // note; with no export in the month the rice stands in.
        const db::Value produto =
            exportacao.isNull() ? db::Value(std::string("P1-1"))
                                : valor(c, "SELECT MIN(CODIGO_PRODUTO) FROM KELVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :n",
                                        {{"n", exportacao}});
        const std::int64_t trading = novaEntidade(c, "Trading Exportadora Demonstração Ltda", "J", cnpj("30111222", 1),
                                                  inscricaoValida("SP", "110900100200"));
        // Bought on the 3rd from the trading company, which is also the container's supplier
        // below.
        Nota compra = notaEntrada(1, "SP", trading, "SP", inicio.addDays(2));
        compra.numero = 990002;
        compra.itens.push_back(item(1501, 40, 21.00, produto.toString(), "FD"));
        // The id of the note is needed to find its item again when the container is tied to it.
        const std::int64_t idCompra = writer.grava(compra);
        // The purchase stands without an export, but the order, invoice and container make sense
        // only with one.
        if (!exportacao.isNull()) {
            c.execute("INSERT INTO KELVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, PAIS_DESTINO) VALUES (1, 1, 3)");
            // The order is joined to the export through NOTA_SAIDA, whose key differs from that of
            // the fiscal note. If the note had no row there, no order would be inserted.
            c.execute("INSERT INTO KELVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, SEQUENCIAL_NOTA_SAIDA) "
                      "SELECT 1, 'F', SEQUENCIAL_NOTA_SAIDA FROM KELVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :n",
                      {{"n", exportacao}});
            // The declaration, the bill of lading and the endorsement all take the export note's
            // own issue date.
            const db::Value emissao = valor(c, "SELECT DATA_EMISSAO FROM KELVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :n", {{"n", exportacao}});
            c.execute("INSERT INTO KELVO_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, TIPO_DECLARACAO_EXP, NUMERO_DECLARACAO_EXP, "
                      "DATA_DECLARACAO_EXP, NUMERO_RE, NUMERO_BL, DATA_BL, DATA_AVERBACAO_SD) VALUES (1, 1, '0', '2400098765', "
                      ":d, '24/0098765-001', 'MSCU-4411', :d, :d)",
                      {{"d", emissao}});
            c.execute("INSERT INTO KELVO_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO, SITUACAO, "
                      "EXPORTACAO_INDIRETA, CODIGO_FORNECEDOR_IND) VALUES (1, 1, 1, 'F', 1, :f)",
                      {{"f", db::Value(trading)}});
            // Ties the exported product to the purchase line that supplied it. The purchase has a
            // single item, so MIN just picks that one.
            c.execute("INSERT INTO KELVO_VEN.CONTAINER_EXPORT_INDIRETA (ID_CONTAINER_EXPORT_INDIRETA, ID_CONTAINER, "
                      "CODIGO_PRODUTO, ID_ITEM_NOTA) SELECT 1, 1, :p, MIN(ID_ITEM_NOTA) FROM KELVO_NFE.ITEM_NOTA "
                      "WHERE ID_NOTA_FISCAL = :n",
                      {{"p", produto}, {"n", db::Value(idCompra)}});
        }
    }

    // A model-01 output carried by the demo's carrier.
    const db::Value transportador = valor(c, "SELECT MIN(ID_ENTIDADE) FROM KELVO_VEN.ENTIDADE WHERE NOME = 'Transportadora Rápida Ltda'");
    const db::Value cliente = valor(c, "SELECT MIN(ID_ENTIDADE) FROM KELVO_VEN.ENTIDADE WHERE UF = 'SP' AND TIPO_ENTIDADE = 'J' "
                                       "AND NOME LIKE 'Supermercado Paulista%'");
    // Both parties are looked up by name, and either may be absent; the note and the kit's
    // material are then left out together.
    if (comNotas && !transportador.isNull() && !cliente.isNull()) {
        Nota carregada = notaSaida(1, "SP", cliente.toInt64(), "SP", inicio.addDays(11));
        carregada.modelo = "01";
        carregada.especie = "NF";
        carregada.numero = 990003;
        // This is a fixed key, unlike the producer's category, so category 1 has to exist among
        // those already written.
        carregada.categoria = 1;
        carregada.transportador = transportador.toInt64();
        // 12 packets at 24.90 make 298.80; with the kit's 30.00 the goods come to 328.80.
        carregada.itens.push_back(item(5102, 12, 24.90, "P1-1", "PCT"));
        // And a kit of samples, finished goods of the company's own whose material has no fiscal
        // classification yet: the file lists it without NCM and reports it.
        c.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, "
                  "ID_TIPO_ITEM_EFD) SELECT 90, 'Kit de amostras', 'A', 'UN', 'M', t.ID_TIPO_ITEM_EFD "
                  "FROM KELVO_FIS.TIPO_ITEM_EFD t WHERE t.CODIGO_TIPO_EFD = '04'");
        // The kit has no product code and is identified by its material alone, which is why the
        // material is inserted before the note is written.
        Item kit = item(5102, 2, 15.00, "", "UN");
        kit.codigoMaterial = 90;
        kit.descricao = "Kit de amostras";
        carregada.itens.push_back(kit);
        // Written only now, when both items are in place, since grava takes the note as a whole.
        writer.grava(carregada);
    }

    // The demo's fixed asset, with its credit instalment in the month.
    const db::Value itemAtivo = valor(c, "SELECT MIN(ie.SEQUENCIAL_ITEM_ENTRADA) FROM KELVO_MAT.ITEM_ENTRADA ie "
                                         "JOIN KELVO_FIS.V_NOTA_ENTRADA_ICMS v ON v.ID_ITEM_NOTA = ie.ID_ITEM_NOTA "
                                         "WHERE v.CODIGO_EMPRESA = 1 AND v.CFOP IN (1551, 2551) "
                                         "AND v.DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim", periodo);
    // Without a fixed-asset purchase in the month there is no asset 1, and the asset part of
    // completaCodigos then does nothing either.
    if (!itemAtivo.isNull()) {
        // The asset hangs on the entry item, while its acquisition date is the first of the month
        // rather than the date of the note.
        c.execute("INSERT INTO KELVO_FIS.BEM (ID_BEM, CODIGO_EMPRESA, CODIGO_BEM, DESCRICAO, DATA_AQUISICAO, "
                  "SEQUENCIAL_ITEM_ENTRADA) VALUES (1, 1, 'ATV-0001', 'Empacotadora automática', :d, :i)",
                  {{"d", db::Value(inicio)}, {"i", itemAtivo}});
        // Instalment 1 falls in the demo month. The component added by completaCodigos gets row 2
        // of this table, so key 1 must stay with the principal.
        c.execute("INSERT INTO KELVO_FIS.CONTA_CORRENTE_CIAP (ID_CONTA_CORRENTE_CIAP, ID_BEM, DATA_REFERENCIA, "
                  "NUMERO_PARCELA, VALOR, ATIVO) VALUES (1, 1, :d, 1, 462.50, 1)",
                  {{"d", db::Value(inicio)}});
    }
}

} // namespace database::demo
