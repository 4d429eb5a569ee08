-- The export lines of register 1105 (fragment itens_exportacao) of the period: of finished orders
-- (situation 'F'), on invoices dated by their bill of lading, or by their clearance when the
-- assessment's UTILIZA_DATA_AVERBACAO_1100 is 1.
SELECT ex.ID_ITEM_NOTA, ex.CODIGO_PRODUTO, ex.CODIGO_MATERIAL, ex.UNIDADE_MEDIDA
  FROM (/*@include itens_exportacao*/) ex
  JOIN KELVO_VEN.INVOICE iv ON iv.ID_INVOICE = ex.ID_INVOICE
  JOIN KELVO_FIS.APURACAO_ICMS ap ON ap.ID_APURACAO_ICMS = :id_apuracao_icms
 WHERE ex.SITUACAO_PEDIDO = 'F'
   AND ((ap.UTILIZA_DATA_AVERBACAO_1100 = 1 AND iv.DATA_AVERBACAO_SD BETWEEN :data_inicial AND :data_final)
        OR (NVL(ap.UTILIZA_DATA_AVERBACAO_1100, 0) <> 1 AND iv.DATA_BL BETWEEN :data_inicial AND :data_final))
