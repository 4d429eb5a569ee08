-- Register 0300, the fixed assets of the ICMS credit control (fragment bens_0300): code cut to 15;
-- IDENT_MERC 2 for a component of another asset (KELVO_FIS.BEM_AGREGADO), with its principal's
-- code in COD_PRNC, else 1; description cut to 60; COD_CTA the classification of the category's
-- acquisition account; NR_PARC 48. ID_BEM for register 0305. Ordered by code.
SELECT '0300' REG,
       SUBSTR(b.CODIGO_BEM, 1, 15) COD_IND_BEM,
       CASE WHEN pr.ID_BEM IS NULL THEN '1' ELSE '2' END IDENT_MERC,
       SUBSTR(TRIM(b.DESCRICAO), 1, 60) DESCR_ITEM,
       SUBSTR(pr.CODIGO_BEM, 1, 15) COD_PRNC,
       ct.CLASSIFICACAO COD_CTA,
       '48' NR_PARC,
       b.ID_BEM
  FROM KELVO_FIS.BEM b
  LEFT JOIN KELVO_FIS.BEM pr ON pr.ID_BEM = (SELECT MIN(ba.ID_BEM)
                                               FROM KELVO_FIS.BEM_AGREGADO ba
                                              WHERE ba.ID_AGREGADO = b.ID_BEM)
  LEFT JOIN KELVO_FIS.CATEGORIA cat ON cat.ID_CATEGORIA = b.ID_CATEGORIA
  LEFT JOIN KELVO_FIS.CONTA_CONTABIL ct ON ct.CODIGO_CONTA_CONTABIL = cat.CODIGO_CONTA_AQUISICAO
 WHERE b.ID_BEM IN (SELECT l.ID_BEM FROM (/*@include bens_0300*/) l)
 ORDER BY SUBSTR(b.CODIGO_BEM, 1, 15), b.ID_BEM
