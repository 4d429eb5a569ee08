-- Record 10: the declaring company; its CNPJ, registration (by its state) and fax are shaped by
-- the writer.
SELECT e.CODIGO_EMPRESA, e.CGC, e.INSCRICAO_ESTADUAL, e.RAZAO_SOCIAL CAMPO04, e.CIDADE CAMPO05, e.UF CAMPO06, e.UF, e.FAX
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = (/*@include empresa_declarante*/)
