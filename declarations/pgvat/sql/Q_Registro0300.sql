-- Register 0300, one line per item code, ordered by code. The items of the company group's
-- period: the lines of the entries (by entry date, carried in C100, C500, D100 and D500, not
-- cancelled), of the exits (carried in C100, C400, C500, D100 and D500, not cancelled), of the
-- exports whose invoice's bill of lading is dated in the period (closed orders, notes of the
-- period of the statuses "00", "01", "06" to "08"), and of the entries of the fixed assets with a
-- credit instalment in the period. The code is the product code with a leading "M" read as "99",
-- else "99" and the material. Of the lines of one code the lowest line gives the item.
-- NCM: blank for the transport and communication services (CFOP 1306, 1356, 2306, 2356, 3356);
-- else the eight digits of the line's NCM, else the product's, else the material's
-- classification; without one, for an item type other than "07" to "10" and "99", "I" and the
-- material code, or the description without accents when there is no material; at most 8.
-- Description: the service's name for those CFOPs, else the product's, the material's or the
-- line's, without line breaks, tabs and accents, cut to 250. Unit: blank for the services, else
-- the product's, the material's or the line's, without blanks, cut to 6.
SELECT '0300' REG,
       y.COD_ITEM,
       CASE WHEN y.SERVICO = 1 THEN NULL
            WHEN y.NCM IS NOT NULL THEN SUBSTR(LPAD(y.NCM, 8, '0'), 1, 8)
            WHEN y.TIPO_ITEM NOT IN ('07', '08', '09', '10', '99')
                 THEN SUBSTR(CASE WHEN y.CODIGO_MATERIAL IS NOT NULL THEN 'I' || TO_CHAR(y.CODIGO_MATERIAL)
                                  ELSE KELVO.TIRA_ACENTO(y.DESCRICAO_ITEM) END, 1, 8) END NCM,
       CASE WHEN y.CFOP IN (2356, 1356, 3356) THEN 'SERVIÇO DE TRANSPORTE'
            WHEN y.CFOP IN (1306, 2306) THEN 'SERVIÇO DE COMUNICAÇÃO'
            ELSE SUBSTR(REPLACE(REPLACE(REPLACE(KELVO.TIRA_ACENTO(COALESCE(y.DESCRICAO_PRODUTO, y.NOME_MATERIAL, y.DESCRICAO_ITEM)),
                                                CHR(13), ''), CHR(10), ''), CHR(9), ''), 1, 250) END DESCRICAO,
       CASE WHEN y.SERVICO = 1 THEN NULL
            ELSE SUBSTR(REPLACE(COALESCE(y.UNIDADE_PRODUTO, y.UNIDADE_MATERIAL, y.UNIDADE_ITEM), ' ', ''), 1, 6) END UNIDADE
  FROM (SELECT f.COD_ITEM, i.CFOP,
               CASE WHEN i.CFOP IN (1306, 1356, 2306, 2356, 3356) THEN 1 ELSE 0 END SERVICO,
               KELVO.SO_NUMERO(COALESCE(i.NCM, cfp.CODIGO_NCM, cfm.CODIGO_NCM)) NCM,
               NVL(te.CODIGO_TIPO_EFD, CASE WHEN p.SEQUENCIAL_PRODUTO IS NULL THEN '07' ELSE '04' END) TIPO_ITEM,
               m.CODIGO_MATERIAL, m.NOME NOME_MATERIAL, m.CODIGO_UNIDADE_MEDIDA UNIDADE_MATERIAL,
               p.DESCRICAO DESCRICAO_PRODUTO, p.CODIGO_UNIDADE_MEDIDA UNIDADE_PRODUTO,
               i.DESCRICAO DESCRICAO_ITEM, i.UNIDADE_MEDIDA UNIDADE_ITEM
          FROM (SELECT s.COD_ITEM, MIN(s.ID_ITEM_NOTA) ID_ITEM_NOTA
                  FROM (SELECT /*@include codigo_item_pgvat*/ COD_ITEM, x.ID_ITEM_NOTA
                          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS x
                         WHERE x.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                           AND x.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                           AND x.REGISTRO_EFD IN ('C100', 'D100', 'C500', 'D500')
                           AND NVL(x.COD_SIT, '00') <> '02'
                        UNION ALL
                        SELECT /*@include codigo_item_pgvat*/, x.ID_ITEM_NOTA
                          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS x
                         WHERE x.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                           AND x.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                           AND x.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D100', 'D500')
                           AND NVL(x.COD_SIT, '00') <> '02'
                        UNION ALL
                        SELECT /*@include codigo_item_pgvat*/, x.ID_ITEM_NOTA
                          FROM KELVO_VEN.CONTAINER c
                          JOIN KELVO_VEN.INVOICE iv ON iv.ID_INVOICE = c.ID_INVOICE
                          JOIN KELVO_VEN.ORDEM_VENDA ov ON ov.ID_ORDEM_VENDA = iv.ID_ORDEM_VENDA
                          JOIN KELVO_VEN.PEDIDO pd ON pd.SEQUENCIAL_PEDIDO = c.SEQUENCIAL_PEDIDO
                          JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = pd.SEQUENCIAL_NOTA_SAIDA
                          JOIN KELVO_FIS.V_NOTA_SAIDA_ICMS x ON x.ID_NOTA_FISCAL = ns.ID_NOTA_FISCAL
                         WHERE pd.SITUACAO = 'F'
                           AND iv.DATA_BL BETWEEN :data_inicial AND :data_final
                           AND x.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                           AND x.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
                           AND NVL(x.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
                        UNION ALL
                        SELECT /*@include codigo_item_pgvat*/, x.ID_ITEM_NOTA
                          FROM (/*@include bens_ciap_pgvat*/) b
                          JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA
                          JOIN KELVO_NFE.ITEM_NOTA x ON x.ID_ITEM_NOTA = ie.ID_ITEM_NOTA) s
                 WHERE s.COD_ITEM IS NOT NULL
                 GROUP BY s.COD_ITEM) f
          JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = f.ID_ITEM_NOTA
          LEFT JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = i.CODIGO_MATERIAL
          LEFT JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO)
                                                                     FROM KELVO_VEN.PRODUTO p2
                                                                    WHERE (TRIM(i.CODIGO_PRODUTO) IS NOT NULL AND p2.CODIGO_PRODUTO = TRIM(i.CODIGO_PRODUTO))
                                                                       OR (TRIM(i.CODIGO_PRODUTO) IS NULL AND p2.CODIGO_MATERIAL = i.CODIGO_MATERIAL AND p2.PRINCIPAL = 1))
          LEFT JOIN KELVO_FIS.TIPO_ITEM_EFD te ON te.ID_TIPO_ITEM_EFD = m.ID_TIPO_ITEM_EFD
          LEFT JOIN KELVO_FIS.CLASSIFICACAO_FISCAL cfp ON cfp.ID_CLASSIFICACAO_FISCAL = p.ID_CLASSIFICACAO_FISCAL
          LEFT JOIN KELVO_FIS.CLASSIFICACAO_FISCAL cfm ON cfm.ID_CLASSIFICACAO_FISCAL = m.ID_CLASSIFICACAO_FISCAL) y
 ORDER BY y.COD_ITEM
