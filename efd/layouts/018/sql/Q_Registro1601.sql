-- Register 1601, card and payment-intermediary receipts, for a company that writes it:
-- - the card receipts of the retail coupons of the company and its twins issued in the period (to
--   the end of its last day), authorised or, outside NFC-e issue type 1, keyed in contingency,
--   by card operator and the sale category's intermediary (the entity whose document's digits are
--   the intermediary's CNPJ, the lowest of several);
-- - the credits of the period in the bank accounts of the company and its twins whose bank history
--   counts for the company and whose origin it enables ('B' typed, 'R' receipts of bills, 'O'
--   counter-entries, 'C' statements), by the agency's CNPJ: the gross title and cheque receipts
--   plus the movement's value (none for a receipt of bills), only when positive. The agency is
--   named by its CNPJ of 14 digits, the code register 0150 gives it.
-- After the six fields, the participants register 0150 must declare: COD_PART (the operator's
-- entity, or the agency's CNPJ as a number) and COD_PART2 (the intermediary), each only above 0.
-- Ordered by the two participant codes.
SELECT r.REG, r.COD_PART_IP, r.COD_PART_IT, r.TOT_VS, r.TOT_ISS, r.TOT_OUTROS, r.COD_PART, r.COD_PART2
  FROM (SELECT '1601' REG,
               TO_CHAR(k.OPERADORA) COD_PART_IP,
               TO_CHAR(k.INTERMEDIADOR) COD_PART_IT,
               SUM(k.VALOR) TOT_VS,
               0 TOT_ISS,
               SUM(k.VALOR) TOT_OUTROS,
               CASE WHEN k.OPERADORA > 0 THEN k.OPERADORA END COD_PART,
               CASE WHEN k.INTERMEDIADOR > 0 THEN k.INTERMEDIADOR END COD_PART2
          FROM (SELECT op.ID_ENTIDADE OPERADORA,
                       (SELECT MIN(it.ID_ENTIDADE)
                          FROM KELVO_VEN.ENTIDADE it
                         WHERE KELVO.SO_NUMERO(it.CPF_CNPJ) = KELVO.SO_NUMERO(cat.CNPJ_INTERMEDIADOR)) INTERMEDIADOR,
                       cr.VALOR
                  FROM KELVO_PDV.CUPOM cu
                  JOIN KELVO_PDV.CUPOM_RECEBIMENTO cr ON cr.SEQUENCIAL_CUPOM = cu.SEQUENCIAL_CUPOM
                  JOIN KELVO_PDV.CARTAO_TARIFA t ON t.ID_CARTAO_TARIFA = cr.ID_CARTAO_TARIFA
                  JOIN KELVO_PDV.CARTAO_OPERADORA op ON op.ID_CARTAO_OPERADORA = t.ID_CARTAO_OPERADORA
                  LEFT JOIN KELVO_VEN.CATEGORIA_PEDIDO cat ON cat.SEQUENCIAL_CATEGORIA_PEDIDO = cu.SEQUENCIAL_CATEGORIA_PEDIDO
                 WHERE cu.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND TRUNC(cu.DATA_EMISSAO) >= :data_inicial
                   AND TRUNC(cu.DATA_EMISSAO) <= :data_final
                   AND (cu.SITUACAO = 'A' OR (cu.SITUACAO = 'D' AND NVL(cu.TIPO_EMISSAO_NFCE, 0) <> 1))
                   AND EXISTS (SELECT 1
                                 FROM KELVO_FIS.EMPRESA g
                                WHERE g.CODIGO_EMPRESA = :codigo_empresa
                                  AND NVL(g.GERAR_REGISTRO_1601, 0) = 1)) k
         GROUP BY k.OPERADORA, k.INTERMEDIADOR
        UNION ALL
        SELECT '1601' REG,
               LPAD(KELVO.SO_NUMERO(ag.CNPJ), 14, '0') COD_PART_IP,
               NULL COD_PART_IT,
               SUM(m.VALOR) TOT_VS,
               0 TOT_ISS,
               SUM(m.VALOR) TOT_OUTROS,
               CASE WHEN TO_NUMBER(KELVO.SO_NUMERO(ag.CNPJ)) > 0 THEN TO_NUMBER(KELVO.SO_NUMERO(ag.CNPJ)) END COD_PART,
               NULL COD_PART2
          FROM (SELECT cc.CODIGO_AGENCIA,
                       NVL((SELECT SUM(rt.VALOR_BRUTO)
                              FROM KELVO_FIN.RECEBIMENTO_TITULO rt
                             WHERE rt.SEQUENCIAL_MOVIMENTO = mb.SEQUENCIAL_MOVIMENTO), 0)
                       + NVL((SELECT SUM(rc.VALOR_BRUTO)
                                FROM KELVO_FIN.RECEBIMENTO_TITULO_CHEQUE rc
                               WHERE rc.SEQUENCIAL_MOVIMENTO = mb.SEQUENCIAL_MOVIMENTO), 0)
                       + CASE WHEN mb.ORIGEM = 'R' THEN 0 ELSE NVL(mb.VALOR, 0) END VALOR
                  FROM KELVO_FIN.MOVIMENTO_BANCARIO mb
                  JOIN KELVO_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = mb.SEQUENCIAL_CONTA_CORRENTE
                  JOIN KELVO_FIN.ESPECIE_MOVIMENTO em ON em.SEQUENCIAL_ESPECIE_MOVIMENTO = mb.SEQUENCIAL_ESPECIE_MOVIMENTO
                  JOIN KELVO_FIS.EMPRESA g ON g.CODIGO_EMPRESA = :codigo_empresa
                 WHERE mb.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND mb.DATA_MOVIMENTO BETWEEN :data_inicial AND :data_final
                   AND em.TIPO_MOVIMENTO = 'C'
                   AND NVL(g.GERAR_REGISTRO_1601, 0) = 1
                   AND mb.CODIGO_HISTORICO IN (SELECT h.CODIGO_HISTORICO
                                                 FROM KELVO_FIS.EMPRESA_HISTORICO_BANCARIO_EFD h
                                                WHERE h.CODIGO_EMPRESA = :codigo_empresa)
                   AND ((mb.ORIGEM = 'B' AND NVL(g.MOV_MANUAIS_1601, 0) = 1)
                        OR (mb.ORIGEM = 'R' AND NVL(g.MOV_RECEBER_1601, 0) = 1)
                        OR (mb.ORIGEM = 'O' AND NVL(g.MOV_CONTRA_PARTIDA_1601, 0) = 1)
                        OR (mb.ORIGEM = 'C' AND NVL(g.MOV_EXTRATO_1601, 0) = 1))) m
          JOIN KELVO_FIN.AGENCIA ag ON ag.CODIGO_AGENCIA = m.CODIGO_AGENCIA
         GROUP BY LPAD(KELVO.SO_NUMERO(ag.CNPJ), 14, '0'), KELVO.SO_NUMERO(ag.CNPJ)
        HAVING SUM(m.VALOR) > 0) r
 ORDER BY r.COD_PART_IP, r.COD_PART_IT
