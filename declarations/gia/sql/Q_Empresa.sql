-- The writer's company and its state, which chooses the declaration's layout: a row only when the
-- connection's user may work on the company.
SELECT e.CODIGO_EMPRESA, e.RAZAO_SOCIAL, e.UF
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
   AND EXISTS (SELECT 1 FROM KELVO.EMPRESAS_PERMITIDAS p WHERE p.CODIGO_EMPRESA = e.CODIGO_EMPRESA)
