-- The company group less its branches: every company of the group (grupo_empresa) that no
-- KELVO_FIS.FILIAL row lists as a branch, and the writer's company itself, each once.
SELECT ge.CODIGO_EMPRESA
  FROM KELVO_FIS.EMPRESA ge
 WHERE ge.CODIGO_EMPRESA = :codigo_empresa
    OR (ge.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
        AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.FILIAL gf WHERE gf.CODIGO_EMPRESA_FILIAL = ge.CODIGO_EMPRESA))
