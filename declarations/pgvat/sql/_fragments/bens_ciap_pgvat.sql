-- The fixed assets of the declarant's company group with an ICMS credit instalment of the period,
-- not written off within it, with the entry line that brought each.
SELECT b.ID_BEM, b.SEQUENCIAL_ITEM_ENTRADA
  FROM KELVO_FIS.BEM b
 WHERE b.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND (b.DATA_BAIXA IS NULL OR b.DATA_BAIXA NOT BETWEEN :data_inicial AND :data_final)
   AND EXISTS (SELECT 1
                 FROM KELVO_FIS.CONTA_CORRENTE_CIAP cc
                WHERE cc.ID_BEM = b.ID_BEM
                  AND cc.DATA_REFERENCIA BETWEEN :data_inicial AND :data_final)
