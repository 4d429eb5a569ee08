/*
 * Fills a fresh test database with one month of documents for two companies and reads back which
 * record types a generated file holds. The rows go in by layers: companies and entities, then
 * categories whose switches name the records a document feeds, then product, stock and prices, and
 * then the documents themselves. Documents are saved through a NotaWriter, and the id it returns
 * is used to add or change rows that the builder's fields are not used for. The closed assessments
 * come last. Identifiers are fixed numbers that tie the layers together, and tests rely on some of
 * them, so a change here must be followed through both.
 */
#include "SintegraFixture.h"

#include "database/demo/NotaBuilder.h"

#include "db/Statement.h"

#include <fstream>

namespace sintegratest {

namespace dm = database::demo;

namespace {

// Unit and NCM are the same for all items; callers change what differs through itens.back()
// straight after adding the item.
dm::Item item(int cfop, double quantidade, double valor, const char* produto, const char* descricao = "Mercadoria")
{
    dm::Item i;
    i.quantidade = quantidade;
    i.valorUnitario = valor;
    i.cfop = cfop;
    i.codigoProduto = produto;
    i.descricao = descricao;
    i.unidade = "UN";
    i.ncm = "10063021";
    return i;
}

// NotaWriter returns ID_NOTA_FISCAL, but CTE and PEDIDO point to the exit by its own sequence,
// which is looked up here. The note must already be saved.
std::int64_t sequencial(db::Connection& conn, const char* tabela, std::int64_t idNota)
{
    // A table or column name cannot be a bound parameter, so it is joined into the text:
    // "NOTA_SAIDA" gives SEQUENCIAL_NOTA_SAIDA from KELVO_MAT.NOTA_SAIDA. Pass only fixed names;
    // the id is bound.
    db::Statement q(conn, std::string("SELECT SEQUENCIAL_") + tabela + " FROM KELVO_MAT." + tabela
                              + " WHERE ID_NOTA_FISCAL = :id");
    q.bind("id", db::Value(idNota));
    q.execute();
    return q.value(0).toInt64();
}

} // namespace

std::set<std::string> tiposDoArquivo(const std::string& caminho)
{
    // A set keeps each type once and in sorted order, so neither the number of lines nor their
    // sequence in the file can be checked with it.
    std::set<std::string> r;
    // In binary mode a carriage return stays at the end of the line, which does no harm because
    // only the first characters are read. A file that cannot be opened gives an empty set.
    std::ifstream in(caminho, std::ios::binary);
    for (std::string l; std::getline(in, l);) {
        std::string t = l.substr(0, 2);
        // Two characters name a type except for 88, whose subtype has one, two or three more. A
        // line starting "88SME" gives "88SME", "88ST" gives "88ST", and "88C" followed by data
        // gives "88C".
        if (t == "88") {
            const std::string tres = l.substr(2, 3), dois = l.substr(2, 2);
            // A new two-character subtype must be added to this list; otherwise it is cut to three
            // characters, as "88EC" would become "88E".
            const bool longo = dois == "01" || dois == "02" || dois == "ST" || dois == "EC" || dois == "SF";
            t = l.substr(0, tres == "SME" || tres == "SMS" ? 5 : longo ? 4 : 3);
        }
        r.insert(t);
    }
    return r;
}

declaracoes::sintegra::Entradas entradas(int empresa, const std::string& arquivo)
{
    declaracoes::sintegra::Entradas e;
    e.empresa = empresa;
    e.inicio = inicio();
    e.fim = fim();
    e.arquivo = arquivo;
    // The state must agree with the company's row in montaMes, where 4 is in MS and 1 and 3 are in
    // SP.
    e.ufEmpresa = empresa == 4 ? "MS" : "SP";
    return e;
}

// Call it once per database: the identifiers are constants, so a second call would insert the same
// rows again.
void montaMes(db::Connection& db)
{
    // The offset is the wanted time minus the present one, so the connection's clock is moved to 5
    // February 2024, 10:20:30, whatever day the tests run.
    db.setClockOffsetMs(relogio().msecs() - base::DateTime::now().msecs());
    // Nine days after the 1st is 10 January. The notes and stock movements use this day, which
    // keeps them inside the assessed month.
    const base::DateTime dia = inicio().addDays(9);

    const char* empresa = "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, "
                          "UF, CIDADE, ENDERECO, NUMERO, BAIRRO, CEP, FONE, FAX, IDENTIFICACAO_EMPRESA, DIRETOR) VALUES "
                          "(:c, :r, :cgc, :ie, 'J', :uf, :cid, 'Rua das Flores', '120', 'Centro', :cep, :fone, :fax, "
                          ":ident, :dir)";
    // Companies 1 and 3 differ only in code, fax, identification and director, so whatever is
    // looked up by CNPJ alone finds both. A nullptr in the table is stored as a null value by the
    // loop below.
    const struct {
        int codigo;
        const char *razao, *cgc, *ie, *uf, *cidade, *cep, *fone, *fax, *ident, *diretor;
    } empresas[] = {
        {1, "Kelvo Alimentos Ltda", "12345678000195", "011004249114", "SP", "São Paulo", "01001000",
         "(11) 3123-4567", "(11) 3123-4568", nullptr, "Maria Souza"},
        {3, "Kelvo Alimentos Ltda", "12345678000195", "011004249114", "SP", "São Paulo", "01001000",
         "(11) 3123-4567", nullptr, "Depósito", nullptr},
        {4, "Kelvo Carnes MS Ltda", "98765432000110", "28.345.678-9", "MS", "Campo Grande", "79002000",
         "(67) 3321-0000", nullptr, "Galpão 2", "João Lima"},
    };
    for (const auto& e : empresas)
        db.execute(empresa, {{"c", db::Value(e.codigo)}, {"r", db::Value(e.razao)}, {"cgc", db::Value(e.cgc)},
                             {"ie", db::Value(e.ie)}, {"uf", db::Value(e.uf)}, {"cid", db::Value(e.cidade)},
                             {"cep", db::Value(e.cep)}, {"fone", db::Value(e.fone)},
                             {"fax", e.fax ? db::Value(e.fax) : db::Value()},
                             {"ident", e.ident ? db::Value(e.ident) : db::Value()},
                             {"dir", e.diretor ? db::Value(e.diretor) : db::Value()}});
    // This row makes company 3 a branch of company 1; the equal CNPJ alone does not record it.
    db.execute("INSERT INTO KELVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 3)");
    // The name :u is used for both columns, so one bound value fills UF and NOME. "EX", the state
    // of the foreign customer, is not among these rows.
    for (const char* uf : {"SP", "RJ", "MS", "RO"})
        db.execute("INSERT INTO KELVO_MAT.ESTADO (UF, NOME) VALUES (:u, :u)", {{"u", db::Value(uf)}});

    const char* entidade = "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, TIPO_ENTIDADE, UF, "
                           "FONE, E_MAIL) VALUES (:id, :n, :doc, :rg, :t, :uf, :fone, :mail)";
    // The documents come in different shapes on purpose of coverage: plain digits, punctuated,
    // with letters in front, and empty. Entity 30 bears the same name as the accountant in
    // CONFIGURACAO_EXERCICIO, a row that holds no CPF, phone or mail.
    const struct {
        int id;
        const char *nome, *doc, *rg, *tipo, *uf, *fone, *mail;
    } entidades[] = {
        {20, "Mercado Paulista Ltda", "11222333000181", "110.042.490-11", "J", "SP", nullptr, nullptr},
        {21, "Atacado Carioca Ltda", "22333444000190", "RG 12.345-678", "J", "RJ", nullptr, nullptr},
        {22, "Ana Pereira", "12345678909", "12.345.678-9", "F", "SP", nullptr, nullptr},
        {23, "Importadora Lisboa", "", "", "J", "EX", nullptr, nullptr},
        {24, "Fazenda Boa Vista", "32165498700", "", "F", "MS", nullptr, nullptr},
        {30, "Carlos Contador", "987.654.321-00", "", "F", "MS", "(67) 99876-5432", "carlos@contabil.com.br"},
    };
    // Only phone and mail turn into nulls. An empty document or registration is passed on as an
    // empty string, as for entity 23.
    for (const auto& e : entidades)
        db.execute(entidade, {{"id", db::Value(e.id)}, {"n", db::Value(e.nome)}, {"doc", db::Value(e.doc)},
                              {"rg", db::Value(e.rg)}, {"t", db::Value(e.tipo)}, {"uf", db::Value(e.uf)},
                              {"fone", e.fone ? db::Value(e.fone) : db::Value()},
                              {"mail", e.mail ? db::Value(e.mail) : db::Value()}});

    // The order categories (exits) and the entry categories, with their Sintegra switches.
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_50, REGISTRO_51, "
               "REGISTRO_53, REGISTRO_54, TIPO_REGISTRO_54, REGISTRO_75, TIPO_REGISTRO_75, REGISTRO_88, TIPO_REGISTRO_88, "
               "INCIDE_IPI, LIVRO_FISCAL) VALUES (10, 'Venda', 1, 1, 1, 1, 'I', 1, 'I', 1, 'I', 1, 1)");
    // Only record 54 is switched on, with type 'C' where the other categories have 'I'; the
    // zero-quantity note 1006 uses it.
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_54, TIPO_REGISTRO_54) "
               "VALUES (15, 'Complemento de preço', 1, 'C')");
    // The transport document alone uses this category, so records 70 and 71 of company 1 rest on
    // it.
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_70, REGISTRO_71) "
               "VALUES (11, 'Frete', 1, 1)");
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_76, TIPO_REGISTRO_76, "
               "REGISTRO_77, TIPO_REGISTRO_77) VALUES (12, 'Telecomunicação', 1, 1, 1, 1)");
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, REGISTRO_50, REGISTRO_85, "
               "REGISTRO_86) VALUES (13, 'Exportação', 1, 1, 1)");
    // The only category here given OPERACAO 'V'. It switches on record 61 and not 50, so note 1005
    // does not follow the path of the ordinary sale.
    db.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, OPERACAO, REGISTRO_61) "
               "VALUES (14, 'Venda balcão', 'V', 1)");
    db.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, REGISTRO_50, "
               "REGISTRO_51, REGISTRO_53, REGISTRO_54, TIPO_REGISTRO_54, REGISTRO_75, TIPO_REGISTRO_75, REGISTRO_88, "
               "TIPO_REGISTRO_88, INCIDE_IPI, LIVRO_FISCAL) VALUES (20, 'Compra', 1, 1, 1, 1, 'I', 1, 'I', 1, 'I', 1, 1)");
    // No other category has REGISTRO_88_GRF set. The form shows its GRF box because of this row,
    // and a form test hides the box by clearing the column.
    db.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, REGISTRO_50, "
               "REGISTRO_54, TIPO_REGISTRO_54, REGISTRO_75, TIPO_REGISTRO_75, REGISTRO_88_GRF, LIVRO_FISCAL) "
               "VALUES (21, 'Compra GRF', 1, 1, 'I', 1, 'I', 1, 1)");
    // Record 88ST hangs on this switch, and company 4's cattle purchase is the document that uses
    // it.
    db.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, REGISTRO_50, "
               "REGISTRO_88ST, LIVRO_FISCAL) VALUES (22, 'Compra de gado', 1, 1, 1)");

    // The product in stock, its material's GRF code, and its stock price.
    db.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) "
               "VALUES (501, 'Arroz', 'UN', 'P')");
    db.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (1, '10063021')");
    // The description has a line break, inner blanks and trailing blanks. Each record is one line
    // of text, so a break copied as it stands would split a record in two. DESCRICAO_FATURAMENTO
    // is null, which leaves DESCRICAO as the only text.
    db.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, PRINCIPAL, DESCRICAO, "
               "DESCRICAO_FATURAMENTO, CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL) VALUES (1, '501', 501, 1, "
               ":d, NULL, 'UN', 1)",
               {{"d", db::Value("Arroz tipo 1\r\n   pacote de 5 kg  ")}});
    db.execute("INSERT INTO KELVO_FIS.PRODUTO_SEFAZ_GRF (CODIGO_MATERIAL, CODIGO_PRODUTO_GRF) VALUES (501, 'GRF-501')");
    // Companies 1 and 3 both point to price table 7, so the one price below serves the stock of
    // either.
    db.execute("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA, TABELA_PRECO_ESTOQUE) VALUES (1, 7)");
    db.execute("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA, TABELA_PRECO_ESTOQUE) VALUES (3, 7)");
    db.execute("INSERT INTO KELVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO) VALUES (7, 7, 'Estoque')");
    // The price takes effect on 1 January, ahead of the base date of 31 January that the inventory
    // test uses.
    db.execute("INSERT INTO KELVO_VEN.PRECO_TABELA_PRODUTO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VIGENCIA, "
               "PRECO) VALUES (7, 1, :d, 12.5)",
               {{"d", db::Value(inicio())}});
    const char* movimento = "INSERT INTO KELVO_MAT.MOVIMENTACAO_ESTOQUE (ID_MOVIMENTACAO_ESTOQUE, CODIGO_EMPRESA, "
                            "CODIGO_MATERIAL, DATA_MOVIMENTACAO, QUANTIDADE) VALUES (:id, :e, 501, :d, :q)";
    // Both movements fall before that base date. At 12.5 a unit, company 1's 10.5 units are worth
    // 131.25 and company 3's 4 units are worth 50.
    db.execute(movimento, {{"id", db::Value(1)}, {"e", db::Value(1)}, {"d", db::Value(dia)}, {"q", db::Value(10.5)}});
    db.execute(movimento, {{"id", db::Value(2)}, {"e", db::Value(3)}, {"d", db::Value(dia)}, {"q", db::Value(4)}});

    dm::NotaWriter writer(db);
    // The company decides the issuer's state, as in entradas, and number and category replace
    // whatever the builder put there. The caller adds the items before saving.
    const auto saida = [&](int empresa, std::int64_t entidade, const char* uf, std::int64_t numero, std::int64_t categoria) {
        dm::Nota n = dm::notaSaida(empresa, empresa == 4 ? "MS" : "SP", entidade, uf, dia);
        n.numero = numero;
        n.categoria = categoria;
        return n;
    };
    const auto entrada = [&](int empresa, std::int64_t entidade, const char* uf, std::int64_t numero, std::int64_t categoria) {
        dm::Nota n = dm::notaEntrada(empresa, empresa == 4 ? "MS" : "SP", entidade, uf, dia);
        n.numero = numero;
        n.categoria = categoria;
        return n;
    };

    // Company 1: a sale of two items, one with accessory expenses, the other with substitution.
    dm::Nota venda = saida(1, 20, "SP", 1001, 10);
    // Two units at 150.25 make 300.50 before the other expenses of 12.5 and the discount of 5.
    // Code "501" is the product registered above; "777" below has no PRODUTO row.
    venda.itens.push_back(item(5102, 2, 150.25, "501", "Arroz tipo 1"));
    venda.itens.back().acessorios.outras = 12.5;
    venda.itens.back().acessorios.desconto = 5;
    // CFOP 5403 and CST 10 both belong to goods under tax substitution, and the margin of 40 gives
    // the builder a substitution base to work from.
    venda.itens.push_back(item(5403, 3, 40, "777", "Feijão"));
    venda.itens.back().mva = 40;
    venda.itens.back().cst = "10";
    venda.itens.back().aliquotaIpi = 5;
    writer.grava(venda);
    dm::Nota complemento = saida(1, 20, "SP", 1006, 15);
    // A price complement has a value but no quantity. The 0 matters: a unit price found by
    // dividing by the quantity has no result here.
    complemento.itens.push_back(item(5102, 0, 30, "501", "Complemento de preço"));
    writer.grava(complemento);
    // A transport document carrying the sale (series "D1" written as "1").
    dm::Nota frete = saida(1, 21, "RJ", 1002, 11);
    // Model 57 is the electronic transport document. The model, species and series must be set
    // before grava, which stores the note as it stands at that moment.
    frete.modelo = "57";
    frete.especie = "CTE";
    frete.serie = "D1";
    frete.itens.push_back(item(6352, 1, 800, "FRETE", "Frete"));
    const std::int64_t idFrete = writer.grava(frete);
    // The CTE row needs the exit's sequence, which exists only once the note is saved.
    db.execute("INSERT INTO KELVO_FIS.CTE (ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, :s)",
               {{"s", db::Value(sequencial(db, "NOTA_SAIDA", idFrete))}});
    db.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET MODALIDADE_FRETE = 1 WHERE ID_NOTA_FISCAL = :id",
               {{"id", db::Value(idFrete)}});
    // A telecommunication bill.
    dm::Nota tele = saida(1, 20, "SP", 1003, 12);
    // Model 22 is the telecommunication bill, and category 12 turns on records 76 and 77 for it.
    // Its series has three characters, unlike the short ones of the other notes.
    tele.modelo = "22";
    tele.especie = "NFST";
    tele.serie = "A12";
    tele.itens.push_back(item(5303, 1, 199.9, "TEL01", "Serviço de telecomunicação"));
    writer.grava(tele);
    // An export.
    dm::Nota exportacao = saida(1, 23, "EX", 1004, 13);
    exportacao.itens.push_back(item(7101, 100, 20, "501", "Arroz tipo 1"));
    exportacao.itens.back().cst = "41";
    const std::int64_t idExportacao = writer.grava(exportacao);
    // The export is joined by a chain: country, sales order, invoice, container, order and exit
    // note. PAIS_DESTINO holds the country's ID_PAIS, 607, not its CODIGO_BACEN, 6076. If one link
    // is missing, the invoice's data can no longer be reached from the note.
    db.execute("INSERT INTO KELVO_FIS.PAIS (ID_PAIS, DESCRICAO, CODIGO_BACEN) VALUES (607, 'Portugal', '6076')");
    db.execute("INSERT INTO KELVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, PAIS_DESTINO) VALUES (1, 1, 607)");
    db.execute("INSERT INTO KELVO_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_SD, DATA_SD, NUMERO_RE, "
               "DATA_APROVACAO_DOCUMENTO, NUMERO_BL, DATA_BL, DATA_AVERBACAO_SD) VALUES (1, 1, '2400123456-7', :d, "
               "'24/0001234-001', :d, 'BL-778899', :d, :d)",
               {{"d", db::Value(dia)}});
    // The order goes in before the container, which names it in SEQUENCIAL_PEDIDO. It is the link
    // between the export's invoice and its note.
    db.execute("INSERT INTO KELVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 'F', :s)",
               {{"s", db::Value(sequencial(db, "NOTA_SAIDA", idExportacao))}});
    db.execute("INSERT INTO KELVO_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (1, 1, 1, 'A')");
    // A counter sale to a natural person, series with a hyphen.
    dm::Nota balcao = saida(1, 22, "SP", 1005, 14);
    balcao.serie = "1-A";
    balcao.itens.push_back(item(5102, 1, 35, "501", "Arroz tipo 1"));
    writer.grava(balcao);

    // A purchase from RJ with freight; its second item has no operation code.
    dm::Nota compra = entrada(1, 21, "RJ", 2001, 20);
    compra.itens.push_back(item(2102, 10, 55.5, "501", "Arroz tipo 1"));
    compra.itens.back().acessorios.frete = 20;
    compra.itens.push_back(item(2102, 1, 10, "900", "Embalagem"));
    const std::int64_t idCompra = writer.grava(compra);
    // The item is saved with CFOP 2102 and cleared afterwards, since item() takes the code as a
    // number. The filter on product '900' leaves the first item its code. This null is what puts a
    // line in the record 54 inconsistency list.
    db.execute("UPDATE KELVO_NFE.ITEM_NOTA SET CFOP = NULL WHERE ID_NOTA_FISCAL = :id AND CODIGO_PRODUTO = '900'",
               {{"id", db::Value(idCompra)}});
    // São Paulo's GRF entry, with its carrier and plate.
    dm::Nota grf = entrada(1, 20, "SP", 2002, 21);
    grf.itens.push_back(item(1102, 4, 25, "501", "Arroz tipo 1"));
    // Material 501 leads to the code 'GRF-501' in PRODUTO_SEFAZ_GRF. The second item is given no
    // material, so the note covers both situations.
    grf.itens.back().codigoMaterial = 501;
    grf.itens.push_back(item(1403, 2, 15, "777", "Feijão"));
    const std::int64_t idGrf = writer.grava(grf);
    db.execute("INSERT INTO KELVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, UF, CGC) "
               "VALUES (20, 20, 'Mercado Paulista Ltda', 'SP', '11222333000181')");
    db.execute("INSERT INTO KELVO_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, NOME, CGC, UF, INSCRICAO_ESTADUAL, "
               "PLACA_VEICULO, UF_PLACA) VALUES (1, 'Transportes Rápidos', '55666777000188', 'SP', '111.222.333-4', "
               "'ABC 1D23', 'SP')");
    db.execute("INSERT INTO KELVO_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE, "
               "DESCRICAO, UTILIZA_PLACA) VALUES (1, '1', 'Rodoviário', 1)");
    // Saving the note has already made its NOTA_ENTRADA row, so this is an update. The supplier,
    // carrier and transport mode it names are inserted just before it.
    db.execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 1, CODIGO_FORNECEDOR = 20, NOTA_ENTRADA = 2002, "
               "SERIE = '1', ESPECIE = 'NFE', SITUACAO = 'A', DATA_LIVRO = :d, TIPO_FRETE = 'C', "
               "CODIGO_TRANSPORTADORA = 1, ID_MODALIDADE_TRANSPORTE = 1 WHERE ID_NOTA_FISCAL = :id",
               {{"d", db::Value(dia)}, {"id", db::Value(idGrf)}});
    // A voided transport-document number.
    db.execute("INSERT INTO KELVO_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, CODIGO_EMPRESA, SERIE, NUMERO, DATA_CRIACAO) "
               "VALUES (1, 1, '1', 1234567, :d)",
               {{"d", db::Value(dia.addDays(2))}});

    // Company 4 (MS): an entry and an exit of record 88, and a cattle purchase.
    dm::Nota compraMs = entrada(4, 21, "RJ", 3001, 20);
    // Categories carry no company, so category 20 serves company 4 as it serves company 1. CFOP
    // 2102 is an interstate purchase, matching a supplier in RJ.
    compraMs.itens.push_back(item(2102, 5, 30, "501", "Arroz tipo 1"));
    writer.grava(compraMs);
    dm::Nota vendaMs = saida(4, 20, "SP", 3002, 10);
    vendaMs.itens.push_back(item(6102, 2, 80, "501", "Arroz tipo 1"));
    writer.grava(vendaMs);
    dm::Nota gado = entrada(4, 24, "MS", 3003, 22);
    // CFOP 1101 is a purchase within the state, as the seller is in MS like the company.
    gado.itens.push_back(item(1101, 12, 2500, "1", "Boi gordo"));
    gado.itens.back().unidade = "CB";
    const std::int64_t idGado = writer.grava(gado);
    db.execute("INSERT INTO KELVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, INSCRICAO_PRODUTOR) VALUES (1, '283456789')");
    // The purchase order is the hub of the cattle data: the receipt, the producer's invoice and,
    // by the update below, the entry note all name it.
    db.execute("INSERT INTO KELVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL) "
               "VALUES (1, 4, 1)");
    db.execute("INSERT INTO KELVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, DATA_RECEBIMENTO) "
               "VALUES (1, 1, :d)",
               {{"d", db::Value(dia)}});
    db.execute("INSERT INTO KELVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_RECEBIMENTO_GADO, PESO) VALUES (1, 1, 6120.5)");
    // A second weighing on the same receipt makes the total 6160.5; a reader that takes one row
    // only would get 6120.5 or 40.
    db.execute("INSERT INTO KELVO_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_RECEBIMENTO_GADO, PESO) VALUES (2, 1, 40)");
    db.execute("INSERT INTO KELVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
               "ID_PROPRIEDADE_RURAL, NUMERO_NOTA_FISCAL_PRODUTOR) VALUES (1, 1, 1, 45678)");
    // Without the order's id the entry would have no way to the rural property, the weighings or
    // the producer's invoice.
    db.execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 4, ORIGEM = 'F', ID_ORDEM_COMPRA_GADO = 1 "
               "WHERE ID_NOTA_FISCAL = :id",
               {{"id", db::Value(idGado)}});
    // The period is the whole of 2024, so the month under test lies inside it.
    db.execute("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, DATA_INICIO, "
               "DATA_FINAL, CONTADOR_NOME, CONTADOR_CRC, CONTADOR_UF) VALUES (1, 4, :i, :f, 'Carlos Contador', "
               "'MS-012345/O', 'MS')",
               {{"i", db::Value(base::DateTime::fromParts(2024, 1, 1))}, {"f", db::Value(base::DateTime::fromParts(2024, 12, 31))}});
    // These documents and the phone are stored with punctuation, while the companies' CNPJs are
    // digits only, so both shapes get read.
    db.execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA, SOFTWARE_HOUSE_NOME, SOFTWARE_HOUSE_CNPJ, "
               "SOFTWARE_HOUSE_CPF_TECNICO, SOFTWARE_HOUSE_FONE, SOFTWARE_HOUSE_EMAIL) VALUES (1, 'Kelvo Sistemas Ltda', "
               "'44.555.666/0001-77', '111.444.777-35', '(11) 4004-1234', 'suporte@kelvo.com.br')");

    // The assessments: company 1's (100) and company 4's (104), both closed.
    const char* apuracao = "INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, "
                           "DATA_FINAL, DATA_FECHAMENTO) VALUES (:id, :e, 'P', :i, :f, :fech)";
    // Naming std::pair in the first element fixes the list's type, so further assessments can be
    // added as plain braces.
    for (const auto& [id, e] : {std::pair{100, 1}, {104, 4}})
        db.execute(apuracao, {{"id", db::Value(id)}, {"e", db::Value(e)}, {"i", db::Value(inicio())},
                              {"f", db::Value(fim())}, {"fech", db::Value(fim().addDays(5))}});
}

} // namespace sintegratest
