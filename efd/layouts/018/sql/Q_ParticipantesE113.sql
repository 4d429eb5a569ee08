-- The participants and items register E113 names, for registers 0150 and 0200: of the documents
-- of the assessment's E111 items (fragments itens_e111 and documentos_e113), the issuing entity
-- (key 13), the principal product (key 10) or else the material (key 6) of each document item,
-- and the item's unit (key 11) for register 0190.
SELECT e.ID_ENTIDADE, e.PRODUTO, e.MATERIAL, e.UNIDADE
  FROM (/*@include documentos_e113*/) e
 WHERE e.ID_APURACAO_ICMS_ITEM IN (/*@include itens_e111*/)
 ORDER BY e.ID_HISTORICO_ICMS_DOC, e.ID_DOC_ITEM
