-- CR31: the export registrations of the assessment's period, by bill-of-lading date or, when the
-- assessment uses it, by clearance date: export invoices with a container of a closed order whose
-- exit note belongs to the company group and is valid. One row per registration (its digits, 0
-- when it has none), ordered by it.
SELECT DISTINCT NVL(KELVO.SO_NUMERO(inv.NUMERO_DECLARACAO_EXP), '0') RE,
       LENGTH(NVL(KELVO.SO_NUMERO(inv.NUMERO_DECLARACAO_EXP), '0')) TAMANHO
  FROM KELVO_VEN.INVOICE inv
  JOIN KELVO_VEN.ORDEM_VENDA o ON o.ID_ORDEM_VENDA = inv.ID_ORDEM_VENDA
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = :id_apuracao_icms
 WHERE ((NVL(a.UTILIZA_DATA_AVERBACAO_1100, 0) = 0 AND inv.DATA_BL BETWEEN :data_inicial AND :data_final)
     OR (a.UTILIZA_DATA_AVERBACAO_1100 = 1 AND inv.DATA_AVERBACAO_SD BETWEEN :data_inicial AND :data_final))
   AND EXISTS (SELECT 1
                 FROM KELVO_VEN.CONTAINER c
                 JOIN KELVO_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = c.SEQUENCIAL_PEDIDO
                 JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = p.SEQUENCIAL_NOTA_SAIDA
                 JOIN KELVO_FIS.V_NOTA_SAIDA_ICMS v ON v.ID_NOTA_FISCAL = ns.ID_NOTA_FISCAL
                WHERE c.ID_INVOICE = inv.ID_INVOICE
                  AND p.SITUACAO = 'F'
                  AND v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                  AND NVL(v.COD_SIT, '00') NOT IN ('02', '03', '04', '05'))
 ORDER BY TAMANHO, RE
