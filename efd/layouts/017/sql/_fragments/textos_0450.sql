-- The notes whose own text register 0450 writes: the period's valid notes carried in C100, C500,
-- D100 or D500 (outputs of model 65 left out) with an observation, and the valid entry notes of
-- C100 that list documents of their own (fragment documentos_listados), whose C110 line names
-- them even without an observation.
SELECT n.ID_NOTA_FISCAL
  FROM KELVO_NFE.NOTA_FISCAL n
 WHERE n.ID_NOTA_FISCAL IN (SELECT p.ID_NOTA_FISCAL
                              FROM (/*@include notas_validas*/) p
                             WHERE p.REGISTRO_EFD IN ('C100', 'C500', 'D100', 'D500'))
   AND (TRIM(n.OBSERVACOES) IS NOT NULL
        OR (n.TIPO_DOCUMENTO = 0
            AND n.ID_NOTA_FISCAL IN (SELECT p.ID_NOTA_FISCAL FROM (/*@include notas_validas*/) p WHERE p.REGISTRO_EFD = 'C100')
            AND n.ID_NOTA_FISCAL IN (SELECT l.ID_NOTA_FISCAL FROM (/*@include documentos_listados*/) l)))
