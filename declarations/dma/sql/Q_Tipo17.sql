-- Record 17: one row per establishment, whatever its postcode.
SELECT NVL(KELVO.SO_NUMERO(e.INSCRICAO_ESTADUAL), '0') INSCRICAO_ESTADUAL, e.CODIGO_EMPRESA
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA IN (/*@include grupo_empresa_sem_filiais*/)
 ORDER BY e.CODIGO_EMPRESA
