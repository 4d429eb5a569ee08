-- CR31 of the older writer: the export registrations of the company's own exits issued in the
-- period (neither cancelled nor returned), from the container (not cancelled or returned) or else
-- the export invoice (NUMERO_RE, the first present), reduced to its digits; one row per
-- registration, ordered by it.
SELECT DISTINCT x.RE, LENGTH(x.RE) TAMANHO
  FROM (SELECT NVL(KELVO.SO_NUMERO(NVL(c.NUMERO_RE, inv.NUMERO_RE)), '0') RE
          FROM KELVO_VEN.CONTAINER c
          JOIN KELVO_VEN.INVOICE inv ON inv.ID_INVOICE = c.ID_INVOICE
          JOIN KELVO_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = c.SEQUENCIAL_PEDIDO
          JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = p.SEQUENCIAL_NOTA_SAIDA
         WHERE ns.CODIGO_EMPRESA = :codigo_empresa
           AND ns.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(ns.SITUACAO, ' ') NOT IN ('C', 'R')
           AND NVL(c.SITUACAO, ' ') NOT IN ('C', 'D')) x
 ORDER BY TAMANHO, x.RE
