-- Register E316, the obligations of one state's rate-differential and poverty-fund
-- sub-assessments (:uf of the assessment :id_apuracao_icms) with a tax to pay other than 0, one line
-- per period end, due date and revenue code, ordered by due date: COD_OR '003', the amount text of
-- the tax to pay, the due date, the revenue code, four blank fields and the period end "MMYYYY".
SELECT 'E316' REG,
       '003' COD_OR,
       REPLACE(TO_CHAR(TRUNC(SUM(d.IMPOSTO_RECOLHER), 2), 'FM9999999999999990.00'), '.', ',') VL_OR,
       TO_CHAR(d.DATA_VENCIMENTO_RECOLHER, 'DDMMYYYY') DT_VCTO,
       TRIM(d.CODIGO_RECEITA_EFD) COD_REC,
       NULL NUM_PROC,
       NULL IND_PROC,
       NULL PROC,
       NULL TXT_COMPL,
       TO_CHAR(a.DATA_FINAL, 'MMYYYY') MES_REF
  FROM KELVO_FIS.APURACAO_DIFAL d
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = d.ID_APURACAO_ICMS
 WHERE d.ID_APURACAO_ICMS = :id_apuracao_icms
   AND d.UF = :uf
   AND NVL(d.IMPOSTO_RECOLHER, 0) <> 0
 GROUP BY a.DATA_FINAL, d.DATA_VENCIMENTO_RECOLHER, TRIM(d.CODIGO_RECEITA_EFD)
 ORDER BY d.DATA_VENCIMENTO_RECOLHER, TRIM(d.CODIGO_RECEITA_EFD)
