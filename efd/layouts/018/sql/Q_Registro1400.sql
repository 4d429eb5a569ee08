-- Register 1400, the values added per item and municipality, only when the assessment asks for
-- it (:gera_bloco_1400 1), in the company's state, from four sources of the company and its twins
-- in the period, notes not cancelled or denied:
-- - producer entries (origin 'FE') and supply entries ('ES') from rural producers not of person
--   type 'A' or 'C' (a producer without a farmer row counts as 'J'), whose entry category has a
--   DIPAM parameter, at the property's city (else the producer's postcode city) when it has a GIA
--   code, valued by the item total;
-- - road-transport exits (D100 exits with a CT-e not cancelled or denied), valued by the note's
--   total at the service's starting city;
-- - freight exits (D100 exits with a freight record), valued by the note's total at the
--   collection city;
-- the transport exits when their order category has a DIPAM parameter. COD_ITEM_IPM is the
-- category's IPM code, else the product code.
-- :lista_unidade_medida 'N' gives the register's rows (item, municipality, the group's sum),
-- ordered by item and municipality; 'S' one row per unit of measure of the sources' items, the
-- units register 0190 must declare.
SELECT '1400' REG,
       CASE WHEN :lista_unidade_medida = 'N' THEN s.COD_ITEM_IPM END COD_ITEM_IPM,
       CASE WHEN :lista_unidade_medida = 'N' THEN LPAD(TO_CHAR(ci.CODIGO_MUNICIPIO_IBGE), 7, '0') END MUN,
       CASE WHEN :lista_unidade_medida = 'N'
            THEN REPLACE(TO_CHAR(TRUNC(SUM(s.VALOR), 2), 'FM9999999999999990.00'), '.', ',') END VALOR,
       CASE WHEN :lista_unidade_medida = 'S' THEN s.UNIDADE_MEDIDA END UNIDADE_MEDIDA
  FROM (SELECT NVL(TRIM(pd.CODIGO_IPM), v.CODIGO_PRODUTO) COD_ITEM_IPM,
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
               1 COM_GIA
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
               0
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
           AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G')) s
  JOIN KELVO_FIN.CIDADE ci ON ci.ID_CIDADE = s.ID_CIDADE
  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = :codigo_empresa
 WHERE :gera_bloco_1400 = 1
   AND ci.UF = emp.UF
   AND (s.COM_GIA = 0 OR TRIM(ci.CODIGO_GIA) IS NOT NULL)
   AND (:lista_unidade_medida = 'N' OR s.UNIDADE_MEDIDA IS NOT NULL)
 GROUP BY CASE WHEN :lista_unidade_medida = 'N' THEN s.COD_ITEM_IPM END,
          CASE WHEN :lista_unidade_medida = 'N' THEN LPAD(TO_CHAR(ci.CODIGO_MUNICIPIO_IBGE), 7, '0') END,
          CASE WHEN :lista_unidade_medida = 'S' THEN s.UNIDADE_MEDIDA END
 ORDER BY 2, 3, 5
