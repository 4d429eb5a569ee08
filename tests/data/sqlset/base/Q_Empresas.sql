SELECT codigo_empresa, razao_social
  FROM KELVO_FIS.EMPRESA
 WHERE codigo_empresa IN (/*@include grupo_empresa*/)
 ORDER BY codigo_empresa
