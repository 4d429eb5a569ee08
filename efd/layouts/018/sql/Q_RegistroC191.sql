-- Register C191, the poverty fund of one C190 group (its CST, CFOP and rate), where that group has
-- one: VL_FCP_OP for CST 000, 010, 020, 051 and 070, VL_FCP_ST for 030, 070, 090, 201, 202, 203 and
-- 900 (070 fills both), VL_FCP_RET for 060 and 500; truncated. At most one row.
SELECT 'C191' REG,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN LPAD(TRIM(l.CST_ICMS), 3, '0') IN ('000', '010', '020', '051', '070') THEN l.FCP ELSE 0 END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_FCP_OP,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN LPAD(TRIM(l.CST_ICMS), 3, '0') IN ('030', '070', '090', '201', '202', '203', '900') THEN l.FCP ELSE 0 END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_FCP_ST,
       REPLACE(TO_CHAR(TRUNC(SUM(CASE WHEN LPAD(TRIM(l.CST_ICMS), 3, '0') IN ('060', '500') THEN l.FCP ELSE 0 END), 2),
                       'FM9999999999999990.00'), '.', ',') VL_FCP_RET
  FROM (/*@include linhas_c190*/) l
 WHERE l.CST_ICMS = :CST_ICMS
   AND l.CFOP = :CFOP
   AND NVL(l.ALIQUOTA_ICMS, 0) = :ALIQUOTA_ICMS
 GROUP BY l.CST_ICMS
HAVING SUM(l.FCP) > 0
