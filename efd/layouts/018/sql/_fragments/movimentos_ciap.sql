-- The movements of the fixed assets in the ICMS credit control of the period, one row per
-- movement with its amounts as numbers (register G125): (1) per asset of the company and its twins
-- and credit instalment of the period, an active instalment of an asset not written off before the
-- period or an inactive one of an asset written off in it: 'IM' dated by the acquisition when the
-- asset was acquired in the period, else 'SI' at the period start, with the asset's original ICMS
-- (summed over equal rows) and the instalment truncated to two decimals; (2) 'BA' per instalment of
-- the period of an asset written off in it, at the instalment's date; (3) 'OT' per active
-- instalment of the period of an asset written off in it, at the write-off date. Written-off rows
-- carry no amount and instalment "000".
SELECT b.ID_BEM,
       b.CODIGO_BEM,
       CASE WHEN b.DATA_AQUISICAO BETWEEN :data_inicial AND :data_final THEN b.DATA_AQUISICAO ELSE :data_inicial END DATA_MOV,
       CASE WHEN b.DATA_AQUISICAO BETWEEN :data_inicial AND :data_final THEN 'IM' ELSE 'SI' END TIPO_MOV,
       SUM(NVL(b.VALOR_ORIGINAL_CIAP, 0)) ICMS_OP,
       cc.NUMERO_PARCELA,
       TRUNC(NVL(cc.VALOR, 0), 2) PARCELA
  FROM KELVO_FIS.BEM b
  JOIN KELVO_FIS.CONTA_CORRENTE_CIAP cc ON cc.ID_BEM = b.ID_BEM
 WHERE b.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND cc.DATA_REFERENCIA BETWEEN :data_inicial AND :data_final
   AND ((cc.ATIVO = 1 AND (b.DATA_BAIXA IS NULL OR b.DATA_BAIXA >= :data_inicial))
        OR (cc.ATIVO = 0 AND b.DATA_BAIXA BETWEEN :data_inicial AND :data_final))
 GROUP BY b.ID_BEM, b.CODIGO_BEM, b.DATA_AQUISICAO, cc.NUMERO_PARCELA, TRUNC(NVL(cc.VALOR, 0), 2)
UNION ALL
SELECT b.ID_BEM,
       b.CODIGO_BEM,
       CASE WHEN k.TIPO_MOV = 'BA' THEN cc.DATA_REFERENCIA ELSE b.DATA_BAIXA END,
       k.TIPO_MOV,
       0,
       0,
       0
  FROM KELVO_FIS.BEM b
  JOIN KELVO_FIS.CONTA_CORRENTE_CIAP cc ON cc.ID_BEM = b.ID_BEM
  JOIN (SELECT 'BA' TIPO_MOV FROM DUAL UNION ALL SELECT 'OT' FROM DUAL) k ON k.TIPO_MOV = 'BA' OR cc.ATIVO = 1
 WHERE b.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND cc.DATA_REFERENCIA BETWEEN :data_inicial AND :data_final
   AND b.DATA_BAIXA BETWEEN :data_inicial AND :data_final
