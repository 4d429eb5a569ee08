-- Register 5800, one line per credit adjustment of the assessment (a history of type "C"), when
-- the assessment belongs to the declarant's company group: the value and the legal basis.
SELECT '5800' REG, i.VALOR, h.DESCRICAO_FUNDAMENTACAO_LEGAL FUNDAMENTACAO_LEGAL
  FROM KELVO_FIS.APURACAO_ICMS_ITEM i
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = i.ID_APURACAO_ICMS
 WHERE i.ID_APURACAO_ICMS = :id_apuracao
   AND h.TIPO = 'C'
   AND a.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
 ORDER BY i.ID_APURACAO_ICMS_ITEM
