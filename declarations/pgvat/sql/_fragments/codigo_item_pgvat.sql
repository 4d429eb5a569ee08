-- The item code of a note line (of x): the product code with a leading "M" read as "99", else "99" and the material.
CASE WHEN TRIM(x.CODIGO_PRODUTO) IS NULL THEN CASE WHEN x.CODIGO_MATERIAL IS NOT NULL THEN '99' || TO_CHAR(x.CODIGO_MATERIAL) END
     WHEN SUBSTR(TRIM(x.CODIGO_PRODUTO), 1, 1) = 'M' THEN '99' || SUBSTR(TRIM(x.CODIGO_PRODUTO), 2)
     ELSE TRIM(x.CODIGO_PRODUTO) END
