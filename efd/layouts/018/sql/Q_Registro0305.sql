-- Register 0305, the use of the asset :id_bem: its cost centre, its location note ("." when
-- empty, cut to 255) and its useful life in months (years times 12); no row for an asset without
-- a cost centre.
SELECT '0305' REG,
       TO_CHAR(b.CODIGO_OBJETO_CUSTO) COD_CCUS,
       SUBSTR(NVL(TRIM(b.OBSERVACAO_LOCAL), '.'), 1, 255) FUNC,
       TO_CHAR(b.VIDA_UTIL * 12) VIDA_UTIL
  FROM KELVO_FIS.BEM b
 WHERE b.ID_BEM = :id_bem
   AND b.CODIGO_OBJETO_CUSTO IS NOT NULL
