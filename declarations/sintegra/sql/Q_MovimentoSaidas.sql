-- Whether the period has an exit note of the company group (the exit direction on): none gives 88 "SMS".
SELECT 1
  FROM KELVO_MAT.NOTA_SAIDA s
 WHERE s.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND s.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND :saida = 'S'
 FETCH FIRST 1 ROWS ONLY
