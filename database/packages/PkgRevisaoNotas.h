#pragma once
// The routines behind the invoice review of the assessment detail (tabs "Débitos" and "Créditos"):
//
//   KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66(P_CODIGO_EMPRESA, P_ID_APURACAO_ICMS,
//       P_DATA_INICIAL, P_DATA_FINAL, P_CONSOLIDAR_EMPRESA_CNPJ, P_TIPO_NOTA)
//     São Paulo's ordinance CAT 66/2018: per document, CST, CFOP and rate of the period, the GIA
//     amounts that C190/D190 cannot carry (exempt, other, ST as substituted, IPI) become 'PC'
//     adjustments of KELVO_NFE.NOTA_FISCAL_AJUSTE with the codes of
//     KELVO_FIS.CODIGO_AJUSTE_PORTARIA_CAT66, under the note's CAT 66 book observation. Only for
//     documents of C100 (company flag GERA_REGISTRO_C197_PCAT66) and D100 (GERA_REGISTRO_D197_PCAT66)
//     of companies in 'SP'. The assessment's earlier 'PC' rows of the note type go first.
//
//   KELVO_FIS.PKG_APURACAO_ICMS.ALTERA_CREDPRESUMIDO_OUTORGADO(p_atualiza_cod_ajuste_doc,
//       p_cod_ajuste_doc, p_atualiza_cod_ajuste_apura, p_cod_ajuste_apuracao, p_atualiza_historico,
//       p_codigo_historico, p_atualiza_aliquota, p_aliquota, p_atualiza_base_valor, tipo)
//     The presumed or granted credit of the items under key 99 of this connection's
//     KELVO.CLAUSULA_IN whose note is of `tipo` ('E' entries, 'S' exits): each flagged column
//     takes the value given (empty code, history 0 and rate 0 clear it), and with the last flag
//     base and value are computed again. All of it or nothing: a history that is no ICMS credit
//     history, a code over 10 characters or an item of a closed assessment's period refuses the
//     whole change.
//
//   KELVO_FIS.CONTA_CONTABIL_ITEM(sequencial_nota, codigo_material)
//     "conta - descrição" of the accounting account of an entry item (the item's own, else its
//     entry category's); NULL when there is none.
//
// Both procedures work inside a transaction of their own, or as a part of the caller's; neither
// commits a transaction the caller opened.

#include <string>

namespace db {
class Connection;
}

namespace database {

void registerPkgRevisaoNotas(db::Connection& conn);

// The description of the book observation that carries a note's CAT 66 adjustments.
extern const char* const kObservacaoPortariaCAT66;

} // namespace database
