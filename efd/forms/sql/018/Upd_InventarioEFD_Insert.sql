-- An inventory row added in the editor: without ownership, participant or warehouse (own stock),
-- its dates the days the form sets.
INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID_INVENTARIO_EFD, EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_BASE, COD_ITEM,
                                      DESCRICAO, UNID, QTD, VL_UNIT, VL_ITEM)
VALUES (:ID_INVENTARIO_EFD, :EMPRESA, :DATA_INICIAL, :DATA_FINAL, :DATA_BASE, :COD_ITEM,
        :DESCRICAO, :UNID, :QTD, :VL_UNIT, :VL_ITEM)
