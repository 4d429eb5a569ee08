-- The raw-material group of the product of code :codigo_produto (its group's).
SELECT g.ID_GRUPO_MATERIA_PRIMA
  FROM KELVO_VEN.PRODUTO pg
  JOIN KELVO_PCP.GRUPO g ON g.ID_GRUPO = pg.ID_GRUPO
 WHERE pg.SEQUENCIAL_PRODUTO = (SELECT MIN(pg2.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO pg2
                                 WHERE TRIM(pg2.CODIGO_PRODUTO) = :codigo_produto)
