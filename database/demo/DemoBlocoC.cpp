/*
 * Completes a demo month for block C, partly by SQL on notes already recorded and partly by new
 * notes saved through NotaWriter. completaBlocoC finds existing notes by model, direction and
 * date, fills their columns and adds linked rows, so the month's notes have to be in the database
 * first. documentosDoFechamento adds printer coupons, SAT coupons and an electricity bill, built
 * on the sale that vendaDoMes picks; cupomDe shapes both kinds of coupon. ajustesPortariaCat66
 * runs a database procedure on the month's ICMS assessment and does nothing when there is none.
 * The helpers share the connection and a set of fixed row keys.
 */
#include "database/demo/DemoBlocoC.h"

#include "database/demo/NotaBuilder.h"

#include "base/DateTime.h"
#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <optional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {

// The statements run in order of dependence: the title kind before the titles, the delivery place
// before the order that joins it, and the titles before the rows that relate them to their notes.
// They select by filter, so a month without fitting notes simply gives them no rows to work on.
void completaBlocoC(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    // Going one month on and one day back gives the month's last day whatever its length: for
    // February 2024, 1 March less a day is 29 February.
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    // The names must match the :ini and :fim placeholders of the statements that receive this
    // list.
    const std::vector<std::pair<std::string, db::Value>> periodo = {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}};

    // The carried output: a truck of the carrier with three volumes, delivered at the customer's
    // warehouse in Campinas, paid by one bill of exchange a month on.
    c.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET PLACA_VEICULO = 'FRT-2A24', UF_PLACA = 'SP', QUANTIDADE_VOLUMES = 3, "
              "PESO_BRUTO = 61.2, PESO_LIQUIDO = 60, MODALIDADE_FRETE = 0, FORMA_PAGAMENTO = 1, "
              "OBSERVACOES = NVL(OBSERVACOES, 'Entrega no armazém do cliente em Campinas') "
              "WHERE MODELO = '01' AND TIPO_DOCUMENTO = 1 AND ID_ENTIDADE_TRANSPORTADOR IS NOT NULL "
              "AND DATA_EMISSAO BETWEEN :ini AND :fim",
              periodo);
    // The titles below carry kind 90, so it has to exist before them. NOT EXISTS leaves a row 90
    // that is already there as it is.
    c.execute("INSERT INTO KELVO_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
              "SELECT 90, 'DUP', 'Duplicata mercantil' FROM DUAL "
              "WHERE NOT EXISTS (SELECT 1 FROM KELVO_FIN.ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO = 90)");
    // MIN picks a single carried note, whose customer becomes the owner of the place. In a month
    // without such a note the subquery is null, the comparison fails and no place is inserted.
    c.execute("INSERT INTO KELVO_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, ID_ENTIDADE, ENDERECO, CODIGO_MUNICIPIO) "
              "SELECT 1, n.ID_ENTIDADE, 'Rodovia Anhanguera km 92, armazém 4', 3509502 FROM KELVO_NFE.NOTA_FISCAL n "
              "WHERE n.ID_NOTA_FISCAL = (SELECT MIN(m.ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL m WHERE m.MODELO = '01' "
              "AND m.TIPO_DOCUMENTO = 1 AND m.ID_ENTIDADE_TRANSPORTADOR IS NOT NULL AND m.DATA_EMISSAO BETWEEN :ini AND :fim)",
              periodo);
    // The order ties the output note to delivery place 1 through the customer they share. Without
    // the place inserted above, the join finds nothing and no order is made.
    c.execute("INSERT INTO KELVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_LOCAL_ENTREGA) "
              "SELECT (SELECT NVL(MAX(SEQUENCIAL_PEDIDO), 0) + 1 FROM KELVO_VEN.PEDIDO), 'F', s.SEQUENCIAL_NOTA_SAIDA, le.SEQUENCIAL_LOCAL_ENTREGA "
              "FROM KELVO_FIN.LOCAL_ENTREGA le JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_ENTIDADE = le.ID_ENTIDADE "
              "JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL "
              "WHERE le.SEQUENCIAL_LOCAL_ENTREGA = 1 AND n.MODELO = '01' AND n.ID_ENTIDADE_TRANSPORTADOR IS NOT NULL "
              "AND n.DATA_EMISSAO BETWEEN :ini AND :fim",
              periodo);
    // The title takes the sequential of its output note as its own key, which the next insert
    // relies on. ADD_MONTHS keeps the due date inside the following month: a note of 31 January
    // falls due on the last day of February.
    c.execute("INSERT INTO KELVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, "
              "DATA_VENCIMENTO, VALOR) SELECT s.SEQUENCIAL_NOTA_SAIDA, 'DM-' || TO_CHAR(n.NUMERO_DOCUMENTO), 90, "
              "ADD_MONTHS(n.DATA_EMISSAO, 1), n.VALOR_TOTAL FROM KELVO_NFE.NOTA_FISCAL n "
              "JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL "
              "WHERE n.MODELO = '01' AND n.TIPO_DOCUMENTO = 1 AND n.DATA_EMISSAO BETWEEN :ini AND :fim",
              periodo);
    // One number serves as relation key, title key and output note key, which is right only
    // because the titles above are numbered by their output note. Titles that already have a
    // relation are passed over.
    c.execute("INSERT INTO KELVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER, "
              "SEQUENCIAL_NOTA_SAIDA) SELECT t.SEQUENCIAL_TITULO_RECEBER, t.SEQUENCIAL_TITULO_RECEBER, "
              "t.SEQUENCIAL_TITULO_RECEBER FROM KELVO_FIN.TITULO_RECEBER t "
              "WHERE NOT EXISTS (SELECT 1 FROM KELVO_FIN.RELACIONAMENTO_TITULO_RECEBER r "
              "WHERE r.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER)");

    // Company 1's returns of the month name the note of the same participant they return (the
    // latest before them, of the other direction and not a return itself) in their observation.
    db::Statement devolucoes(c, "SELECT d.ID_NOTA_FISCAL, (SELECT MAX(o.ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL o "
                                "WHERE o.CODIGO_EMPRESA = d.CODIGO_EMPRESA AND o.ID_ENTIDADE = d.ID_ENTIDADE "
                                "AND o.TIPO_DOCUMENTO <> d.TIPO_DOCUMENTO AND NVL(o.FINALIDADE_EMISSAO, 1) <> 4 "
                                "AND NVL(o.SITUACAO, 'A') = 'A' AND o.MODELO = '55' AND o.ID_NOTA_FISCAL < d.ID_NOTA_FISCAL) ORIGINAL "
                                "FROM KELVO_NFE.NOTA_FISCAL d WHERE d.CODIGO_EMPRESA = 1 AND d.FINALIDADE_EMISSAO = 4 "
                                "AND NVL(d.SITUACAO, 'A') = 'A' AND d.DATA_EMISSAO BETWEEN :ini AND :fim ORDER BY d.ID_NOTA_FISCAL");
    for (const auto& [k, v] : periodo)
        devolucoes.bind(k, v);
    // The pairs are gathered first and written afterwards, so the query has been read to its end
    // before the loop below changes NOTA_FISCAL, the table it reads.
    std::vector<std::pair<std::int64_t, std::int64_t>> pares;
    // execute gives the first row and next the following ones, both false when there are no more.
    // A return with no earlier note to name has a null in column 1 and is left out, so it gets
    // neither a link nor an observation.
    for (bool row = devolucoes.execute(); row; row = devolucoes.next())
        if (!devolucoes.value(1).isNull())
            pares.emplace_back(devolucoes.value(0).toInt64(), devolucoes.value(1).toInt64());
    // The link keys count up from 1 in each call: two pairs get keys 1 and 2.
    std::int64_t chave = 0;
    for (const auto& [devolucao, original] : pares) {
        c.execute("INSERT INTO KELVO_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO_REF, ID_NOTA_FISCAL_DEVOLUCAO, "
                  "ID_NOTA_FISCAL_REFERENCIADA) VALUES (:k, :d, :o)",
                  {{"k", db::Value(++chave)}, {"d", db::Value(devolucao)}, {"o", db::Value(original)}});
        // NVL writes the text only where the return has no observation yet. A return of note 1234
        // then reads "Devolução da nota 1234".
        c.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET OBSERVACOES = NVL(OBSERVACOES, 'Devolução da nota ' || "
                  "(SELECT TO_CHAR(o.NUMERO_DOCUMENTO) FROM KELVO_NFE.NOTA_FISCAL o WHERE o.ID_NOTA_FISCAL = :o)) "
                  "WHERE ID_NOTA_FISCAL = :d",
                  {{"d", db::Value(devolucao)}, {"o", db::Value(original)}});
    }

    // MG charges its 2 % poverty fund on the substitution base of company 1's substitution sales
    // to MG; the production inputs bought credit PIS and COFINS (1,65 % and 7,6 %).
    c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET ALIQUOTA_FCP = 2, VALOR_FCP = ROUND(BASE_CALCULO_ST * 2 / 100, 2) "
              "WHERE BASE_CALCULO_ST > 0 AND ID_NOTA_FISCAL IN (SELECT n.ID_NOTA_FISCAL FROM KELVO_NFE.NOTA_FISCAL n "
              "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE WHERE n.CODIGO_EMPRESA = 1 AND n.TIPO_DOCUMENTO = 1 "
              "AND e.UF = 'MG' AND n.DATA_EMISSAO BETWEEN :ini AND :fim)",
              periodo);
    // The item total is the base of both contributions: an item of 1000.00 gets 16.50 of PIS and
    // 76.00 of COFINS. Being purchases, the notes are chosen by their entry date, where the sales
    // above go by the date of issue.
    c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET CST_PIS = '50', ALIQUOTA_PIS = 1.65, BASE_CALCULO_PIS = TOTAL_ITEM, "
              "VALOR_PIS = ROUND(TOTAL_ITEM * 1.65 / 100, 2), CST_COFINS = '50', ALIQUOTA_COFINS = 7.6, "
              "BASE_CALCULO_COFINS = TOTAL_ITEM, VALOR_COFINS = ROUND(TOTAL_ITEM * 7.6 / 100, 2) "
              "WHERE CFOP IN (1101, 2101) AND ID_NOTA_FISCAL IN (SELECT n.ID_NOTA_FISCAL FROM KELVO_NFE.NOTA_FISCAL n "
              "WHERE n.CODIGO_EMPRESA = 1 AND n.TIPO_DOCUMENTO = 0 AND n.DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim)",
              periodo);

    // The book records the rate differential of company 1's purchases for own use; their code of
    // the assessment's table has 8 characters, not the 10 of a document adjustment.
    c.execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
              "SELECT KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL, 'Dif. Aliquota no vr de ' || "
              "REPLACE(TO_CHAR(d.VALOR, 'FM9999999990.00'), '.', ','), d.ID_NOTA_FISCAL "
              "FROM (SELECT v.ID_NOTA_FISCAL, SUM(v.VALOR_ICMS_DIFERENCIAL) VALOR FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v "
              "WHERE v.CODIGO_EMPRESA = 1 AND v.DIFERENCIAL_ALIQUOTA_ICMS > 0 AND v.COD_AJUSTE_DIFAL IS NOT NULL "
              "AND v.DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim GROUP BY v.ID_NOTA_FISCAL) d",
              periodo);

}

