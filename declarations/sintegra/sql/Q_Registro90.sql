-- Records 90: the declaring company's CNPJ and registration, shaped by the writer as record 10's.
SELECT e.CODIGO_EMPRESA, e.CGC, e.INSCRICAO_ESTADUAL, e.UF
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = (/*@include empresa_declarante*/)
