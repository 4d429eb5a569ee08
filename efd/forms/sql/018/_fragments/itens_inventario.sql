-- The items of the inventory editor: every material with its principal product when it has one;
-- the code "M" and the material's for a material of type 'M' or 'S', else the product's.
SELECT CASE WHEN m.TIPO_MATERIAL IN ('M', 'S') THEN 'M' || TO_CHAR(m.CODIGO_MATERIAL) ELSE TRIM(p.CODIGO_PRODUTO) END "Código",
       CASE WHEN m.TIPO_MATERIAL IN ('M', 'S') THEN m.NOME ELSE p.DESCRICAO END "Descrição",
       CASE WHEN m.TIPO_MATERIAL IN ('M', 'S') THEN m.CODIGO_UNIDADE_MEDIDA ELSE p.CODIGO_UNIDADE_MEDIDA END "Unidade Medida"
  FROM KELVO_MAT.MATERIAL m
  LEFT JOIN KELVO_VEN.PRODUTO p ON p.CODIGO_MATERIAL = m.CODIGO_MATERIAL
