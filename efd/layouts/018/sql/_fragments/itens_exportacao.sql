-- The exit-note items of the orders loaded in the export containers, with their container and
-- invoice: notes cancelled, denied or voided only when the assessment :id_apuracao_icms counts
-- them (CONSIDERA_NOTA_CANCELADA_1100 1; 0 leaves them out; any other value selects nothing),
-- and the order's situation.
SELECT c.ID_INVOICE, c.ID_CONTAINER, v.ID_NOTA_FISCAL, v.ID_ITEM_NOTA, v.MODELO, v.SERIE, v.DOCUMENTO,
       v.CHAVE_ACESSO, v.DATA_EMISSAO, v.CODIGO_PRODUTO, v.CODIGO_MATERIAL, v.UNIDADE_MEDIDA,
       pd.SITUACAO SITUACAO_PEDIDO
  FROM KELVO_VEN.CONTAINER c
  JOIN KELVO_VEN.PEDIDO pd ON pd.SEQUENCIAL_PEDIDO = c.SEQUENCIAL_PEDIDO
  JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = pd.SEQUENCIAL_NOTA_SAIDA
  JOIN KELVO_FIS.V_NOTA_SAIDA_ICMS v ON v.ID_NOTA_FISCAL = ns.ID_NOTA_FISCAL
  JOIN KELVO_FIS.APURACAO_ICMS ax ON ax.ID_APURACAO_ICMS = :id_apuracao_icms
 WHERE ax.CONSIDERA_NOTA_CANCELADA_1100 = 1
    OR (ax.CONSIDERA_NOTA_CANCELADA_1100 = 0 AND v.COD_SIT NOT IN ('02', '03', '04', '05'))
