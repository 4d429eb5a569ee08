SELECT razao_social, codigo_empresa
  FROM KELVO_FIS.EMPRESA
 WHERE codigo_empresa IN (/*@include grupo_empresa*/)
