-- The establishment and its twins: every company with the same CNPJ and state registration as
-- the writer's company (blanks around the values ignored; a company without either has no group).
SELECT e2.CODIGO_EMPRESA
  FROM KELVO_FIS.EMPRESA e1
  JOIN KELVO_FIS.EMPRESA e2 ON TRIM(e2.CGC) = TRIM(e1.CGC)
                           AND TRIM(e2.INSCRICAO_ESTADUAL) = TRIM(e1.INSCRICAO_ESTADUAL)
 WHERE e1.CODIGO_EMPRESA = :codigo_empresa