namespace {

// What the demo's coupons sell: the month's first product of the company's outputs, in its unit,
// to the customer of its first output within the state (none when the company sold nothing).
struct Venda {
    std::string produto;
    std::string unidade;
    // The ID_ENTIDADE of the note the product was found on; the coupons and the electricity bill
    // are made out to it.
    std::int64_t cliente = 0;
};

// Ordering by note and then by item makes the choice repeatable: the same data give the same
// product and customer on every call. Only model 55 notes are looked at, so the coupons and the
// bill saved from this sale can't become its source in a later call.
std::optional<Venda> vendaDoMes(db::Connection& c, int empresa, const base::DateTime& inicio)
{
    db::Statement st(c, "SELECT i.CODIGO_PRODUTO, i.UNIDADE_MEDIDA, n.ID_ENTIDADE FROM KELVO_NFE.NOTA_FISCAL n "
                        "JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL "
                        "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE "
                        "WHERE n.CODIGO_EMPRESA = :e AND n.TIPO_DOCUMENTO = 1 AND n.MODELO = '55' AND e.UF = 'SP' "
                        "AND i.CODIGO_PRODUTO IS NOT NULL AND n.DATA_EMISSAO BETWEEN :ini AND :fim "
                        "ORDER BY n.ID_NOTA_FISCAL, i.ID_ITEM_NOTA FETCH FIRST 1 ROWS ONLY");
    st.bind("e", db::Value(empresa));
    st.bind("ini", db::Value(inicio));
    st.bind("fim", db::Value(inicio.addMonths(1).addDays(-1)));
    // No row means no sale to build on, and the callers then leave out the documents of that
    // company.
    if (!st.execute())
        return std::nullopt;
    // The columns of the query stand in the order of the members of Venda, which this
    // initialisation depends on.
    Venda v{st.value(0).toString(), st.value(1).toString(), st.value(2).toInt64()};
    // The values are already in v, as strings and a number of its own, so the statement can be
    // reset before returning.
    st.reset();
    return v;
}

// A coupon of the company selling the month's product: its model, series, number, day, value and
// situation; PIS and COFINS at 1,65 % and 7,6 %.
Nota cupomDe(int empresa, const Venda& v, const base::DateTime& dia, const char* modelo, const char* especie,
             const char* serie, int numero, double valor, const char* situacao)
{
    // Both states are SP because vendaDoMes only returns customers of SP. What notaSaida sets and
    // the lines below don't touch stays as it came.
    Nota n = notaSaida(empresa, "SP", v.cliente, "SP", dia);
    n.modelo = modelo;
    n.especie = especie;
    n.serie = serie;
    n.numero = numero;
    // "A" and "C" are the situations the callers pass; cuponsFiscais counts a coupon with "C" as
    // cancelled in its reductions.
    n.situacao = situacao;
    n.consumidorFinal = true;
    Item i;
    i.codigoProduto = v.produto;
    i.unidade = v.unidade;
    // With a quantity of one, the unit price is the value of the whole coupon. The Z reductions
    // add up that same value, so another quantity here would part the coupons from their totals.
    i.quantidade = 1;
    i.valorUnitario = valor;
    i.cfop = 5102;
    i.cstPis = "01";
    i.aliquotaPis = 1.65;
    i.cstCofins = "01";
    i.aliquotaCofins = 7.6;
    n.itens = {i};
    return n;
}

// Company 1's fiscal printers of the month: equipment 1 (series "ECF", model 2D) with its coupons
// linked to it, a Z reduction on day 3 and three on day 10; equipment 2 (series "EC2", without a
// model code) whose coupons of day 12 name only its series; a cancelled coupon; and a coupon of
// series "ECZ", of no equipment, which the report lists.
void cuponsFiscais(db::Connection& c, const base::DateTime& inicio)
{
    // The sale is looked up before anything is inserted, so a month without one gets no equipment
    // and no reductions either.
    const std::optional<Venda> venda = vendaDoMes(c, 1, inicio);
    if (!venda)
        return;

    // Equipments 1 and 2 are made here and 3 to 5 in cuponsEletronicos; the keys are fixed and
    // must stay distinct. The reductions and coupons below refer to them by these numbers.
    c.execute("INSERT INTO KELVO_FIN.PDV (SEQUENCIAL_PDV, SERIE_NOTA, CODIGO_PDV, CODIGO_EMPRESA, NUMERO_SERIE, MODELO, "
              "ID_MODELO_DOCUMENTO_EFD) VALUES (1, 'ECF', '001', 1, 'BE091010100011223344', 'MP-4000 TH FI', 4)");
    c.execute("INSERT INTO KELVO_FIN.PDV (SEQUENCIAL_PDV, SERIE_NOTA, CODIGO_PDV, CODIGO_EMPRESA, NUMERO_SERIE, MODELO) "
              "VALUES (2, 'EC2', '002', 1, 'DR0207BR000000055667', 'DR700 ETH')");
    // The reductions' items below refer to these two rows by key: 1 takes the taxed sales and 2
    // the cancelled ones.
    c.execute("INSERT INTO KELVO_FIS.TIPO_TOTALIZADOR_ECF (ID_TIPO_TOTALIZADOR_ECF, CODIGO_TOTALIZADOR, DESCRICAO, "
              "POSSUI_CARGA_TRIBUTARIA) VALUES (1, '01T1800', 'Tributado ICMS 18%', 1)");
    c.execute("INSERT INTO KELVO_FIS.TIPO_TOTALIZADOR_ECF (ID_TIPO_TOTALIZADOR_ECF, CODIGO_TOTALIZADOR, DESCRICAO, "
              "POSSUI_CARGA_TRIBUTARIA) VALUES (2, 'Can-T', 'Cancelamento de ICMS', 0)");

    struct Reducao {
        int pdv, dia, coo;
    };
    // Reductions of one equipment and day must stand together, in rising COO, because the loop
    // below looks only at the neighbouring entries to find where each one begins and whether it
    // closes the day.
    const Reducao reducoes[] = {{1, 3, 110}, {1, 10, 210}, {1, 10, 220}, {1, 10, 230}, {2, 12, 320}};
    struct Cupom {
        int pdv; // 0: named by its series alone
        const char* serie;
        int dia, numero;
        double valor;
        const char* situacao;
    };
    // Each coupon is used twice: its value goes into the reduction that covers it, and afterwards
    // it is saved as a note. Changing an entry therefore changes the reduction's totals as well.
    const Cupom cupons[] = {
        {1, "ECF", 3, 101, 12.5, "A"},  {1, "ECF", 3, 102, 30, "A"},   {1, "ECF", 3, 103, 8.9, "C"},
        {1, "ECF", 10, 205, 45, "A"},   {1, "ECF", 10, 215, 19.9, "A"}, {1, "ECF", 10, 225, 7.5, "A"},
        {1, "ECF", 10, 235, 60, "A"},   {0, "EC2", 12, 311, 22, "A"},   {0, "EC2", 12, 312, 16.4, "A"},
        {0, "ECZ", 14, 401, 9.9, "A"},
    };
    NotaWriter writer(c);
    // The index of a reduction and the key of its row run together: entry 0 is row 1. The items
    // have a counter of their own that goes on across the reductions.
    int idReducao = 0;
    int idItem = 0;
    for (const Reducao& r : reducoes) {
        ++idReducao;
        double tributado = 0;
        double cancelado = 0;
        // The reduction's coupons: from the COO of the day's reduction before it up to its own, the
        // day's last one also those after.
        const std::size_t at = static_cast<std::size_t>(idReducao - 1);
        // The second reduction of day 10, COO 220, starts at 210 and takes coupon 215. The first
        // one of a day starts at 0, so 210 takes coupon 205.
        const int desde = at > 0 && reducoes[at - 1].pdv == r.pdv && reducoes[at - 1].dia == r.dia ? reducoes[at - 1].coo : 0;
        // The reduction of COO 230 is followed by one of another equipment, so it closes day 10
        // and takes coupon 235 besides 225, 67.50 in all.
        const bool ultima = at + 1 == std::size(reducoes) || reducoes[at + 1].pdv != r.pdv || reducoes[at + 1].dia != r.dia;
        // Coupons without an equipment number count for equipment 2 on the same day, whatever
        // their series. The "ECZ" coupon stays out only because its day, 14, has no reduction;
        // moved to day 12 it would be counted.
        for (const Cupom& k : cupons)
            if (k.dia == r.dia && (k.pdv == r.pdv || (k.pdv == 0 && r.pdv == 2)) && k.numero >= desde
                && (ultima || k.numero < r.coo))
                (std::string(k.situacao) == "C" ? cancelado : tributado) += k.valor;
        // Gross sales include the cancelled coupons: the reduction of day 3 has 12.50 and 30.00
        // taxed and 8.90 cancelled, 51.40 in all. Its counter is 801 and its grand total 251000,
        // both derived from the row's key rather than from the coupons.
        c.execute("INSERT INTO KELVO_FIS.REDUCAO_Z (ID_REDUCAO_Z, SEQUENCIAL_PDV, CODIGO_EMPRESA, DATA, CONTADOR_REINICIO, "
                  "CONTADOR_REDUCAO_Z, NUMERO_COO, VALOR_GRANDE_TOTAL, VALOR_VENDA_BRUTA) "
                  "VALUES (:z, :p, 1, :d, 1, :crz, :coo, :gt, :vb)",
                  {{"z", db::Value(idReducao)}, {"p", db::Value(r.pdv)}, {"d", db::Value(inicio.addDays(r.dia - 1))},
                   {"crz", db::Value(800 + idReducao)}, {"coo", db::Value(r.coo)},
                   {"gt", db::Value(250000 + 1000 * idReducao)}, {"vb", db::Value(tributado + cancelado)}});
        // A total of zero gets no item. Only day 3 has a cancelled coupon, so its reduction has
        // two items and the other four have one each, with keys 1 to 6.
        for (const auto& [tipo, valor] : {std::pair<int, double>{1, tributado}, {2, cancelado}})
            if (valor > 0)
                c.execute("INSERT INTO KELVO_FIS.REDUCAO_Z_ITEM (ID_REDUCAO_Z_ITEM, ID_REDUCAO_Z, ID_TIPO_TOTALIZADOR_ECF, "
                          "VALOR_ACUMULADO) VALUES (:i, :z, :t, :v)",
                          {{"i", db::Value(++idItem)}, {"z", db::Value(idReducao)}, {"t", db::Value(tipo)},
                           {"v", db::Value(valor)}});
    }
    for (const Cupom& k : cupons) {
        const std::int64_t id =
            writer.grava(cupomDe(1, *venda, inicio.addDays(k.dia - 1), "2D", "CF", k.serie, k.numero, k.valor, k.situacao));
        // Coupons with pdv 0 keep their output note without an equipment. Series "EC2" can still
        // be matched to the SERIE_NOTA of equipment 2, while "ECZ" has no equipment to match.
        if (k.pdv > 0)
            c.execute("UPDATE KELVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = :p WHERE ID_NOTA_FISCAL = :n",
                      {{"p", db::Value(k.pdv)}, {"n", db::Value(id)}});
    }
}

// The month's CF-e SAT: company 1 (profile A) sells from its equipment 3 on day 4, one coupon
// cancelled and one with a book observation; company 2, of profile B, from its equipments 4 and 5
// on day 5 and from equipment 4 again on day 6, one coupon of each equipment of day 5 with a book
// observation.
void cuponsEletronicos(db::Connection& c, const base::DateTime& inicio)
{
    // The profile is set before any sale is looked up, so company 2 gets it even in a month
    // without coupons.
    c.execute("UPDATE KELVO_FIS.EMPRESA SET PERFIL_EFD = 'B' WHERE CODIGO_EMPRESA = 2");
    struct Equipamento {
        int pdv, empresa;
        const char* sat;
    };
    // The register code is built from the key, "003" for equipment 3. The two zeros in front suit
    // keys of a single digit.
    for (const Equipamento& e : {Equipamento{3, 1, "900004321"}, Equipamento{4, 2, "900005001"}, Equipamento{5, 2, "900005002"}})
        c.execute("INSERT INTO KELVO_FIN.PDV (SEQUENCIAL_PDV, SERIE_NOTA, CODIGO_PDV, CODIGO_EMPRESA, "
                  "SAT_NUMERO_SERIE_EQUIPAMENTO) VALUES (:p, 'SAT', :cx, :e, :sat)",
                  {{"p", db::Value(e.pdv)}, {"cx", db::Value("00" + std::to_string(e.pdv))}, {"e", db::Value(e.empresa)},
                   {"sat", db::Value(std::string(e.sat))}});
    struct Cfe {
        int empresa, pdv, dia, numero;
        double valor;
        const char* situacao;
        const char* observacao;
    };
    const Cfe cupons[] = {
        {1, 3, 4, 7001, 35.9, "A", "Entrega em domicílio"}, {1, 3, 4, 7002, 14, "A", ""}, {1, 3, 4, 7003, 9.5, "C", ""},
        {2, 4, 5, 8001, 42, "A", ""}, {2, 4, 5, 8002, 18.7, "A", "Troca em sete dias"},
        {2, 5, 5, 8003, 25, "A", "Cliente do programa de fidelidade"}, {2, 4, 6, 8004, 11.2, "A", ""},
    };
    NotaWriter writer(c);
    // Indexed directly by company code, with place 0 left empty; a coupon of company 3 would need
    // a larger array.
    std::optional<Venda> vendas[3];
    for (int empresa : {1, 2})
        vendas[empresa] = vendaDoMes(c, empresa, inicio);
    for (const Cfe& k : cupons) {
        // A company without a sale loses only its own coupons; those of the other one are still
        // written.
        if (!vendas[k.empresa])
            continue;
        // The note's id, returned on saving, is what the updates and the observation below hang
        // on.
        const std::int64_t id = writer.grava(
            cupomDe(k.empresa, *vendas[k.empresa], inicio.addDays(k.dia - 1), "59", "CFE", "SAT", k.numero, k.valor, k.situacao));
        // The key of a CF-e: state, year and month, the issuer, model 59, the equipment and the number.
        const std::string chave = "35" + std::to_string(inicio.year() % 100 * 100 + inicio.month()) + "11222333000181" + "59"
                                  + std::to_string(k.pdv * 100000000 + 4321) + std::to_string(100000 + k.numero) + "0000001";
        // In May 2024 the key of coupon 7001 has 2405 as year and month, 300004321 for equipment 3
        // and 107001 as number. With fixed parts of 2, 14, 2 and 7 digits it comes to 44, provided
        // that the year's last two digits are 10 or more.
        c.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :k WHERE ID_NOTA_FISCAL = :n",
                  {{"k", db::Value(chave)}, {"n", db::Value(id)}});
        // Here each coupon has an equipment of its own, so the link needs no condition.
        c.execute("UPDATE KELVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = :p WHERE ID_NOTA_FISCAL = :n",
                  {{"p", db::Value(k.pdv)}, {"n", db::Value(id)}});
        if (*k.observacao)
            c.execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                      "VALUES (KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL, :t, :n)",
                      {{"t", db::Value(std::string(k.observacao))}, {"n", db::Value(id)}});
    }
}

