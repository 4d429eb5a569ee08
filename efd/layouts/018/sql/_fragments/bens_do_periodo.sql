-- The establishment's fixed assets (of the company and its twins) with an ICMS credit instalment
-- in the period, not written off before it, with the entry line that brought each.
SELECT b.ID_BEM, b.SEQUENCIAL_ITEM_ENTRADA
  FROM KELVO_FIS.BEM b
 WHERE b.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND (b.DATA_BAIXA IS NULL OR b.DATA_BAIXA >= :data_inicial)
   AND EXISTS (SELECT 1
                 FROM KELVO_FIS.CONTA_CORRENTE_CIAP cc
                WHERE cc.ID_BEM = b.ID_BEM
                  AND cc.DATA_REFERENCIA BETWEEN :data_inicial AND :data_final)
