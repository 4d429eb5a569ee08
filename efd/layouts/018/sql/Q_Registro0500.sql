-- Register 0500, the acquisition accounts of the categories of the assets register 0300 lists
-- (fragment bens_0300), and with the inventory's lines (:com_inventario 'S') the account they name
-- (:codigo_conta_contabil): DT_ALT the account's creation date, else the server's date; COD_NAT_CC its
-- group, zero-padded to the field's two characters; IND_CTA "A" for an account without children
-- (PKG_CONTA_CONTABIL.POSSUI_FILHOS 0), else "S"; NIVEL the classification's level; COD_CTA the
-- classification; NOME_CTA without accents, cut to 60. Ordered by classification.
SELECT '0500' REG,
       TO_CHAR(NVL(ct.DATA_CRIACAO, SYSDATE), 'DDMMYYYY') DT_ALT,
       LPAD(TRIM(ct.GRUPO_CONTAS), 2, '0') COD_NAT_CC,
       CASE WHEN KELVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(ct.CODIGO_CONTA_CONTABIL) = 0 THEN 'A' ELSE 'S' END IND_CTA,
       TO_CHAR(KELVO_FIS.PKG_CONTA_CONTABIL.NIVEL(ct.CLASSIFICACAO)) NIVEL,
       ct.CLASSIFICACAO COD_CTA,
       SUBSTR(KELVO.TIRA_ACENTO(TRIM(ct.DESCRICAO)), 1, 60) NOME_CTA
  FROM KELVO_FIS.CONTA_CONTABIL ct
 WHERE ct.CODIGO_CONTA_CONTABIL IN (SELECT cat.CODIGO_CONTA_AQUISICAO
                                      FROM KELVO_FIS.BEM b
                                      JOIN KELVO_FIS.CATEGORIA cat ON cat.ID_CATEGORIA = b.ID_CATEGORIA
                                     WHERE b.ID_BEM IN (SELECT l.ID_BEM FROM (/*@include bens_0300*/) l))
    OR (:com_inventario = 'S' AND ct.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)
 ORDER BY ct.CLASSIFICACAO
