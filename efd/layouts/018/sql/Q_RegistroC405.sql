-- Register C405, the Z reductions of the equipment :sequencial_pdv closed in the period for the
-- company or its twins, ordered by day and COO. CRO cut to 3, CRZ and NUM_COO_FIN cut to 6; the
-- grand total and the gross sales truncated. After the fields: the reduction, which binds its
-- totals, totalisers, coupons and analytic lines.
SELECT 'C405' REG,
       TO_CHAR(z.DATA, 'DDMMYYYY') DT_DOC,
       SUBSTR(TO_CHAR(z.CONTADOR_REINICIO), 1, 3) CRO,
       SUBSTR(TO_CHAR(z.CONTADOR_REDUCAO_Z), 1, 6) CRZ,
       SUBSTR(TO_CHAR(z.NUMERO_COO), 1, 6) NUM_COO_FIN,
       REPLACE(TO_CHAR(TRUNC(NVL(z.VALOR_GRANDE_TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') GT_FIN,
       REPLACE(TO_CHAR(TRUNC(NVL(z.VALOR_VENDA_BRUTA, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_BRT,
       z.ID_REDUCAO_Z
  FROM KELVO_FIS.REDUCAO_Z z
 WHERE z.SEQUENCIAL_PDV = :sequencial_pdv
   AND z.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND z.DATA BETWEEN :data_inicial AND :data_final
 ORDER BY z.DATA, z.NUMERO_COO, z.ID_REDUCAO_Z
