-- The adjustment items of the assessment (:id_apuracao_icms, of type 'P') that register E111
-- lists, each once whichever selections take it. All of history EFD_GIA 1; the first seven of
-- history type C, D or E and origin other than F, U and I (a null origin reads 'M', a null
-- adjustment type 'CP', null switches 0):
--   1 typed items (AUTOMATICO 0);
--   2 generated items of type DI, EC, RE or EP;
--   3 generated items of type DA whose history is not extra-assessment;
--   4 with the assessment's DEVOLUCAO_SAIDA_E111 and DEVOLUCAO_SAIDA_CREDITO_E110 both 1, generated
--     items of a type other than DA and EG under a credit reversal;
--   5 as 4 with DEVOLUCAO_SAIDA_CREDITO_E110 0, under a debit that is no reversal;
--   6 with SAIDA_REGISTRO_E111 1, generated items of a type other than DA and EG under a credit
--     that is no reversal;
--   7 generated items of type EG (the reversal on live cattle bought) under a credit reversal;
--   8 typed items of origin F under a debit that is no reversal, of a company whose state is not
--     one of the fourteen that report them in E115.
SELECT i.ID_APURACAO_ICMS_ITEM
  FROM KELVO_FIS.APURACAO_ICMS_ITEM i
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = i.ID_APURACAO_ICMS
  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = a.CODIGO_EMPRESA
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
 WHERE i.ID_APURACAO_ICMS = :id_apuracao_icms
   AND a.TIPO = 'P'
   AND h.EFD_GIA = 1
   AND ((h.TIPO IN ('C', 'D', 'E') AND NVL(i.ORIGEM, 'M') NOT IN ('F', 'U', 'I')
         AND (NVL(i.AUTOMATICO, 0) = 0
              OR (i.AUTOMATICO = 1 AND NVL(i.TIPO_AJUSTE, 'CP') IN ('DI', 'EC', 'RE', 'EP'))
              OR (i.AUTOMATICO = 1 AND NVL(i.TIPO_AJUSTE, 'CP') = 'DA' AND NVL(h.EXTRA_APURACAO, 0) = 0)
              OR (i.AUTOMATICO = 1 AND NVL(i.TIPO_AJUSTE, 'CP') NOT IN ('DA', 'EG')
                  AND NVL(a.DEVOLUCAO_SAIDA_E111, 0) = 1 AND NVL(a.DEVOLUCAO_SAIDA_CREDITO_E110, 0) = 1
                  AND NVL(h.ESTORNO, 0) = 1 AND h.TIPO = 'C')
              OR (i.AUTOMATICO = 1 AND NVL(i.TIPO_AJUSTE, 'CP') NOT IN ('DA', 'EG')
                  AND NVL(a.DEVOLUCAO_SAIDA_E111, 0) = 1 AND NVL(a.DEVOLUCAO_SAIDA_CREDITO_E110, 0) = 0
                  AND NVL(h.ESTORNO, 0) = 0 AND h.TIPO = 'D')
              OR (i.AUTOMATICO = 1 AND NVL(i.TIPO_AJUSTE, 'CP') NOT IN ('DA', 'EG')
                  AND NVL(a.SAIDA_REGISTRO_E111, 0) = 1 AND NVL(h.ESTORNO, 0) = 0 AND h.TIPO = 'C')
              OR (i.AUTOMATICO = 1 AND NVL(i.TIPO_AJUSTE, 'CP') = 'EG' AND NVL(h.ESTORNO, 0) = 1 AND h.TIPO = 'C')))
        OR (NVL(i.AUTOMATICO, 0) = 0 AND i.ORIGEM = 'F' AND NVL(h.ESTORNO, 0) = 0 AND h.TIPO = 'D'
            AND NVL(emp.UF, ' ') NOT IN ('BA', 'PB', 'AL', 'GO', 'MG', 'TO', 'AC', 'AP', 'AM', 'DF', 'MT', 'PR', 'RJ', 'RS')))
