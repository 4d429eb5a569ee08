-- Register G130, the entry documents of a fixed asset (:ID_BEM): the distinct lines of the valid
-- entry notes carried in C100, C400, C500, D100 or D500 of the entry line the asset came from.
-- IND_EMIT '1' (a third party's document), COD_PART the note's entity, SERIE trimmed and cut to 3,
-- NUM_DOC cut to 9, DT_DOC "DDMMYYYY", NUM_DA empty. The note's sequence, ID_NOTA_FISCAL and
-- ID_ITEM_NOTA for G140. Ordered by note and line.
SELECT DISTINCT 'G130' REG,
       '1' IND_EMIT,
       TO_CHAR(v.ID_ENTIDADE) COD_PART,
       v.MODELO COD_MOD,
       SUBSTR(TRIM(v.SERIE), 1, 3) SERIE,
       SUBSTR(v.DOCUMENTO, 1, 9) NUM_DOC,
       v.CHAVE_ACESSO CHV_NFE_CTE,
       TO_CHAR(v.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
       NULL NUM_DA,
       v.SEQUENCIAL_NOTA,
       v.ID_NOTA_FISCAL,
       v.ID_ITEM_NOTA
  FROM KELVO_FIS.BEM b
  JOIN KELVO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_ITEM_ENTRADA = b.SEQUENCIAL_ITEM_ENTRADA
  JOIN KELVO_FIS.V_NOTA_ENTRADA_ICMS v ON v.ID_ITEM_NOTA = ie.ID_ITEM_NOTA
 WHERE b.ID_BEM = :ID_BEM
   AND v.REGISTRO_EFD IN ('C100', 'C400', 'C500', 'D100', 'D500')
 ORDER BY v.ID_NOTA_FISCAL, v.ID_ITEM_NOTA
