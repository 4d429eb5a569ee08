-- Record 85: the export documents of the period, one line each, with their declaration, the
-- registration and bill of lading of the invoice and the destination country's central-bank code.
SELECT DISTINCT NVL(KELVO.SO_NUMERO(inv.NUMERO_SD), '0') CAMPO02, inv.DATA_SD CAMPO03,
       NVL(KELVO.SO_NUMERO(inv.NUMERO_RE), '0') CAMPO05, inv.DATA_APROVACAO_DOCUMENTO CAMPO06, inv.NUMERO_BL CAMPO07,
       inv.DATA_BL CAMPO08, NVL(pa.CODIGO_BACEN, '0') CAMPO10, inv.DATA_AVERBACAO_SD CAMPO12, v.DOCUMENTO,
       v.DATA_EMISSAO CAMPO14, v.MODELO CAMPO15, v.SERIE, v.DATA_EMISSAO DATA, inv.DATA_DECLARACAO_EXP
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
/*@include exportacoes*/
  JOIN KELVO_VEN.ORDEM_VENDA ov ON ov.ID_ORDEM_VENDA = inv.ID_ORDEM_VENDA
  LEFT JOIN KELVO_FIS.PAIS pa ON pa.ID_PAIS = ov.PAIS_DESTINO
 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND :saida = 'S'
   AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
   AND :registro_88_grf = 1
   AND v.REGISTRO_85 = 1
 ORDER BY inv.DATA_SD, CAMPO02, v.DATA_EMISSAO, v.DOCUMENTO
