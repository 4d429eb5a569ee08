-- Register E113, the documents of an E111 item (:ID_APURACAO_ICMS_ITEM), one line per document
-- item, ordered by document and item (fragment documentos_e113): COD_PART the issuing entity as
-- its 0150 code (blank for models 63 and 65), COD_MOD the model's code, SER the series, SUB the
-- subseries (blank for models 55, 57, 63, 65 and 67), NUM_DOC, DT_DOC the issue date, COD_ITEM
-- the item as 0200 codes it (blank for model 63), VL_AJ_ITEM the item's adjustment value as a
-- plain number, CHV_DOCe the access key. The participant and the item are declared in 0150 and
-- 0200 through the pre-pass of the same documents.
SELECT 'E113' REG,
       TO_CHAR(e.ID_ENTIDADE) COD_PART,
       e.COD_MOD,
       TRIM(e.SERIE) SER,
       CASE WHEN e.COD_MOD IN ('55', '57', '63', '65', '67') THEN NULL ELSE TRIM(e.SUBSERIE) END SUB,
       TO_CHAR(e.NUMERO_DOCUMENTO) NUM_DOC,
       TO_CHAR(e.EMISSAO, 'DDMMYYYY') DT_DOC,
       NVL(e.PRODUTO, CASE WHEN e.MATERIAL IS NOT NULL THEN 'M' || TO_CHAR(e.MATERIAL) END) COD_ITEM,
       e.VALOR_AJUSTE VL_AJ_ITEM,
       TRIM(e.CHAVE_ACESSO) CHV_DOCE
  FROM (/*@include documentos_e113*/) e
 WHERE e.ID_APURACAO_ICMS_ITEM = :ID_APURACAO_ICMS_ITEM
 ORDER BY e.ID_HISTORICO_ICMS_DOC, e.ID_DOC_ITEM