// Company 1's own-issue electricity bill (model 06, profile A) of the month: the energy its
// generator supplied to the tenant of its warehouse, three-phase, voltage group 08.
void contaDeEnergiaEmitida(db::Connection& c, const base::DateTime& inicio)
{
    // Only the customer of the sale is used, as the tenant billed; the product gives way to the
    // energy item below.
    const std::optional<Venda> venda = vendaDoMes(c, 1, inicio);
    if (!venda)
        return;
    // The update at the end points the bill's item to this classification, so it has to be
    // inserted first.
    c.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_ITEM_NFE (ID_CLASSIFICACAO_ITEM_NFE, CODIGO, DESCRICAO) "
              "VALUES (1, '0601', 'Energia elétrica - fornecimento')");
    // Nineteen days after the first is day 20 of the month.
    Nota n = notaSaida(1, "SP", venda->cliente, "SP", inicio.addDays(19));
    n.modelo = "06";
    n.especie = "NFEE";
    n.serie = "U";
    n.numero = 1;
    n.tipoLigacao = 3;
    n.grupoTensao = "8";
    Item kwh;
    kwh.codigoProduto = "ENERGIA";
    kwh.descricao = "Fornecimento de energia elétrica";
    kwh.unidade = "KWH";
    // 1200 kWh at 0.95 make a bill of 1140.00.
    kwh.quantidade = 1200;
    kwh.valorUnitario = 0.95;
    kwh.cfop = 5253;
    n.itens = {kwh};
    const std::int64_t id = NotaWriter(c).grava(n);
    // The classification is set by the note's id, which is known only once the bill has been
    // saved.
    c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET ID_CLASSIFICACAO_ITEM_NFE = 1 WHERE ID_NOTA_FISCAL = :n", {{"n", db::Value(id)}});
}

} // namespace

