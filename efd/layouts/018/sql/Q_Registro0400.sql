-- Register 0400, the operation natures: the distinct CFOPs (their whole part, four digits) of the
-- lines of the period's valid notes whose items are listed (entries in C100, C400, C500 and D500,
-- outputs in C100, C500, D100 and D500), named by KELVO_MAT.NATUREZA_OPERACAO; a CFOP without
-- its row is described by its code. Ordered by code.
SELECT '0400' REG,
       TO_CHAR(c.CFOP) COD_NAT,
       NVL(MIN(TRIM(no.NOME)), TO_CHAR(c.CFOP)) DESCR_NAT
  FROM (SELECT DISTINCT TRUNC(l.CFOP) CFOP
          FROM (/*@include itens_listados*/) l
         WHERE NOT (l.SAIDA = 1 AND l.REGISTRO_EFD = 'C400')
           AND l.CFOP IS NOT NULL) c
  LEFT JOIN KELVO_MAT.NATUREZA_OPERACAO no ON no.CODIGO_NATUREZA_OPERACAO = c.CFOP
 GROUP BY c.CFOP
 ORDER BY c.CFOP
