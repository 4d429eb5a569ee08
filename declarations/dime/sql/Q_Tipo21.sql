-- Record 21: the header of each company of the group without its branches (normally the declarant
-- alone); the declaration's options come from the dialog.
SELECT e.CODIGO_EMPRESA, NVL(KELVO.SO_NUMERO(e.INSCRICAO_ESTADUAL), '0') INSCRICAO_ESTADUAL, e.RAZAO_SOCIAL
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA IN (/*@include grupo_empresa_sem_filiais*/)
 ORDER BY e.CODIGO_EMPRESA
