-- The edited inventory row: its item, description, unit, quantity and values.
UPDATE KELVO_FIS.INVENTARIO_EFD
   SET COD_ITEM = :COD_ITEM,
       DESCRICAO = :DESCRICAO,
       UNID = :UNID,
       QTD = :QTD,
       VL_UNIT = :VL_UNIT,
       VL_ITEM = :VL_ITEM
 WHERE ID_INVENTARIO_EFD = :OLD_ID_INVENTARIO_EFD
