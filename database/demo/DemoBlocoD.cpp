/*
 * Gives the demo month its transport and telephone documents for block D. completaBlocoD looks up
 * the parties and notes it needs through primeiro, saves a CT-e and a telephone bill with the
 * caller's NotaWriter, and completes by SQL what those notes and the CT-e already bought still
 * lack. A null from a lookup means the month has nothing to build on, and that part is left out.
 * ajusteCat66BlocoD comes later and depends on the book observation completaBlocoD wrote, which it
 * finds again by its text.
 */
#include "database/demo/DemoBlocoD.h"

#include "base/DateTime.h"
#include "database/demo/NotaBuilder.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace database::demo {

namespace {

// Returns the first column of the first row, or a null value when there is no row. A MIN over
// nothing gives a null as well, so callers need only the one isNull test. The names in p must be
// placeholders of the statement.
db::Value primeiro(db::Connection& c, const char* sql, const std::vector<std::pair<std::string, db::Value>>& p)
{
    db::Statement st(c, sql);
    for (const auto& [k, v] : p)
        st.bind(k, v);
    return st.execute() ? st.value(0) : db::Value();
}

} // namespace

// The flag holds back only the two documents created here, the CT-e issued and the telephone bill.
// The company's settings and the CT-e bought are handled in either case.
void completaBlocoD(db::Connection& c, NotaWriter& writer, int ano, int mes, bool documentos)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    const std::vector<std::pair<std::string, db::Value>> periodo = {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}};

    // Company 1 writes D197 with the rate differential as a debit of the document.
    c.execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_D197 = 1, CONS_DIF_ALIQUOTA_D197 = 'I' WHERE CODIGO_EMPRESA = 1");

    // The CT-e of the delivery to the consumer in RJ of the rate-differential sale, from São Paulo
    // to Rio de Janeiro, with the destination's share of the differential and its poverty fund.
    const db::Value consumidor =
        primeiro(c,
                 "SELECT MIN(n.ID_ENTIDADE) FROM KELVO_NFE.NOTA_FISCAL n JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL "
                 "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE WHERE n.CODIGO_EMPRESA = 1 AND n.TIPO_DOCUMENTO = 1 "
                 "AND i.CFOP = 6108 AND e.UF = 'RJ' AND n.DATA_EMISSAO BETWEEN :ini AND :fim",
                 periodo);
    // Without a sale under CFOP 6108 to a customer in RJ this month there is no delivery to charge
    // for, and no CT-e is issued.
    if (documentos && !consumidor.isNull()) {
        Nota cte = notaSaida(1, "SP", consumidor.toInt64(), "RJ", inicio.addDays(11));
        cte.modelo = "57";
        cte.especie = "CTE";
        cte.consumidorFinal = true;
        cte.indIeDest = 9;
        cte.cnpjEmitente = primeiro(c, "SELECT TRIM(CGC) FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1", {}).toString();
        // Numbering goes on from the highest model 57 output of the company: after 41 comes 42,
        // and the first one gets 1 because NVL turns the missing maximum into 0.
        cte.numero = 1 + primeiro(c, "SELECT NVL(MAX(NUMERO_DOCUMENTO), 0) FROM KELVO_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 "
                                     "AND TIPO_DOCUMENTO = 1 AND MODELO = '57'", {})
                             .toInt64();
        Item frete;
        frete.descricao = "Frete da entrega ao consumidor";
        frete.valorUnitario = 120;
        frete.cfop = 6357;
        cte.itens.push_back(frete);
        const std::int64_t nota = writer.grava(cte);
        // The 8 % and 2 % are written out and not worked out from the rates stored beside them, so
        // they have to be changed together with the internal rate of 20. A base of 120.00 would
        // give 9.60 for the destination and 2.40 for the fund, with nothing for the origin.
        c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET BASE_CALCULO_ICMS_UF_DESTINO = BASE_CALCULO_ICMS, ALIQ_ICMS_INTERNA_UF_DESTINO = 20, "
                  "ALIQUOTA_ICMS_INTER = ALIQUOTA_ICMS, VALOR_ICMS_INTER_UF_DESTINO = ROUND(BASE_CALCULO_ICMS * 0.08, 2), "
                  "VALOR_ICMS_INTER_UF_REM = 0, VALOR_FCP_UF_DESTINO = ROUND(BASE_CALCULO_ICMS * 0.02, 2) WHERE ID_NOTA_FISCAL = :n",
                  {{"n", db::Value(nota)}});
        // The row is selected from the output note the CT-e produced, so it can only follow grava
        // and the key it copies is the one stored in the note.
        c.execute("INSERT INTO KELVO_FIS.CTE (ID_CTE, SEQUENCIAL_NOTA_SAIDA, CHAVE_ACESSO, SITUACAO, ID_CIDADE_INICIO, ID_CIDADE_FIM) "
                  "SELECT (SELECT NVL(MAX(ID_CTE), 0) + 1 FROM KELVO_FIS.CTE), s.SEQUENCIAL_NOTA_SAIDA, n.CHAVE_ACESSO, 'A', 1, 6 "
                  "FROM KELVO_MAT.NOTA_SAIDA s JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = s.ID_NOTA_FISCAL "
                  "WHERE s.ID_NOTA_FISCAL = :n",
                  {{"n", db::Value(nota)}});
    }

    // The CT-e bought: its freight between the carrier's city and the company's, the rate
    // differential of the freight of goods for own use under its document adjustment code and a
    // book observation.
    const db::Value comprado = primeiro(c,
                                        "SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 "
                                        "AND TIPO_DOCUMENTO = 0 AND MODELO = '57' AND DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim",
                                        periodo);
    // This CT-e is an existing purchase that is only completed here, so the documentos flag plays
    // no part.
    if (!comprado.isNull()) {
        const std::vector<std::pair<std::string, db::Value>> nota = {{"n", comprado}};
        c.execute("UPDATE KELVO_NFE.NOTA_FISCAL SET COD_AJUSTE_DIFAL = 'SP10090718', MUNICIPIO_ORIGEM_FRETE = 3509502, "
                  "MUNICIPIO_DESTINO_FRETE = 3550308 WHERE ID_NOTA_FISCAL = :n",
                  nota);
        // The differential is taken on the full item total: a freight of 250.00 gives 15.00 at 6
        // %.
        c.execute("UPDATE KELVO_NFE.ITEM_NOTA SET DIFERENCIAL_ALIQUOTA_ICMS = 6, ALIQ_ICMS_INTERNA_UF_DESTINO = 18, "
                  "BASE_CALCULO_ICMS_DIFERENCIAL = TOTAL_ITEM, VALOR_ICMS_DIFERENCIAL = ROUND(TOTAL_ITEM * 0.06, 2) "
                  "WHERE ID_NOTA_FISCAL = :n",
                  nota);
        // The sequence number is drawn first and then bound as the key. The description inserted
        // with it must stay equal to the text ajusteCat66BlocoD searches for, or the adjustment
        // would find no observation.
        const db::Value obs = primeiro(c, "SELECT KELVO_FIS.SQ_OBSERVACAO_LIVRO.NEXTVAL FROM DUAL", {});
        c.execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) "
                  "VALUES (:o, 'Frete de mercadorias para uso e consumo', :n)",
                  {{"o", obs}, {"n", comprado}});
    }

    // The month's telephone bill, bought from the company's usual supplier in São Paulo.
    const db::Value fornecedor =
        primeiro(c,
                 "SELECT MIN(n.ID_ENTIDADE) FROM KELVO_NFE.NOTA_FISCAL n JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE "
                 "WHERE n.CODIGO_EMPRESA = 1 AND n.TIPO_DOCUMENTO = 0 AND n.MODELO = '55' AND e.UF = 'SP' AND e.TIPO_ENTIDADE = 'J' "
                 "AND NVL(n.FINALIDADE_EMISSAO, 1) = 1 AND n.DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim",
                 periodo);
    // Needs an ordinary model 55 purchase this month from a company in SP, whose supplier is then
    // reused for the bill.
    if (documentos && !fornecedor.isNull()) {
        Nota telefone = notaEntrada(1, "SP", fornecedor.toInt64(), "SP", inicio.addDays(9));
        telefone.modelo = "22";
        telefone.especie = "NFST";
        // The month makes the number differ within a year: March gives 880003.
        telefone.numero = 880000 + mes;
        Item linha;
        linha.descricao = "Serviços de telefonia";
        linha.valorUnitario = 389.9;
        linha.cfop = 1303;
        telefone.itens.push_back(linha);
        writer.grava(telefone);
    }
}

