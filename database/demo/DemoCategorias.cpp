/*
 * Gives the demo database its entry-note categories, the code tables they refer to and the lists
 * that hang from them. The entry point checks two conditions separately, whether categories still
 * lack their options and whether the child tables are empty, and writes the halves that are due in
 * one transaction. Code tables come before categories, and categories before child rows, because
 * later rows use keys written earlier. Child rows hang from fixed category keys, and a category
 * that is absent is skipped. Rows go through one insert helper, and the guards (table empty, key
 * absent, NVL) keep data that is already there.
 */
#include "database/demo/DemoCategorias.h"

#include "database/demo/DemoData.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {
namespace {

using Linha = std::vector<std::pair<std::string, db::Value>>;

// The categories already carry the module's options once one of them is to be accounted for.
bool temOpcoes(db::Connection& conn)
{
    // CONTABILIZAR serves as the marker because comuns() sets it on every category it touches, so
    // one run is enough to make this true. A failed query gives false, which the caller takes as
    // options still to be written.
    db::Statement st(conn, "SELECT COUNT(*) N FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE CONTABILIZAR IS NOT NULL");
    return st.execute() && st.value(0, db::ColumnType::Integer).toInt() > 0;
}

// COUNT(*) yields a row even for an empty table, so the number decides. A query that fails gives
// false: a table that cannot be read counts as filled and is left alone. The name is joined into
// the SQL text, so pass literals.
bool vazia(db::Connection& conn, const char* tabela)
{
    db::Statement st(conn, "SELECT COUNT(*) N FROM " + std::string(tabela));
    return st.execute() && st.value(0, db::ColumnType::Integer).toInt() == 0;
}

// One row; the table and column names are this file's own.
void insere(db::Connection& conn, const char* tabela, const Linha& linha)
{
    // Each column name is used twice, in the column list and as the name of its bind parameter. A
    // row of CODIGO and DESCRICAO becomes "(CODIGO, DESCRICAO) VALUES (:CODIGO, :DESCRICAO)". A
    // row therefore needs at least one column and must not name the same column twice.
    std::string colunas, valores;
    std::vector<std::pair<std::string, db::Value>> params;
    for (const auto& [coluna, valor] : linha) {
        colunas += (colunas.empty() ? "" : ", ") + coluna;
        valores += (valores.empty() ? ":" : ", :") + coluna;
        params.emplace_back(coluna, valor);
    }
    conn.execute("INSERT INTO " + std::string(tabela) + " (" + colunas + ") VALUES (" + valores + ")", params);
}

// A code table's rows; a row whose key the table holds already is left as it is.
void codigos(db::Connection& conn, const char* tabela, const char* chave, const char* descricao,
             const std::vector<std::pair<db::Value, const char*>>& linhas)
{
    // The check is made row by row, so a partly filled table gets just its missing codes, and a
    // description already stored is not changed. If the count itself fails, the row is skipped.
    for (const auto& [codigo, texto] : linhas) {
        db::Statement st(conn, "SELECT COUNT(*) N FROM " + std::string(tabela) + " WHERE " + chave + " = :C");
        st.bind("C", codigo);
        if (st.execute() && st.value(0, db::ColumnType::Integer).toInt() == 0)
            insere(conn, tabela, {{chave, codigo}, {descricao, db::Value(texto)}});
    }
}

// Makes a text value, so that codes such as "00" or "01" keep their leading zero.
db::Value t(const char* s)
{
    return db::Value(s);
}

// Makes a numeric value, for keys, flags and codes held as numbers.
db::Value n(int i)
{
    return db::Value(i);
}

// Must run before categorias(), whose rows use keys written here. Some tables are filled with
// plain inserts that expect those keys to be absent; others are guarded by vazia() or codigos().
// The caller runs it only while no category has its options.
void referencias(db::Connection& conn)
{
    // Codes 1 to 7 carry operation E and 51 to 53 carry S. The categories written later refer to
    // 1, 5, 6 and 7, so those numbers must stay in step with categorias().
    for (const auto& [codigo, descricao, operacao] : std::vector<std::tuple<int, const char*, const char*>>{
             {1, "COMPRA PARA REVENDA", "E"}, {2, "COMPRA PARA INDUSTRIALIZAÇÃO", "E"},
             {3, "COMPRA DE MATERIAL DE USO E CONSUMO", "E"}, {4, "ENTRADA DE ATIVO IMOBILIZADO", "E"},
             {5, "DEVOLUÇÃO DE VENDA", "E"}, {6, "ENTRADA POR EMPRÉSTIMO", "E"}, {7, "ENTRADA DE IMPORTAÇÃO", "E"},
             {51, "ESTORNO DE ENTRADA", "S"}, {52, "VENDA DE MERCADORIA", "S"}, {53, "DEVOLUÇÃO DE COMPRA", "S"}})
        insere(conn, "KELVO_MAT.TIPO_MOVIMENTACAO",
               {{"CODIGO_TIPO_MOVIMENTACAO", n(codigo)}, {"DESCRICAO", t(descricao)}, {"OPERACAO", t(operacao)}});

    // Needed before the categories because the service category names cost object 10. Tables that
    // already hold rows are passed over inside it.
    planoDeContas(conn);

    // Groups go in first, since each EMPENHO row below names one of these three keys.
    for (const auto& [codigo, descricao, tipo] : std::vector<std::tuple<int, const char*, const char*>>{
             {1, "DESPESAS", "D"}, {2, "NÃO OPERACIONAIS", "I"}, {3, "RECEITAS", "R"}})
        insere(conn, "KELVO_GER.GRUPO_EMPENHO",
               {{"CODIGO_GRUPO_EMPENHO", n(codigo)}, {"DESCRICAO", t(descricao)}, {"TIPO", t(tipo)}});
    // The last two rows are the exceptions: 4002 is inactive, and 4003 is active but has the
    // financial flag at 0. The final number of each row is its group, so 4001 belongs to group 3,
    // RECEITAS.
    for (const auto& [codigo, descricao, ativo, financeiro, grupo] :
         std::vector<std::tuple<int, const char*, int, int, int>>{
             {3101, "FRETES E CARRETOS", 1, 1, 1},
             {3102, "MATERIAL DE USO E CONSUMO", 1, 1, 1},
             {3103, "ENERGIA ELÉTRICA", 1, 1, 2},
             {4001, "RECEITA DE FRETE", 1, 1, 3},
             {4002, "FRETES DE 2019 (ENCERRADO)", 0, 1, 1},
             {4003, "RATEIO INTERNO", 1, 0, 1}})
        insere(conn, "KELVO_GER.EMPENHO",
               {{"CODIGO_EMPENHO", n(codigo)}, {"DESCRICAO", t(descricao)}, {"ATIVO", n(ativo)},
                {"TIPO_EMPENHO_FINANCEIRO", n(financeiro)}, {"CODIGO_GRUPO_EMPENHO", n(grupo)}});

    // The numeric id, not the short code, is what categories store: comuns() uses 1 (DUP) and the
    // service category uses 5 (FAT).
    for (const auto& [id, codigo, descricao] : std::vector<std::tuple<int, const char*, const char*>>{
             {1, "DUP", "DUPLICATA"}, {2, "BOL", "BOLETO BANCÁRIO"}, {3, "NF", "NOTA FISCAL"}, {4, "CHQ", "CHEQUE"},
             {5, "FAT", "FATURA"}})
        insere(conn, "KELVO_FIN.ESPECIE_TITULO",
               {{"SEQUENCIAL_ESPECIE_TITULO", n(id)}, {"CODIGO_ESPECIE", t(codigo)}, {"DESCRICAO", t(descricao)}});
    codigos(conn, "KELVO_FIS.LAYOUT_NOTA_FISCAL", "ID_LAYOUT_NOTA_FISCAL", "DESCRICAO",
            {{n(1), "DANFE RETRATO"}, {n(2), "DANFE PAISAGEM"}, {n(3), "NOTA FISCAL MODELO 1/1A"}});

    // The guard looks at the whole table: a single existing row keeps all thirteen out. The id is
    // not the document code, and categories store the id: 3 stands for code 04 and 9 for code 55.
    if (vazia(conn, "KELVO_FIS.MODELO_DOCUMENTO_EFD"))
    for (const auto& [id, codigo, descricao, eletronico] : std::vector<std::tuple<int, const char*, const char*, int>>{
             {1, "01", "Nota Fiscal", 0},
             {2, "1B", "Nota Fiscal Avulsa", 0},
             {3, "04", "Nota Fiscal de Produtor", 0},
             {4, "06", "Nota Fiscal/Conta de Energia Elétrica", 0},
             {5, "07", "Nota Fiscal de Serviço de Transporte", 0},
             {6, "08", "Conhecimento de Transporte Rodoviário de Cargas", 0},
             {7, "21", "Nota Fiscal de Serviço de Comunicação", 0},
             {8, "22", "Nota Fiscal de Serviço de Telecomunicação", 0},
             {9, "55", "Nota Fiscal Eletrônica", 1},
             {10, "57", "Conhecimento de Transporte Eletrônico", 1},
             {11, "65", "Nota Fiscal de Consumidor Eletrônica", 1},
             {12, "66", "Nota Fiscal de Energia Elétrica Eletrônica", 1},
             {13, "67", "Conhecimento de Transporte Eletrônico para Outros Serviços", 1}})
        insere(conn, "KELVO_FIS.MODELO_DOCUMENTO_EFD",
               {{"ID_MODELO_DOCUMENTO_EFD", n(id)}, {"CODIGO", t(codigo)}, {"DESCRICAO", t(descricao)},
                {"ELETRONICO", n(eletronico)}});

    // Only road transport has UTILIZA_PLACA at 1.
    for (const auto& [id, codigo, descricao, placa] : std::vector<std::tuple<int, const char*, const char*, int>>{
             {1, "01", "RODOVIÁRIO", 1}, {2, "02", "AÉREO", 0}, {3, "03", "AQUAVIÁRIO", 0}, {4, "04", "FERROVIÁRIO", 0},
             {5, "05", "DUTOVIÁRIO", 0}})
        insere(conn, "KELVO_MAT.MODALIDADE_TRANSPORTE",
               {{"ID_MODALIDADE_TRANSPORTE", n(id)}, {"CODIGO_MODALIDADE_TRANSPORTE", t(codigo)},
                {"DESCRICAO", t(descricao)}, {"UTILIZA_PLACA", n(placa)}});
    codigos(conn, "KELVO_FIS.MODALIDADE_FRETE_NFE", "CODIGO", "DESCRICAO",
            {{n(0), "CONTRATAÇÃO DO FRETE POR CONTA DO REMETENTE (CIF)"},
             {n(1), "CONTRATAÇÃO DO FRETE POR CONTA DO DESTINATÁRIO (FOB)"},
             {n(2), "CONTRATAÇÃO DO FRETE POR CONTA DE TERCEIROS"},
             {n(3), "TRANSPORTE PRÓPRIO POR CONTA DO REMETENTE"},
             {n(4), "TRANSPORTE PRÓPRIO POR CONTA DO DESTINATÁRIO"},
             {n(7), "FRETE POR CONTA DO OPERADOR LOGÍSTICO"},
             {n(9), "SEM OCORRÊNCIA DE TRANSPORTE"}});

    // The states named later by the freight exceptions (AM, RR, AP) and by the adjustments (SP,
    // MG, PR) are all in this list.
    codigos(conn, "KELVO_MAT.ESTADO", "UF", "NOME",
            {{t("AC"), "ACRE"}, {t("AL"), "ALAGOAS"}, {t("AP"), "AMAPÁ"}, {t("AM"), "AMAZONAS"}, {t("BA"), "BAHIA"},
             {t("CE"), "CEARÁ"}, {t("DF"), "DISTRITO FEDERAL"}, {t("ES"), "ESPÍRITO SANTO"}, {t("GO"), "GOIÁS"},
             {t("MA"), "MARANHÃO"}, {t("MT"), "MATO GROSSO"}, {t("MS"), "MATO GROSSO DO SUL"}, {t("MG"), "MINAS GERAIS"},
             {t("PA"), "PARÁ"}, {t("PB"), "PARAÍBA"}, {t("PR"), "PARANÁ"}, {t("PE"), "PERNAMBUCO"}, {t("PI"), "PIAUÍ"},
             {t("RJ"), "RIO DE JANEIRO"}, {t("RN"), "RIO GRANDE DO NORTE"}, {t("RS"), "RIO GRANDE DO SUL"},
             {t("RO"), "RONDÔNIA"}, {t("RR"), "RORAIMA"}, {t("SC"), "SANTA CATARINA"}, {t("SP"), "SÃO PAULO"},
             {t("SE"), "SERGIPE"}, {t("TO"), "TOCANTINS"}});
    // Holds the codes the category maps translate between, except 5101, which filhos() adds
    // itself.
    codigos(conn, "KELVO_MAT.NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO", "NOME",
            {{n(1101), "COMPRA PARA INDUSTRIALIZAÇÃO"},
             {n(1102), "COMPRA PARA COMERCIALIZAÇÃO"},
             {n(1202), "DEVOLUÇÃO DE VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
             {n(1253), "COMPRA DE ENERGIA ELÉTRICA POR ESTABELECIMENTO COMERCIAL"},
             {n(1353), "AQUISIÇÃO DE SERVIÇO DE TRANSPORTE POR ESTABELECIMENTO COMERCIAL"},
             {n(1551), "COMPRA DE BEM PARA O ATIVO IMOBILIZADO"},
             {n(1556), "COMPRA DE MATERIAL PARA USO OU CONSUMO"},
             {n(1908), "ENTRADA DE BEM POR CONTA DE CONTRATO DE COMODATO"},
             {n(2102), "COMPRA PARA COMERCIALIZAÇÃO"},
             {n(3102), "COMPRA PARA COMERCIALIZAÇÃO"},
             {n(5102), "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
             {n(6102), "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"}});

    // The keys are text. The maps written by filhos() use 00, 10, 20 and 60 from this list, so
    // removing one of them would leave a map pointing at a code without a description.
    codigos(conn, "KELVO_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA", "DESCRICAO",
            {{t("00"), "TRIBUTADA INTEGRALMENTE"}, {t("10"), "TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA"},
             {t("20"), "COM REDUÇÃO DE BASE DE CÁLCULO"}, {t("40"), "ISENTA"}, {t("41"), "NÃO TRIBUTADA"},
             {t("50"), "SUSPENSÃO"}, {t("51"), "DIFERIMENTO"}, {t("60"), "ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA"},
             {t("70"), "COM REDUÇÃO DE BASE DE CÁLCULO E COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA"},
             {t("90"), "OUTRAS"}});
    codigos(conn, "KELVO_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI", "DESCRICAO",
            {{t("00"), "ENTRADA COM RECUPERAÇÃO DE CRÉDITO"}, {t("02"), "ENTRADA ISENTA"}, {t("03"), "ENTRADA NÃO TRIBUTADA"},
             {t("49"), "OUTRAS ENTRADAS"}, {t("50"), "SAÍDA TRIBUTADA"}, {t("99"), "OUTRAS SAÍDAS"}});
    codigos(conn, "KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "CODIGO_SITUACAO_PIS_COFINS", "DESCRICAO",
            {{t("01"), "OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA BÁSICA"},
             {t("50"), "OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA TRIBUTADA NO MERCADO INTERNO"},
             {t("70"), "OPERAÇÃO DE AQUISIÇÃO SEM DIREITO A CRÉDITO"},
             {t("73"), "OPERAÇÃO DE AQUISIÇÃO A ALÍQUOTA ZERO"},
             {t("98"), "OUTRAS OPERAÇÕES DE ENTRADA"},
             {t("99"), "OUTRAS OPERAÇÕES"}});
    codigos(conn, "KELVO_FIS.BASE_CREDITO_PIS_COFINS", "CODIGO", "DESCRICAO",
            {{n(1), "AQUISIÇÃO DE BENS PARA REVENDA"},
             {n(2), "AQUISIÇÃO DE BENS UTILIZADOS COMO INSUMO"},
             {n(3), "AQUISIÇÃO DE SERVIÇOS UTILIZADOS COMO INSUMO"},
             {n(4), "ENERGIA ELÉTRICA E TÉRMICA, INCLUSIVE SOB A FORMA DE VAPOR"},
             {n(7), "ARMAZENAGEM DE MERCADORIA E FRETE NA OPERAÇÃO DE VENDA"},
             {n(13), "OUTRAS OPERAÇÕES COM DIREITO A CRÉDITO"},
             {n(14), "ATIVIDADE DE TRANSPORTE DE CARGAS - SUBCONTRATAÇÃO"}});
    // Written only into an empty table. Row 3 is the one with EXTRA_APURACAO at 1; with these rows
    // in place filhos() picks 1 as its ordinary history and 3 as its extra-assessment one, and
    // needs to create none.
    if (vazia(conn, "KELVO_FIS.HISTORICO_ICMS"))
    for (const auto& [id, descricao, ajuste, tipo, extra] :
         std::vector<std::tuple<int, const char*, const char*, const char*, int>>{
             {1, "CRÉDITO DE ICMS SOBRE ATIVO PERMANENTE (CIAP)", "SP020720", "C", 0},
             {2, "ESTORNO DE CRÉDITO - ENERGIA ELÉTRICA", "SP010301", "D", 0},
             {3, "DIFERENCIAL DE ALÍQUOTA RECOLHIDO EM GUIA PRÓPRIA", "SP000207", "D", 1}})
        insere(conn, "KELVO_FIS.HISTORICO_ICMS",
               {{"ID_HISTORICO_ICMS", n(id)}, {"DESCRICAO", t(descricao)}, {"CODIGO_AJUSTE", t(ajuste)},
                {"TIPO", t(tipo)}, {"EXTRA_APURACAO", n(extra)}});

    // The code-table helper is reused for a settings row: the company is the key and the XML
    // version takes the place of the description. A company that already has a row keeps its
    // version.
    codigos(conn, "KELVO_VEN.PARAMETROS", "CODIGO_EMPRESA", "VERSAO_XML_NFE", {{n(kDemoCompany), "4.00"}});
    // NVL fills only what is null, so settings already chosen survive. There is no WHERE, so the
    // update reaches every row of the table.
    conn.execute("UPDATE KELVO.CONFIG_KELVO SET PLANO_CONTAS_UNIFICADO = NVL(PLANO_CONTAS_UNIFICADO, 0), "
                 "CODIGO_PAIS_EMPRESA = NVL(CODIGO_PAIS_EMPRESA, 1058)");
}

// What every demo category holds unless it says otherwise.
Linha comuns()
{
    // Used in two ways: as the base of each new category and as the filler for nulls in the
    // existing ones. A column added here changes both. CONTABILIZAR must stay in the list, because
    // temOpcoes() looks at it to know the work is done.
    return {{"ATIVA", n(1)},          {"REGISTRO_50", n(1)},      {"REGISTRO_51", n(1)},
            {"REGISTRO_53", n(1)},    {"PERMITIR_DIGITACAO_MANUAL", n(1)}, {"CONTABILIZAR", n(1)},
            {"OPERACAO_CONTROLE_PATRIMONIAL", t("A")}, {"TIPO_DEVOLUCAO", t("V")},
            {"FORMA_PGTO_SEFAZ", t("15")}, {"ATUALIZA_ESTOQUE_ENTRADA", t("N")},
            {"CODIGO_MOTIVO_DESONERACAO_ICMS", n(9)}, {"TIPO_REGISTRO_54", t("I")}, {"TIPO_REGISTRO_75", t("I")},
            {"TIPO_REGISTRO_88", t("I")}, {"TIPO_REGISTRO_76", n(0)}, {"TIPO_REGISTRO_77", n(0)},
            {"OBRIGATORIO_TITULO_PAGAR", n(0)}, {"SEQUENCIAL_ESPECIE_TITULO", n(1)}};
}

// Builds one category from the defaults of comuns() with its own values laid over them, then
// inserts it under the next sequence key. Expects the sequence to be past the keys in use, which
// categorias() sees to.
void categoria(db::Connection& conn, const char* descricao, const Linha& proprios)
{
    // The map keeps one value per column. Simply joining the two lists would name an overridden
    // column twice, and the INSERT would be rejected.
    std::map<std::string, db::Value> colunas;
    for (const auto& [c, v] : comuns())
        colunas[c] = v;
    // Goes second so that the category's own value wins: for the service category FORMA_PGTO_SEFAZ
    // goes from 15 to 99 and SEQUENCIAL_ESPECIE_TITULO from 1 to 5.
    for (const auto& [c, v] : proprios)
        colunas[c] = v;
    db::Statement seq(conn, "SELECT KELVO_MAT.SQ_CATEGORIA_NOTA_ENTRADA.NEXTVAL N FROM DUAL");
    seq.execute();
    // Key and description are added outside the map, so a category's own list must not contain
    // either of these columns.
    Linha linha{{"SEQUENCIAL_CATEGORIA_ENTRADA", seq.value(0, db::ColumnType::Integer)}, {"DESCRICAO", t(descricao)}};
    for (const auto& [c, v] : colunas)
        linha.emplace_back(c, v);
    insere(conn, "KELVO_MAT.CATEGORIA_NOTA_ENTRADA", linha);
}

// Works in a fixed order: fill the nulls of existing categories, move the sequence past their
// keys, then add the new categories.
void categorias(db::Connection& conn)
{
    // The categories the demo's documents already use get the options a new category starts with.
    std::string sets;
    std::vector<std::pair<std::string, db::Value>> valores;
    for (const auto& [c, v] : comuns()) {
        // Each default becomes a piece such as "ATIVA = NVL(ATIVA, :ATIVA)", which leaves a value
        // already set as it is.
        sets += (sets.empty() ? "" : ", ") + c + " = NVL(" + c + ", :" + c + ")";
        valores.emplace_back(c, v);
    }
    // Has to come before the new categories are inserted. Run afterwards, it would put 1 into the
    // title type that the loan category leaves empty on purpose.
    conn.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET " + sets, valores);
    // New keys start after the keys the demo wrote without the sequence.
    db::Statement maior(conn, "SELECT NVL(MAX(SEQUENCIAL_CATEGORIA_ENTRADA), 0) N FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA");
    maior.execute();
    const int ultimo = maior.value(0, db::ColumnType::Integer).toInt();
    // Draws from the sequence until it reaches the highest key. With a highest key of 8 and a
    // sequence starting at 1, it draws 1 to 8 and the first new category gets 9. A sequence
    // already further on gives up one number, leaving a gap; with an empty table nothing is drawn.
    for (int atual = 0; atual < ultimo;) {
        db::Statement seq(conn, "SELECT KELVO_MAT.SQ_CATEGORIA_NOTA_ENTRADA.NEXTVAL N FROM DUAL");
        seq.execute();
        atual = seq.value(0, db::ColumnType::Integer).toInt();
    }
    const db::Value um = n(1);
    // Cost object 10 comes from planoDeContas() and title type 5 from referencias(). Payment form
    // 99 goes with a written description of the means of payment.
    categoria(conn, "NOTAS DE SERVIÇOS",
              {{"SERVICOS", um}, {"CALCULA_IRRF", um}, {"CALCULA_CSLL", um}, {"FORMA_PGTO_SEFAZ", t("99")},
               {"DESC_MEIO_PAGAMENTO_SEFAZ", t("DEPÓSITO EM CONTA CORRENTE")}, {"SEQUENCIAL_ESPECIE_TITULO", n(5)},
               {"CODIGO_OBJETO_CUSTO", n(10)}, {"CONTRATO_DESPESA", um}});
    // Document model 3 is the id of code 04, the rural producer's note, and movement type 1 is
    // purchase for resale.
    categoria(conn, "COMPRA DE GADO",
              {{"CODIGO_TIPO_MOVIMENTACAO", n(1)}, {"NOTA_COMPRA_GADO", um}, {"NFE_PRODUTOR_RURAL", um},
               {"EXIGE_ORDEM_COMPRA_ANIMAIS", um}, {"ESTOQUE", um}, {"LIVRO_FISCAL", um},
               {"ID_MODELO_DOCUMENTO_EFD", n(3)}, {"PREVIDENCIA_CONTRIBUICAO", t("1")}});
    categoria(conn, "NF-E DE ESTORNO",
              {{"NFE_ESTORNO", um}, {"DEVOLUCAO", um}, {"SOLICITAR_BOLETIM_OCORRENCIA", um}, {"LIVRO_FISCAL", um},
               {"ID_MODELO_DOCUMENTO_EFD", n(9)}, {"CODIGO_TIPO_MOVIMENTACAO", n(5)}});
    categoria(conn, "IMPORTAÇÃO",
              {{"IMPORTACAO", um}, {"POSSUI_REGIME_ESPECIAL", um}, {"REGIME_ESPECIAL", t("RE 2023/0001234-5")},
               {"CODIGO_MOTIVO_DESONERACAO_ICMS", n(9)}, {"CODIGO_TIPO_MOVIMENTACAO", n(7)}, {"ESTOQUE", um},
               {"LIVRO_FISCAL", um}, {"ID_MODELO_DOCUMENTO_EFD", n(9)}, {"CREDITA_ICMS", um}, {"CREDITA_IPI", um},
               {"UTILIZA_INVOICE", um}});
    // The empty value is deliberate: it replaces the default title type 1, which leaving the
    // column out would bring back.
    categoria(conn, "ENTRADA POR EMPRÉSTIMO",
              {{"EMPRESTIMO", um}, {"CODIGO_TIPO_MOVIMENTACAO", n(6)}, {"ESTOQUE", um}, {"LIVRO_FISCAL", um},
               {"ID_MODELO_DOCUMENTO_EFD", n(9)}, {"SEQUENCIAL_ESPECIE_TITULO", db::Value()}});
    // Overrides the default ATIVA of 1, so the demo also has an inactive category.
    categoria(conn, "COMPRA PARA REVENDA (ANTIGA)",
              {{"ATIVA", n(0)}, {"CODIGO_TIPO_MOVIMENTACAO", n(1)}, {"ESTOQUE", um}});
}

// Reads the first column as a number and gives 0 when the query fails or the value is null. MIN or
// MAX over no rows is null, so callers can treat 0 as "none found".
int um(db::Connection& conn, const std::string& sql)
{
    db::Statement st(conn, sql);
    return st.execute() && !st.value(0, db::ColumnType::Integer).isNull() ? st.value(0, db::ColumnType::Integer).toInt() : 0;
}

// True only when all eight child tables are empty. filhos() inserts its lists without looking for
// existing rows, so a single row in any of these tables must hold it back, or the lists could be
// doubled. A table that cannot be read holds it back too.
bool semFilhos(db::Connection& conn)
{
    for (const char* t : {"KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP", "KELVO_MAT.CATEGORIA_AJUSTES_EFD",
                          "KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE", "KELVO_MAT.CATEGORIA_ENTRADA_USUARIO",
                          "KELVO_MAT.DEPARA_NATUREZA_OPERACAO", "KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                          "KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "KELVO_MAT.DEPARA_ST_PIS_COFINS"})
        if (!vazia(conn, t))
            return false;
    return true;
}

// The key of a child row from its table's sequence.
db::Value chave(db::Connection& conn, const char* sequencia)
{
    // Each call uses up a number, so it is called once per inserted row.
    db::Statement seq(conn, std::string("SELECT ") + sequencia + ".NEXTVAL N FROM DUAL");
    seq.execute();
    return seq.value(0, db::ColumnType::Integer);
}

// The database users: the demo user and the module's other users hold the suite's role; one
// user of another system does not.
void usuarios(db::Connection& conn)
{
    // The role's number, or 0 when the role does not exist; with 0 the users are still created,
    // but without a grant.
    const int papel = um(conn, "SELECT MIN(USER#) FROM SYS.USER$ WHERE NAME = 'KELVO_USER' AND TYPE# = 0");
    for (const auto& [nome, comPapel] : std::vector<std::pair<const char*, bool>>{
             {kDemoUser, true}, {"ANA.SILVA", true}, {"BRUNO.COSTA", true}, {"CARLA.MENDES", true},
             {"DIEGO.ROCHA", false}}) {
        // A name already present is skipped altogether, so an existing user gets no grant from
        // here either.
        db::Statement existe(conn, "SELECT COUNT(*) N FROM SYS.USER$ WHERE NAME = :N");
        existe.bind("N", db::Value(nome));
        if (existe.execute() && existe.value(0, db::ColumnType::Integer).toInt() > 0)
            continue;
        // Numbers start at 201 and follow the highest in use: a maximum of 95 gives 201, a maximum
        // of 350 gives 351. It is read again for each user because the previous insert has raised
        // it.
        const int numero = std::max(200, um(conn, "SELECT MAX(USER#) FROM SYS.USER$")) + 1;
        insere(conn, "SYS.USER$", {{"USER#", n(numero)}, {"NAME", t(nome)}, {"TYPE#", n(1)}});
        // The grant pairs the new user's number with the role's number.
        if (comPapel && papel)
            insere(conn, "SYS.SYSAUTH$", {{"GRANTEE#", n(numero)}, {"PRIVILEGE#", n(papel)}});
    }
}

// The child rows of the demo categories: state exceptions on the freight category, adjustments by
// state on resale and energy, freight natures, code maps on resale and industrialisation, a users
// list on the use-and-consumption category.
void filhos(db::Connection& conn)
{
    // Fixed keys of the categories the demo's documents use. They are not looked up by
    // description, so they must match the keys those categories were written with.
    const int revenda = 1, industrializacao = 2, consumo = 3, frete = 6, energia = 8;
    // Every group of rows below asks this first, so that no child row is written for a category
    // that is absent.
    const auto existe = [&](int categoria) {
        return um(conn, "SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                            + std::to_string(categoria))
            > 0;
    };
    if (existe(frete)) {
        // The flags are set together with the rows that depend on them, so the freight category is
        // marked as freight whenever it has its state exceptions and natures.
        conn.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET PERMITIR_TRANSP_INTERESTADUAL = 1, FRETE = 1 "
                     "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C",
                     {{"C", n(frete)}});
        for (const char* uf : {"AM", "RR", "AP"})
            insere(conn, "KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP",
                   {{"ID_CATEGORIA_EXCECAO_UF_CFOP", chave(conn, "KELVO_MAT.SQ_CATEGORIA_EXCECAO_UF_CFOP")},
                    {"SEQUENCIAL_CATEGORIA_ENTRADA", n(frete)}, {"UF", t(uf)}});
        // Each triple is credit code, PIS/COFINS situation and freight nature: the first row gives
        // nature 2 credit code 2 with situation 50.
        for (const auto& [credito, cst, natureza] :
             std::vector<std::tuple<int, const char*, int>>{{2, "50", 2}, {13, "50", 3}, {7, "70", 0}})
            insere(conn, "KELVO_MAT.CATEGORIA_ENTRADA_NAT_FRETE",
                   {{"ID_CATEGORIA_ENTRADA_NAT_FRETE", chave(conn, "KELVO_MAT.SQ_CATEGORIA_ENTRADA_NAT_FRETE")},
                    {"SEQUENCIAL_CATEGORIA_ENTRADA", n(frete)}, {"CODIGO_CREDITO", n(credito)},
                    {"CODIGO_SITUACAO_PIS_COFINS", t(cst)}, {"NATUREZA_FRETE", n(natureza)}});
    }
    // An ordinary history for purchases and an extra-assessment one for the energy note.
    int comum = um(conn, "SELECT MIN(ID_HISTORICO_ICMS) FROM KELVO_FIS.HISTORICO_ICMS WHERE NVL(EXTRA_APURACAO, 0) = 0");
    int extra = um(conn, "SELECT MIN(ID_HISTORICO_ICMS) FROM KELVO_FIS.HISTORICO_ICMS WHERE EXTRA_APURACAO = 1");
    // A 0 means no such history exists, so one is created under the highest key plus one. The key
    // is read inside the loop so the two cannot collide: on an empty table the ordinary one gets 1
    // and the extra one 2. Comparing the pointer with &extra picks the text and the flag.
    for (int* h : {&comum, &extra}) {
        if (*h)
            continue;
        *h = um(conn, "SELECT NVL(MAX(ID_HISTORICO_ICMS), 0) FROM KELVO_FIS.HISTORICO_ICMS") + 1;
        insere(conn, "KELVO_FIS.HISTORICO_ICMS",
               {{"ID_HISTORICO_ICMS", n(*h)}, {"DESCRICAO", t(h == &extra ? "ENERGIA ELÉTRICA - EXTRA-APURAÇÃO" : "OUTROS CRÉDITOS")},
                {"TIPO", t("C")}, {"ESTORNO", n(0)}, {"EXTRA_APURACAO", n(h == &extra ? 1 : 0)}});
    }
    // Built after the loop above because it copies the two history keys as they stand. Only energy
    // in SP uses the extra-assessment history.
    const std::tuple<int, const char*, const char*, const char*, const char*, int> ajustes[] = {
        {revenda, "CP", "SP", "SP10090718", "SP020799", comum},
        {revenda, "CP", "MG", "MG10990001", "MG020099", comum},
        {energia, "EE", "SP", "SP40090218", "SP099719", extra},
        {energia, "CP", "PR", "PR10000001", "PR020001", comum},
    };
    // Marks the category as an energy note and gives it a ledger remark only if it has none.
    if (existe(energia))
        conn.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_ENERGIA_ELETRICA = 1, "
                     "OBSERVACAO_LIVRO_FISCAL = NVL(OBSERVACAO_LIVRO_FISCAL, 'ENCARGOS E DISTRIBUICAO ENERGIA MERCADO LIVRE') "
                     "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C",
                     {{"C", n(energia)}});
    for (const auto& [categoria, finalidade, uf, codigo, apuracao, historico] : ajustes)
        if (existe(categoria))
            insere(conn, "KELVO_MAT.CATEGORIA_AJUSTES_EFD",
                   {{"ID_CATEGORIA_AJUSTES_EFD", chave(conn, "KELVO_MAT.SQ_CATEGORIA_AJUSTES_EFD")},
                    {"SEQUENCIAL_CATEGORIA_ENTRADA", n(categoria)}, {"FINALIDADE", t(finalidade)}, {"UF", t(uf)},
                    {"CODIGO_AJUSTE", t(codigo)}, {"CODIGO_AJUSTE_APURACAO", t(apuracao)},
                    {"ID_HISTORICO_ICMS", n(historico)}});
    // Describes one map table: its name, sequence, key column, source and target columns, and the
    // code pairs. The four tables share this shape, so one loop can fill them all. The names end
    // up in SQL text, while the pairs are bound as values.
    struct Mapa {
        const char* tabela;
        const char* sequencia;
        const char* id;
        const char* de;
        const char* para;
        std::vector<std::pair<db::Value, db::Value>> pares;
    };
    // Pairs read from the code received to the code recorded: sale 5102 becomes purchase 1102, and
    // tax situation 10 becomes 60. Some codes, such as 00 and 20, map to themselves.
    const Mapa mapas[] = {
        {"KELVO_MAT.DEPARA_NATUREZA_OPERACAO", "KELVO_MAT.SQ_DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO",
         "CODIGO_NATUREZA_OPERACAO_DE", "CODIGO_NATUREZA_OPERACAO_PARA",
         {{n(5102), n(1102)}, {n(6102), n(2102)}, {n(5101), n(1101)}}},
        {"KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA", "KELVO_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST", "CODIGO_ST_DE",
         "CODIGO_ST_PARA", {{t("10"), t("60")}, {t("00"), t("00")}, {t("20"), t("20")}}},
        {"KELVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "KELVO_MAT.SQ_DEPARA_ST_IPI", "ID_DEPARA_ST_IPI",
         "CODIGO_SITUACAO_IPI_DE", "CODIGO_SITUACAO_IPI_PARA", {{t("50"), t("00")}, {t("99"), t("49")}}},
        {"KELVO_MAT.DEPARA_ST_PIS_COFINS", "KELVO_MAT.SQ_DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS",
         "CODIGO_ST_PIS_COFINS_DE", "CODIGO_ST_PIS_COFINS_PARA", {{t("01"), t("50")}, {t("99"), t("98")}}},
    };
    // The first map uses 5101, which the list in referencias() lacks. It is added here, ahead of
    // the map rows, so it is also there when only the child lists are being written.
    codigos(conn, "KELVO_MAT.NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO", "NOME",
            {{n(5101), "VENDA DE PRODUÇÃO DO ESTABELECIMENTO"}});
    // Each category gets its own copy of the ten pairs, so with both present twenty rows are
    // written.
    for (int categoria : {revenda, industrializacao})
        if (existe(categoria))
            for (const Mapa& m : mapas)
                for (const auto& [de, para] : m.pares)
                    insere(conn, m.tabela,
                           {{m.id, chave(conn, m.sequencia)}, {"SEQUENCIAL_CATEGORIA_ENTRADA", n(categoria)},
                            {m.de, de}, {m.para, para}});
    // Runs whether or not the use-and-consumption category exists, and before its user list, so
    // that the names on that list are database users by then.
    usuarios(conn);
    if (existe(consumo)) {
        // The flag turns on the per-user permission that the two rows below fill in. BRUNO.COSTA
        // and CARLA.MENDES hold the role but are not listed, so the demo has users on both sides.
        conn.execute("UPDATE KELVO_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_PERMISSAO_USUARIO = 1 "
                     "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C",
                     {{"C", n(consumo)}});
        for (const char* u : {kDemoUser, "ANA.SILVA"})
            insere(conn, "KELVO_MAT.CATEGORIA_ENTRADA_USUARIO",
                   {{"ID_CATEGORIA_ENTRADA_USUARIO", chave(conn, "KELVO_MAT.SQ_CATEGORIA_ENTRADA_USUARIO")},
                    {"USUARIO", t(u)}, {"SEQUENCIAL_CATEGORIA_ENTRADA", n(consumo)}});
    }
    conn.execute("UPDATE KELVO.CONFIG_KELVO SET CALCULO_FATURAMENTO = NVL(CALCULO_FATURAMENTO, 'METODO_M')");
}

} // namespace

// A small chart: synthetic groups and the leaf accounts entries use; the cost objects; the
// accounts' cost objects. Each is written when its table is empty, so that the demo generator
// (whose fixed asset names an account and a cost centre) and the categories' options share them.
void planoDeContas(db::Connection& conn)
{
    // The id and the account number are different things: id 8 is account 3101, stored as text.
    // The dotted classification gives the tree, with 3.1.01 under 3.1 under 3. The last number
    // says whether the account takes a cost centre, which energy (id 10) does not.
    if (vazia(conn, "KELVO_FIS.CONTA_CONTABIL"))
    for (const auto& [id, conta, descricao, classificacao, centro] :
         std::vector<std::tuple<int, int, const char*, const char*, int>>{
             {1, 1, "ATIVO", "1", 0},
             {2, 11, "ATIVO CIRCULANTE", "1.1", 0},
             {3, 1101, "ESTOQUE DE MERCADORIAS", "1.1.01", 0},
             {4, 12, "ATIVO NÃO CIRCULANTE", "1.2", 0},
             {5, 1201, "MÁQUINAS E EQUIPAMENTOS", "1.2.01", 0},
             {6, 3, "DESPESAS", "3", 0},
             {7, 31, "DESPESAS OPERACIONAIS", "3.1", 1},
             {8, 3101, "FRETES E CARRETOS", "3.1.01", 1},
             {9, 3102, "MATERIAL DE USO E CONSUMO", "3.1.02", 1},
             {10, 3103, "ENERGIA ELÉTRICA", "3.1.03", 0}})
        insere(conn, "KELVO_FIS.CONTA_CONTABIL",
               {{"CODIGO_CONTA_CONTABIL", n(id)}, {"CONTA", db::Value(std::to_string(conta))}, {"DESCRICAO", t(descricao)},
                {"CLASSIFICACAO", t(classificacao)}, {"CODIGO_EMPRESA", n(kDemoCompany)}, {"ATIVA", n(1)},
                {"POSSUI_CENTRO_CUSTO", n(centro)}});

    // Object 90 is the inactive one. Object 10 is also named by the service category, so its code
    // must not change alone.
    if (vazia(conn, "KELVO_GER.OBJETO_CUSTO"))
    for (const auto& [codigo, descricao, ativo] : std::vector<std::tuple<int, const char*, int>>{
             {10, "ADMINISTRATIVO", 1}, {20, "LOGÍSTICA", 1}, {30, "PRODUÇÃO", 1}, {40, "COMERCIAL", 1},
             {90, "PROJETO ENCERRADO", 0}})
        insere(conn, "KELVO_GER.OBJETO_CUSTO",
               {{"CODIGO_OBJETO_CUSTO", n(codigo)}, {"DESCRICAO", t(descricao)}, {"ATIVO", n(ativo)}});
    // The first number is the account's id, not its account number: 8 (freight) goes with object
    // 20, and 9 (use and consumption) with 10 and 30. Both are accounts marked above as having a
    // cost centre.
    if (vazia(conn, "KELVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO"))
    for (const auto& [conta, objeto] : std::vector<std::pair<int, int>>{{8, 20}, {9, 10}, {9, 30}})
        insere(conn, "KELVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO",
               {{"CODIGO_CONTA_CONTABIL", n(conta)}, {"CODIGO_OBJETO_CUSTO", n(objeto)}});
}

// Returns true when it ran at least one half and committed, false when there was nothing to do. If
// none of the categories filhos() looks for exists, the child tables stay empty and a later call
// tries again.
bool fillDemoCategorias(db::Connection& conn)
{
    // Note the inversion: true here means the options still have to be written. Both conditions
    // are read before anything is inserted, so the first half cannot change the decision about the
    // second.
    const bool opcoes = !temOpcoes(conn);
    const bool listas = semFilhos(conn);
    if (!opcoes && !listas)
        return false;
    db::Transaction transaction(conn);
    // The options go first. If filhos() ran on an empty history table it would add its own two
    // rows, and referencias() would then find the table filled and leave out its three.
    if (opcoes) {
        referencias(conn);
        categorias(conn);
    }
    if (listas)
        filhos(conn);
    // A single commit for both halves, reached only after each has finished.
    transaction.commit();
    return true;
}

} // namespace database::demo
