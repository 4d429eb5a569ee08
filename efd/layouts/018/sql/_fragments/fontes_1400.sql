-- The four sources of register 1400, before the municipality's state and GIA code are tested:
-- producer entries (origin 'FE') and supply entries ('ES') from rural producers not of person
-- type 'A' or 'C' (a producer without a farmer row counts as 'J'), whose entry category has a
-- DIPAM parameter, at the property's city (else the producer's postcode city), valued by the item
-- total (COM_GIA 1: only where the city has a GIA code); road-transport exits (D100 exits with a
-- CT-e not cancelled or denied) at the service's starting city and freight exits (D100 exits with
-- a freight record) at the collection city, valued by the note's total, when their order category
-- has a DIPAM parameter. COD_ITEM_IPM is the category's IPM code, else the product code; the
-- transport exits name the note's first line.
SELECT NVL(TRIM(pd.CODIGO_IPM), v.CODIGO_PRODUTO) COD_ITEM_IPM,
       NVL((SELECT cp.CODIGO_CIDADE
              FROM KELVO_PEC.PROPRIEDADE_RURAL pr
              JOIN KELVO_FIN.CEP cp ON cp.CEP = KELVO.SO_NUMERO(pr.CEP)
             WHERE pr.ID_PROPRIEDADE_RURAL = n.ID_PROPRIEDADE_RURAL),
           (SELECT cp.CODIGO_CIDADE
              FROM KELVO_VEN.ENTIDADE e
              JOIN KELVO_FIN.CEP cp ON cp.CEP = KELVO.SO_NUMERO(e.CEP)
             WHERE e.ID_ENTIDADE = n.ID_ENTIDADE)) ID_CIDADE,
       v.TOTAL_ITEM VALOR,
       TRIM(v.UNIDADE_MEDIDA) UNIDADE_MEDIDA,
       1 COM_GIA,
       v.ID_ITEM_NOTA
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL
  JOIN KELVO_FIS.PARAMETRO_DIPAM pd ON pd.CODIGO_EMPRESA = v.CODIGO_EMPRESA
                                   AND pd.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA
  LEFT JOIN KELVO_PEC.PECUARISTA pe ON pe.ID_ENTIDADE = n.ID_ENTIDADE
 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND n.ORIGEM IN ('FE', 'ES')
   AND NVL(pe.TIPO_PESSOA, 'J') NOT IN ('A', 'C')
   AND NVL(v.SITUACAO_NFE, 'A') NOT IN ('C', 'G')
UNION ALL
SELECT NVL(TRIM(pd.CODIGO_IPM), (SELECT MIN(it.CODIGO_PRODUTO) FROM KELVO_NFE.ITEM_NOTA it WHERE it.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL)),
       t.ID_CIDADE,
       n.VALOR_TOTAL,
       (SELECT MIN(TRIM(it.UNIDADE_MEDIDA)) FROM KELVO_NFE.ITEM_NOTA it WHERE it.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL),
       0,
       (SELECT MIN(it.ID_ITEM_NOTA) FROM KELVO_NFE.ITEM_NOTA it WHERE it.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL)
  FROM KELVO_NFE.NOTA_FISCAL n
  JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD m ON m.CODIGO = n.MODELO
  JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
  JOIN (SELECT ct.SEQUENCIAL_NOTA_SAIDA, ct.ID_CIDADE_INICIO ID_CIDADE
          FROM KELVO_FIS.CTE ct
         WHERE NVL(ct.SITUACAO, 'A') NOT IN ('C', 'G')
        UNION ALL
        SELECT f.SEQUENCIAL_NOTA_SAIDA_FRETE, f.ID_CIDADE_COLETA
          FROM KELVO_PEC.FRETE_CTRC f) t ON t.SEQUENCIAL_NOTA_SAIDA = ns.SEQUENCIAL_NOTA_SAIDA
  JOIN KELVO_FIS.PARAMETRO_DIPAM pd ON pd.CODIGO_EMPRESA = n.CODIGO_EMPRESA
                                   AND pd.SEQUENCIAL_CATEGORIA_PEDIDO = n.CATEGORIA
 WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND n.TIPO_DOCUMENTO = 1
   AND n.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND m.REGISTRO_EFD = 'D100'
   AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G')
