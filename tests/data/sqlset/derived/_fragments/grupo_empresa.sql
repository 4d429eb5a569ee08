SELECT e2.codigo_empresa
  FROM KELVO_FIS.EMPRESA e1
  JOIN KELVO_FIS.EMPRESA e2 ON TRIM(e2.razao_social) = TRIM(e1.razao_social) -- same name
 WHERE e1.codigo_empresa = :codigo_empresa
   AND /*@include empresa_ativa*/
