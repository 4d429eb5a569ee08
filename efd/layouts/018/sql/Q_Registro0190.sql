-- Register 0190, the units the file names, one line per unit code, ordered by it: the units of
-- the lines of the period's valid notes whose items are listed (entries in C100, C400, C500 and
-- D500, outputs also in D100) and their materials' own units; the units of the entry lines of the
-- fixed assets with an ICMS credit instalment in the period (not written off before it); the
-- units of the export lines of register 1105 and of the lines of the notes of registers C197 and
-- D197 (register 0200 names their items, 0220 their units); the units of the electricity entries
-- (C500, listed or not); the units of the lines of outputs with
-- a transport document (not cancelled or denied) whose service starts in Mato Grosso; the units
-- of key 11 (registers 1400 and 1110); and, with block H (:enviar_inventario 'S'), the inventory's:
-- from the system's values (:ultimo_processamento 'N') the units of the stocked materials of
-- families printed in the inventory, not of direct application and not of the situation
-- :situacao, the principal products of type 'P' of key 10 and the materials of type 'M' of key 6;
-- from the last processing ('S') the units of the stored inventory rows of the company and its
-- twins for the period and the base date :data_base. A unit without its row in
-- KELVO_MAT.UNIDADE_MEDIDA is described by its code.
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
        SELECT TRIM(ex.UNIDADE_MEDIDA)
          FROM (/*@include exportacao_periodo*/) ex
        UNION
        SELECT TRIM(i6.UNIDADE_MEDIDA)
          FROM (/*@include itens_197*/) l6
          JOIN KELVO_NFE.ITEM_NOTA i6 ON i6.ID_ITEM_NOTA = l6.ID_ITEM_NOTA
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
         WHERE k.CHAVE = 11
        UNION
        SELECT TRIM(m.CODIGO_UNIDADE_MEDIDA)
          FROM KELVO_MAT.MATERIAL m
          JOIN KELVO_MAT.FAMILIA fa ON fa.CODIGO_FAMILIA = m.CODIGO_FAMILIA
         WHERE :enviar_inventario = 'S'
           AND :ultimo_processamento = 'N'
           AND fa.IMPRIME_INVENTARIO = 1
           AND NVL(m.APLICACAO_DIRETA, 0) <> 1
           AND m.SITUACAO <> :situacao
           AND EXISTS (SELECT 1 FROM KELVO_MAT.ESTOQUE es WHERE es.CODIGO_MATERIAL = m.CODIGO_MATERIAL)
           AND ((m.TIPO_MATERIAL = 'P'
                 AND EXISTS (SELECT 1
                               FROM KELVO_VEN.PRODUTO pi
                              WHERE pi.CODIGO_MATERIAL = m.CODIGO_MATERIAL
                                AND pi.PRINCIPAL = 1
                                AND TRIM(pi.CODIGO_PRODUTO) IN (SELECT TRIM(k.CARACTER) FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 10)))
                OR (m.TIPO_MATERIAL = 'M'
                    AND m.CODIGO_MATERIAL IN (SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 6)))
        UNION
        SELECT TRIM(inv.UNID)
          FROM KELVO_FIS.INVENTARIO_EFD inv
         WHERE :enviar_inventario = 'S'
           AND :ultimo_processamento = 'S'
           AND EXISTS (SELECT 1
                         FROM KELVO_FIS.EMPRESA eg
                        WHERE eg.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                          AND TO_CHAR(eg.CODIGO_EMPRESA) = TRIM(inv.EMPRESA))
           AND inv.DATA_INICIAL = :data_inicial
           AND inv.DATA_FINAL = :data_final
           AND TRUNC(inv.DATA_BASE) = :data_base) u
  LEFT JOIN KELVO_MAT.UNIDADE_MEDIDA um ON TRIM(um.CODIGO_UNIDADE_MEDIDA) = u.UNID
 WHERE u.UNID IS NOT NULL
 GROUP BY u.UNID
 ORDER BY u.UNID
