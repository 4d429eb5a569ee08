-- Register 0200, the items the file names, one line per item code, ordered by it. The sources, of
-- the company and its twins in the period (ORDEM, in this order):
--   1 the producer entries of origin 'FE' with a GIA code, not cancelled or denied, from producers
--     not of person type 'A', whose item code is in key 10 and whose category has no DIPAM
--     parameter;
--   2 the listed lines of the valid notes (entries in C100, C400, C500 and D500, outputs also in
--     D100);
--   3 with :gera_bloco_1400 1, the lines of register 1400, coded by their DIPAM code;
--   4 the export lines of register 1105 (invoices dated by bill of lading, or by clearance when the
--     assessment's UTILIZA_DATA_AVERBACAO_1100 is 1);
--   5 the entry lines of the fixed assets with an ICMS credit instalment in the period, not
--     written off before it;
--   6 the lines of the notes of registers C197 and D197: of companies that write C197, the valid
--     entries carried in C100 with a rate differential and a book observation and the valid
--     outputs carried in C100 with a FUNDERSUL value; the valid electricity entries whose
--     category has a book observation text; of companies that write D197, the valid entries and
--     outputs carried in D100 with a book observation;
--   7 the materials of key 6 and 8 the principal products of materials of type 'P' in key 10 (the
--     inventory's).
-- An item's code is the product code, or "M" and the material code for a material without a
-- product; a line with neither names no item. A livestock entry line's material is the material
-- its species is received as (KELVO_PEC.ITEM_ESPECIE_NOTA, KELVO_PEC.ESPECIE_GADO), when the
-- species has one. Of the rows of one code, the one of the lowest source and then the lowest
-- note line (POSICAO: the source times 10^12 plus the line, material or product) gives the line.
-- Fields: the description (the product's, else the material's, else the line's) without accents,
-- line breaks and tabs, cut to 250; the product's bar code; the unit (the material's, else the
-- line's) cut to 6; the item type (the material's EFD type, else "07" for a material without a
-- product, "04" for a product); the NCM (the line's, else the product's, else the material's
-- classification) as its eight digits, "99999999" written blank; the material's EX IPI, genre
-- (else the NCM's first two digits) and service code; the ICMS rate (the material's internal
-- rate, else the line's) with two decimals; the CEST without dots, blank for "9999999" and before
-- the date KELVO.CONFIG_KELVO sets for it. After the fields, the material (register 0220 and the
-- NCM check) and COD_NCM, the NCM found (null when none: the check reports the item).
SELECT '0200' REG,
       y.COD_ITEM,
       SUBSTR(REPLACE(REPLACE(REPLACE(KELVO.TIRA_ACENTO(TRIM(COALESCE(y.DESCRICAO_PRODUTO, m.NOME, i.DESCRICAO))),
                                      CHR(13), ''), CHR(10), ''), CHR(9), ''), 1, 250) DESCR_ITEM,
       TRIM(y.CODIGO_BARRA) COD_BARRA,
       ' ' COD_ANT_ITEM,
       SUBSTR(TRIM(NVL(m.CODIGO_UNIDADE_MEDIDA, i.UNIDADE_MEDIDA)), 1, 6) UNID_INV,
       NVL(te.CODIGO_TIPO_EFD, CASE WHEN y.COD_ITEM = 'M' || TO_CHAR(m.CODIGO_MATERIAL) THEN '07' ELSE '04' END) TIPO_ITEM,
       CASE WHEN y.NCM <> '99999999' THEN y.NCM END NCM,
       TRIM(m.CODIGO_EX_IPI) EX_IPI,
       NVL(TRIM(g.CODIGO), SUBSTR(y.NCM, 1, 2)) COD_GEN,
       TRIM(m.CODIGO_LST) COD_LST,
       REPLACE(TO_CHAR(TRUNC(NVL(m.ALIQUOTA_ICMS_INTERNO, i.ALIQUOTA_ICMS), 2), 'FM990.00'), '.', ',') ALIQ_ICMS,
       CASE WHEN :data_inicial >= NVL((SELECT MAX(k.INICIO_VIGENCIA_CODIGO_CEST) FROM KELVO.CONFIG_KELVO k), :data_inicial)
                 AND REPLACE(TRIM(y.CODIGO_CEST), '.', '') <> '9999999'
            THEN REPLACE(TRIM(y.CODIGO_CEST), '.', '') END CEST,
       m.CODIGO_MATERIAL,
       y.NCM COD_NCM
  FROM (SELECT x.COD_ITEM, x.POSICAO, x.ID_ITEM_NOTA, x.CODIGO_MATERIAL, p.DESCRICAO DESCRICAO_PRODUTO,
               p.CODIGO_BARRA, p.CODIGO_CEST,
               SUBSTR(KELVO.SO_NUMERO(COALESCE(x.NCM, cfp.CODIGO_NCM, cfm.CODIGO_NCM)), 1, 8) NCM
          FROM (SELECT f.COD_ITEM, f.POSICAO,
                       CASE WHEN f.POSICAO < 7000000000000 THEN MOD(f.POSICAO, 1000000000000) END ID_ITEM_NOTA,
                       COALESCE((SELECT eg.CODIGO_MATERIAL_RECEBIMENTO
                                   FROM KELVO_PEC.ITEM_ESPECIE_NOTA ies
                                   JOIN KELVO_PEC.ESPECIE_GADO eg ON eg.ID_ESPECIE_GADO = ies.ID_ESPECIE_GADO
                                  WHERE f.POSICAO < 7000000000000 AND ies.ID_ITEM_NOTA = MOD(f.POSICAO, 1000000000000)),
                                (SELECT p1.CODIGO_MATERIAL FROM KELVO_VEN.PRODUTO p1
                                  WHERE p1.SEQUENCIAL_PRODUTO = (SELECT MIN(p2.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO p2
                                                                  WHERE p2.CODIGO_PRODUTO = f.COD_ITEM)),
                                (SELECT il.CODIGO_MATERIAL FROM KELVO_NFE.ITEM_NOTA il
                                  WHERE f.POSICAO < 7000000000000 AND il.ID_ITEM_NOTA = MOD(f.POSICAO, 1000000000000)),
                                CASE WHEN f.POSICAO >= 7000000000000 AND f.POSICAO < 8000000000000
                                     THEN MOD(f.POSICAO, 1000000000000) END) CODIGO_MATERIAL,
                       (SELECT il.NCM FROM KELVO_NFE.ITEM_NOTA il
                         WHERE f.POSICAO < 7000000000000 AND il.ID_ITEM_NOTA = MOD(f.POSICAO, 1000000000000)) NCM
                  FROM (SELECT s.COD_ITEM, MIN(s.POSICAO) POSICAO
                          FROM (SELECT NVL(TRIM(v.CODIGO_PRODUTO), CASE WHEN v.CODIGO_MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(v.CODIGO_MATERIAL) END) COD_ITEM,
                                       1000000000000 + v.ID_ITEM_NOTA POSICAO
                                  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
                                  LEFT JOIN KELVO_PEC.PECUARISTA pe ON pe.ID_ENTIDADE = v.ID_ENTIDADE
                                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                                   AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
                                   AND v.ORIGEM = 'FE'
                                   AND TRIM(v.CODIGO_GIA) IS NOT NULL
                                   AND NVL(v.SITUACAO_NFE, 'A') NOT IN ('C', 'G')
                                   AND NVL(pe.TIPO_PESSOA, 'J') <> 'A'
                                   AND TRIM(v.CODIGO_PRODUTO) IN (SELECT TRIM(k.CARACTER) FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 10)
                                   AND NOT EXISTS (SELECT 1
                                                     FROM KELVO_FIS.PARAMETRO_DIPAM pd
                                                    WHERE pd.CODIGO_EMPRESA = v.CODIGO_EMPRESA
                                                      AND pd.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA)
                                UNION ALL
                                SELECT NVL(TRIM(il.CODIGO_PRODUTO),
                                           CASE WHEN NVL(eg.CODIGO_MATERIAL_RECEBIMENTO, il.CODIGO_MATERIAL) IS NOT NULL
                                                THEN 'M' || TO_CHAR(NVL(eg.CODIGO_MATERIAL_RECEBIMENTO, il.CODIGO_MATERIAL)) END),
                                       2000000000000 + l.ID_ITEM_NOTA
                                  FROM (/*@include itens_listados*/) l
                                  JOIN KELVO_NFE.ITEM_NOTA il ON il.ID_ITEM_NOTA = l.ID_ITEM_NOTA
                                  LEFT JOIN KELVO_PEC.ITEM_ESPECIE_NOTA ies ON ies.ID_ITEM_NOTA = il.ID_ITEM_NOTA
                                  LEFT JOIN KELVO_PEC.ESPECIE_GADO eg ON eg.ID_ESPECIE_GADO = ies.ID_ESPECIE_GADO
                                UNION ALL
                                SELECT s4.COD_ITEM_IPM, 3000000000000 + s4.ID_ITEM_NOTA
                                  FROM (/*@include itens_1400*/) s4
                                UNION ALL
                                SELECT TRIM(ex.CODIGO_PRODUTO), 4000000000000 + ex.ID_ITEM_NOTA
                                  FROM (/*@include exportacao_periodo*/) ex
                                UNION ALL
                                SELECT NVL(TRIM(ia.CODIGO_PRODUTO), CASE WHEN ia.CODIGO_MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(ia.CODIGO_MATERIAL) END),
                                       5000000000000 + ia.ID_ITEM_NOTA
                                  FROM (/*@include bens_do_periodo*/) b
                                  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA
                                  JOIN KELVO_NFE.ITEM_NOTA ia ON ia.ID_ITEM_NOTA = ie.ID_ITEM_NOTA
                                UNION ALL
                                SELECT NVL(TRIM(i6.CODIGO_PRODUTO), CASE WHEN i6.CODIGO_MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(i6.CODIGO_MATERIAL) END),
                                       6000000000000 + i6.ID_ITEM_NOTA
                                  FROM (/*@include itens_197*/) i6
                                UNION ALL
                                SELECT 'M' || TO_CHAR(mk.CODIGO_MATERIAL), 7000000000000 + mk.CODIGO_MATERIAL
                                  FROM KELVO_MAT.MATERIAL mk
                                 WHERE mk.CODIGO_MATERIAL IN (SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 6)
                                UNION ALL
                                SELECT TRIM(pk.CODIGO_PRODUTO), 8000000000000 + pk.SEQUENCIAL_PRODUTO
                                  FROM KELVO_VEN.PRODUTO pk
                                  JOIN KELVO_MAT.MATERIAL mp ON mp.CODIGO_MATERIAL = pk.CODIGO_MATERIAL
                                 WHERE pk.PRINCIPAL = 1
                                   AND mp.TIPO_MATERIAL = 'P'
                                   AND TRIM(pk.CODIGO_PRODUTO) IN (SELECT TRIM(k.CARACTER) FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 10)) s
                         WHERE s.COD_ITEM IS NOT NULL
                         GROUP BY s.COD_ITEM) f) x
          LEFT JOIN KELVO_VEN.PRODUTO p ON p.SEQUENCIAL_PRODUTO = (SELECT MIN(p3.SEQUENCIAL_PRODUTO) FROM KELVO_VEN.PRODUTO p3
                                                                    WHERE p3.CODIGO_PRODUTO = x.COD_ITEM)
          LEFT JOIN KELVO_FIS.CLASSIFICACAO_FISCAL cfp ON cfp.ID_CLASSIFICACAO_FISCAL = p.ID_CLASSIFICACAO_FISCAL
          LEFT JOIN KELVO_MAT.MATERIAL mx ON mx.CODIGO_MATERIAL = x.CODIGO_MATERIAL
          LEFT JOIN KELVO_FIS.CLASSIFICACAO_FISCAL cfm ON cfm.ID_CLASSIFICACAO_FISCAL = mx.ID_CLASSIFICACAO_FISCAL) y
  LEFT JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = y.ID_ITEM_NOTA
  LEFT JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = y.CODIGO_MATERIAL
  LEFT JOIN KELVO_FIS.TIPO_ITEM_EFD te ON te.ID_TIPO_ITEM_EFD = m.ID_TIPO_ITEM_EFD
  LEFT JOIN KELVO_FIS.GENERO_ITEM g ON g.ID_GENERO_ITEM = m.ID_GENERO_ITEM
 ORDER BY y.COD_ITEM
