-- The stored inventory rows a load replaces: those of the company (:empresa, its code as text),
-- the period and the base date of the load (days, as the form binds them); the other base dates'
-- rows stay.
DELETE FROM KELVO_FIS.INVENTARIO_EFD
 WHERE TRIM(EMPRESA) = :empresa
   AND DATA_INICIAL = :data_inicial
   AND DATA_FINAL = :data_final
   AND TRUNC(DATA_BASE) = :data_base
