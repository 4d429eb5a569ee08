-- The inventory's stock rows before grouping, by :ultimo_processamento:
-- 'N' (the system's values): one row per material and warehouse of the company and its twins, for
-- materials of families printed in the inventory, not of direct application and not of the
-- situation :situacao (an empty situation left out too): the principal product of a material of
-- type 'P' (its code and description, the unit value by :custo: 0 the product's cost, 1 the
-- average cost of the material in the warehouse's company, 2 its price in the price table
-- :sequencial_tabela_preco, else the last entry's value; NULL as 0, two decimals) and a material of
-- type 'M' ("M" and its code, its name, the average cost or, when that is 0, its market cost; six
-- decimals); the quantity is the stock in the warehouse at :data_base, the ownership the
-- warehouse's (NULL as own stock) and the participant its related entity.
-- 'S' (the last processing): the stored inventory rows of the company (:empresa, its code as
-- text), the period and the base date, with their stored values; the kind is the code's first
-- character, the material the code without its leading "M". A row without ownership is own stock.
-- The units are the materials' (register 0190 declares them).
SELECT CASE WHEN m.TIPO_MATERIAL = 'P' THEN TRIM(p.CODIGO_PRODUTO) ELSE 'M' || TO_CHAR(m.CODIGO_MATERIAL) END COD_ITEM,
       CASE WHEN m.TIPO_MATERIAL = 'P' THEN p.DESCRICAO ELSE m.NOME END DESCRICAO,
       TRIM(m.CODIGO_UNIDADE_MEDIDA) UNID,
       KELVO_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(m.CODIGO_MATERIAL, a.CODIGO_ALMOXARIFADO, :data_base) QUANTIDADE,
       CASE WHEN m.TIPO_MATERIAL = 'P' THEN
                ROUND(NVL(CASE WHEN :custo = 0 THEN KELVO_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO(p.SEQUENCIAL_PRODUTO, :data_base, a.CODIGO_ALMOXARIFADO)
                              WHEN :custo = 1 THEN KELVO_MAT.CUSTO_MEDIO(m.CODIGO_MATERIAL, :data_base, a.CODIGO_EMPRESA)
                              WHEN :custo = 2 THEN KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA(:sequencial_tabela_preco, p.SEQUENCIAL_PRODUTO, :data_base)
                              ELSE KELVO_MAT.F_VALOR_ULTIMA_ENTRADA(m.CODIGO_MATERIAL, :data_base) END, 0), 2)
            ELSE ROUND(CASE WHEN NVL(KELVO_MAT.CUSTO_MEDIO(m.CODIGO_MATERIAL, :data_base, a.CODIGO_EMPRESA), 0) = 0
                            THEN NVL(m.CUSTO_MERCADO, 0)
                            ELSE KELVO_MAT.CUSTO_MEDIO(m.CODIGO_MATERIAL, :data_base, a.CODIGO_EMPRESA) END, 6) END VL_UNIT,
       NULL VALOR_ARMAZENADO,
       m.TIPO_MATERIAL,
       TO_CHAR(m.CODIGO_MATERIAL) CODIGO_MATERIAL,
       NVL(a.TERCEIROS, 0) IND_PROP,
       a.ID_ENTIDADE_RELACIONADA PARTICIPANTE,
       a.CODIGO_ALMOXARIFADO
  FROM KELVO_MAT.ESTOQUE es
  JOIN KELVO_MAT.ALMOXARIFADO a ON a.CODIGO_ALMOXARIFADO = es.CODIGO_ALMOXARIFADO
  JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = es.CODIGO_MATERIAL
  JOIN KELVO_MAT.FAMILIA fa ON fa.CODIGO_FAMILIA = m.CODIGO_FAMILIA
  LEFT JOIN KELVO_VEN.PRODUTO p ON p.CODIGO_MATERIAL = m.CODIGO_MATERIAL AND p.PRINCIPAL = 1 AND m.TIPO_MATERIAL = 'P'
 WHERE :ultimo_processamento = 'N'
   AND a.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND (m.TIPO_MATERIAL = 'M' OR (m.TIPO_MATERIAL = 'P' AND p.SEQUENCIAL_PRODUTO IS NOT NULL))
   AND fa.IMPRIME_INVENTARIO = 1
   AND NVL(m.APLICACAO_DIRETA, 0) <> 1
   AND m.SITUACAO <> :situacao
UNION ALL
SELECT TRIM(inv.COD_ITEM),
       inv.DESCRICAO,
       TRIM(inv.UNID),
       inv.QTD,
       inv.VL_UNIT,
       inv.VL_ITEM,
       SUBSTR(TRIM(inv.COD_ITEM), 1, 1),
       CASE WHEN SUBSTR(TRIM(inv.COD_ITEM), 1, 1) = 'M' THEN SUBSTR(TRIM(inv.COD_ITEM), 2) ELSE TRIM(inv.COD_ITEM) END,
       NVL(inv.IND_PROP, 0),
       TO_NUMBER(TRIM(inv.COD_PART)),
       inv.CODIGO_ALMOXARIFADO
  FROM KELVO_FIS.INVENTARIO_EFD inv
 WHERE :ultimo_processamento = 'S'
   AND TRIM(inv.EMPRESA) = :empresa
   AND inv.DATA_INICIAL = :data_inicial
   AND inv.DATA_FINAL = :data_final
   AND TRUNC(inv.DATA_BASE) = :data_base
