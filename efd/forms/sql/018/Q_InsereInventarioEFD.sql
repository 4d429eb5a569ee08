-- One loaded inventory row, its dates the days the form binds; participant and warehouse only for a row
-- held by or for a third party.
INSERT INTO KELVO_FIS.INVENTARIO_EFD (ID_INVENTARIO_EFD, EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_BASE, COD_ITEM,
                                      DESCRICAO, UNID, QTD, VL_UNIT, VL_ITEM, IND_PROP, COD_PART, CODIGO_ALMOXARIFADO)
VALUES (KELVO_FIS.SQ_INVENTARIO_EFD.NEXTVAL, :empresa, :data_inicial, :data_final, :data_base,
        :cod_item, :descricao, :unid, :qtd, :vl_unit, :vl_item, :ind_prop, :cod_part, :codigo_almoxarifado)
