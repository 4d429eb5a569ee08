-- The book observations (KELVO_FIS.OBSERVACAO_LIVRO) register 0460 writes: those of the period's
-- valid notes carried in C100, D100 or C800 (outputs of model 65 left out) with a text.
SELECT ol.ID_OBSERVACAO_LIVRO
  FROM KELVO_FIS.OBSERVACAO_LIVRO ol
 WHERE ol.ID_NOTA_FISCAL IN (SELECT p.ID_NOTA_FISCAL
                               FROM (/*@include notas_validas*/) p
                              WHERE p.REGISTRO_EFD IN ('C100', 'D100', 'C800'))
   AND TRIM(ol.DESCRICAO) IS NOT NULL
