-- Record 88 "SMS" (no exits): the declaring company, as record 10.
SELECT e.CODIGO_EMPRESA, e.CGC, e.INSCRICAO_ESTADUAL, e.UF
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = (/*@include empresa_declarante*/)