// The assessment must already exist with exactly the first and last day of the month as its dates.
// It is the anchor of the adjustments, so without it the procedure isn't called.
void ajustesPortariaCat66(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    const std::vector<std::pair<std::string, db::Value>> periodo = {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}};
    db::Statement apuracao(c, "SELECT MAX(ID_APURACAO_ICMS) FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                              "AND DATA_INICIAL = :ini AND DATA_FINAL = :fim");
    for (const auto& [k, v] : periodo)
        apuracao.bind(k, v);
    // MAX without a group returns one row even when nothing matches, with a null in it. The test
    // below therefore covers both a missing row and a missing assessment.
    const db::Value id = apuracao.execute() ? apuracao.value(0) : db::Value();
    if (id.isNull())
        return;
    // The procedure takes one note type per call, so it runs twice on the same assessment and
    // period.
    for (const char* tipo : {"E", "S"})
        db::runBlock(c,
                     "BEGIN KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66(:P_CODIGO_EMPRESA, :P_ID_APURACAO_ICMS, "
                     ":P_DATA_INICIAL, :P_DATA_FINAL, :P_CONSOLIDAR_EMPRESA_CNPJ, :P_TIPO_NOTA); END;",
                     {{"P_CODIGO_EMPRESA", db::Value(1.0)},
                      {"P_ID_APURACAO_ICMS", db::Value(id.toDouble())},
                      {"P_DATA_INICIAL", db::Value(inicio)},
                      {"P_DATA_FINAL", db::Value(fim)},
                      {"P_CONSOLIDAR_EMPRESA_CNPJ", db::Value(1.0)},
                      {"P_TIPO_NOTA", db::Value(std::string(tipo))}});
}

// Each step looks up its own sale and can leave its documents out without stopping the next one.
// The inserts use fixed keys for the equipments, the totalizers, the reductions and the
// classification, so the call is meant for a month that doesn't have them yet.
void documentosDoFechamento(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    cuponsFiscais(c, inicio);
    cuponsEletronicos(c, inicio);
    contaDeEnergiaEmitida(c, inicio);
}

} // namespace database::demo
