-- The materials of the entry notes that return processing by other parties ('A') for orders on
-- lines of process type 'B' of the company and its twins closed on :data_consumo, of EFD item type
-- 00 to 05 or 10 and not of direct application: each line's material as its item (the main
-- product's code for a material of type 'P', else "M" and the material's code), with the order,
-- whether it is joint, the line's quantity and the unit.
SELECT t.ID_TABELA_PCP,
       NVL(t.PRODUCAO_CONJUNTA, 0) PRODUCAO_CONJUNTA,
       m.CODIGO_MATERIAL,
       CASE WHEN pm.SEQUENCIAL_PRODUTO IS NOT NULL THEN SUBSTR(TRIM(pm.CODIGO_PRODUTO), 1, 60)
            ELSE 'M' || TO_CHAR(m.CODIGO_MATERIAL) END COD_ITEM,
       CASE WHEN pm.SEQUENCIAL_PRODUTO IS NOT NULL THEN 'P' ELSE 'M' END TIPO_MATERIAL,
       NVL(pm.CODIGO_UNIDADE_MEDIDA, m.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,
       inn.QUANTIDADE
  FROM KELVO_PCP.TABELA_PCP_RET_BENEFICIAMENTO rb
  JOIN KELVO_PCP.TABELA_PCP t ON t.ID_TABELA_PCP = rb.ID_TABELA_PCP
  JOIN KELVO_PCP.LINHA_PRODUCAO lp ON lp.ID_LINHA_PRODUCAO = t.ID_LINHA_PRODUCAO
  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_NOTA_ENTRADA = rb.SEQUENCIAL_NOTA_ENTRADA
  JOIN KELVO_NFE.ITEM_NOTA inn ON inn.ID_ITEM_NOTA = ie.ID_ITEM_NOTA
  JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = ie.CODIGO_MATERIAL
  JOIN KELVO_FIS.TIPO_ITEM_EFD te ON te.ID_TIPO_ITEM_EFD = m.ID_TIPO_ITEM_EFD
  LEFT JOIN KELVO_VEN.PRODUTO pm ON m.TIPO_MATERIAL = 'P'
                                AND pm.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO p2
                                                              WHERE p2.CODIGO_MATERIAL = m.CODIGO_MATERIAL
                                                                AND NVL(p2.PRINCIPAL, 1) = 1)
 WHERE rb.TIPO_RETORNO = 'A'
   AND lp.TIPO_PROCESSO = 'B'
   AND lp.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND TRUNC(t.DATA_ENCERRAMENTO) = :data_consumo
   AND te.CODIGO_TIPO_EFD IN ('00', '01', '02', '03', '04', '05', '10')
   AND NVL(m.APLICACAO_DIRETA, 0) <> 1
