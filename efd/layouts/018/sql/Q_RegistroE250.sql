-- Register E250, the obligation of one state's substitution assessment (:id_apuracao_icms_st),
-- one line even when its amount is 0: COD_OR the obligation's code (blank when none), VL_OR the
-- tax to pay plus the extra-assessment ICMS as a plain number, the due date, the revenue code,
-- four blank fields and the period end "MMYYYY".
SELECT 'E250' REG,
       TRIM(t.CODIGO_OBRIGACAO) COD_OR,
       SUM(NVL(s.IMPOSTO_RECOLHER, 0)) + SUM(NVL(s.VALOR_ICMS_EXTRA_APURACAO_ST, 0)) VL_OR,
       TO_CHAR(s.DATA_VENCIMENTO_RECOLHER, 'DDMMYYYY') DT_VCTO,
       TRIM(s.CODIGO_RECEITA_EFD) COD_REC,
       NULL NUM_PROC,
       NULL IND_PROC,
       NULL PROC,
       NULL TXT_COMPL,
       TO_CHAR(a.DATA_FINAL, 'MMYYYY') MES_REF
  FROM KELVO_FIS.APURACAO_ICMS_ST s
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = s.ID_APURACAO_ICMS
  LEFT JOIN KELVO_FIS.TABELA_OBRIGACAO_ICMS t ON t.ID_TABELA_OBRIGACAO_ICMS = s.ID_TABELA_OBRIGACAO_ICMS
 WHERE s.ID_APURACAO_ICMS_ST = :id_apuracao_icms_st
 GROUP BY t.CODIGO_OBRIGACAO, s.DATA_VENCIMENTO_RECOLHER, s.CODIGO_RECEITA_EFD, a.DATA_FINAL