// Has to run after completaBlocoD for the same month. If the CT-e or its observation is missing,
// the select returns no rows and no adjustment is made.
void ajusteCat66BlocoD(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime fim = inicio.addMonths(1).addDays(-1);
    // The subquery picks the CT-e by the same MIN and filters as completaBlocoD, so both work on
    // the same note. Rate, base and ICMS are zero, and the 12.50 goes to OUTROS_VALORES alone.
    c.execute("INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, ID_OBSERVACAO_LIVRO, "
              "COD_AJUSTE, DECRICAO, ALIQUOTA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS, OUTROS_VALORES, CFOP, CST, TIPO_AJUSTE) "
              "SELECT KELVO_NFE.SQ_NOTA_FISCAL_AJUSTE.NEXTVAL, o.ID_NOTA_FISCAL, o.ID_OBSERVACAO_LIVRO, 'SP90090104', "
              "'Portaria CAT 66 - frete', 0, 0, 0, 12.5, 1352, '000', 'PC' FROM KELVO_FIS.OBSERVACAO_LIVRO o "
              "WHERE o.ID_NOTA_FISCAL = (SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 "
              "AND TIPO_DOCUMENTO = 0 AND MODELO = '57' AND DATA_SAIDA_ENTRADA BETWEEN :ini AND :fim) "
              "AND o.DESCRICAO = 'Frete de mercadorias para uso e consumo'",
              {{"ini", db::Value(inicio)}, {"fim", db::Value(fim)}});
}

} // namespace database::demo
