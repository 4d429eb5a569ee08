-- Register 1100, the export invoices of the period: by bill-of-lading date when the assessment's
-- UTILIZA_DATA_AVERBACAO_1100 is 0, by clearance date when it is 1 (any other value selects
-- none), with a container of an invoiced order whose exit note, of the company or its twins, is
-- valid. NAT_EXP is 1 for an invoice with an indirect-export container. After the twelve fields,
-- the invoice, which binds register 1105. Ordered by invoice.
SELECT '1100' REG,
       i.TIPO_DECLARACAO_EXP IND_DOC,
       TRIM(i.NUMERO_DECLARACAO_EXP) NRO_DE,
       TO_CHAR(i.DATA_DECLARACAO_EXP, 'DDMMYYYY') DT_DE,
       CASE WHEN EXISTS (SELECT 1
                           FROM KELVO_VEN.CONTAINER ci
                          WHERE ci.ID_INVOICE = i.ID_INVOICE
                            AND ci.EXPORTACAO_INDIRETA = 1) THEN 1 ELSE 0 END NAT_EXP,
       CASE WHEN i.TIPO_DECLARACAO_EXP = '0' THEN SUBSTR(KELVO.SO_NUMERO(i.NUMERO_RE), 1, 12) END NRO_RE,
       CASE WHEN i.TIPO_DECLARACAO_EXP = '0' THEN TO_CHAR(i.DATA_BL, 'DDMMYYYY') END DT_RE,
       TRIM(i.NUMERO_BL) CHC_EMB,
       TO_CHAR(i.DATA_BL, 'DDMMYYYY') DT_CHC,
       TO_CHAR(i.DATA_AVERBACAO_SD, 'DDMMYYYY') DT_AVB,
       '10' TP_CHC,
       NVL(TRIM(p.CODIGO_SISCOMEX), SUBSTR(TRIM(p.CODIGO_BACEN), 1, 3)) PAIS,
       i.ID_INVOICE
  FROM KELVO_VEN.INVOICE i
  JOIN KELVO_VEN.ORDEM_VENDA ov ON ov.ID_ORDEM_VENDA = i.ID_ORDEM_VENDA
  LEFT JOIN KELVO_FIS.PAIS p ON p.ID_PAIS = ov.PAIS_DESTINO
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = :id_apuracao_icms
 WHERE ((a.UTILIZA_DATA_AVERBACAO_1100 = 0 AND i.DATA_BL BETWEEN :data_inicial AND :data_final)
        OR (a.UTILIZA_DATA_AVERBACAO_1100 = 1 AND i.DATA_AVERBACAO_SD BETWEEN :data_inicial AND :data_final))
   AND EXISTS (SELECT 1
                 FROM KELVO_VEN.CONTAINER c
                 JOIN KELVO_VEN.PEDIDO pd ON pd.SEQUENCIAL_PEDIDO = c.SEQUENCIAL_PEDIDO
                 JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = pd.SEQUENCIAL_NOTA_SAIDA
                 JOIN KELVO_NFE.NOTA_FISCAL nf ON nf.ID_NOTA_FISCAL = ns.ID_NOTA_FISCAL
                WHERE c.ID_INVOICE = i.ID_INVOICE
                  AND pd.SITUACAO = 'F'
                  AND nf.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                  AND NVL(nf.SITUACAO, 'A') NOT IN ('C', 'G', 'I'))
 ORDER BY i.ID_INVOICE
