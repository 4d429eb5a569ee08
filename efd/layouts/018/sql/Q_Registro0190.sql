-- Register 0190, the units the file names, one line per unit code, ordered by it: the units of
-- the lines of the period's valid notes whose items are listed (entries in C100, C400, C500 and
-- D500, outputs also in D100) and their materials' own units; the units of the entry lines of the
-- fixed assets with an ICMS credit instalment in the period (not written off before it); the
-- units of the electricity entries (C500, listed or not); the units of the lines of outputs with
-- a transport document (not cancelled or denied) whose service starts in Mato Grosso; and the
-- units of key 11 (registers 1400 and 1110). A unit without its row in KELVO_MAT.UNIDADE_MEDIDA
-- is described by its code. The inventory's units come with the inventory.
SELECT '0190' REG,
       u.UNID,
       NVL(MIN(TRIM(um.DESCRICAO)), u.UNID) DESCR
  FROM (SELECT TRIM(l.UNIDADE_MEDIDA) UNID
          FROM (/*@include itens_listados*/) l
        UNION
        SELECT TRIM(m.CODIGO_UNIDADE_MEDIDA)
          FROM (/*@include itens_listados*/) l
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = l.CODIGO_MATERIAL
        UNION
        SELECT TRIM(i.UNIDADE_MEDIDA)
          FROM (/*@include bens_do_periodo*/) b
          JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA
          JOIN KELVO_NFE.ITEM_NOTA i ON i.ID_ITEM_NOTA = ie.ID_ITEM_NOTA
        UNION
        SELECT TRIM(ve.UNIDADE_MEDIDA)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
         WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND ve.REGISTRO_EFD = 'C500'
           AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
        UNION
        SELECT TRIM(vs.UNIDADE_MEDIDA)
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
          JOIN KELVO_FIS.CTE ct ON ct.SEQUENCIAL_NOTA_SAIDA = vs.SEQUENCIAL_NOTA_SAIDA
          JOIN KELVO_FIN.CIDADE ci ON ci.ID_CIDADE = ct.ID_CIDADE_INICIO
         WHERE vs.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND vs.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
           AND NVL(ct.SITUACAO, 'A') NOT IN ('C', 'G')
           AND ci.UF = 'MT'
        UNION
        SELECT TRIM(k.CARACTER)
          FROM KELVO.CLAUSULA_IN k
         WHERE k.CHAVE = 11) u
  LEFT JOIN KELVO_MAT.UNIDADE_MEDIDA um ON TRIM(um.CODIGO_UNIDADE_MEDIDA) = u.UNID
 WHERE u.UNID IS NOT NULL
 GROUP BY u.UNID
 ORDER BY u.UNID
