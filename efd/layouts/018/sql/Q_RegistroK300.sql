-- Register K300, the joint production by other parties: one line per closing day of the joint
-- orders of the production by other parties (producao_terceiros) closed in the period. Ordered by
-- day.
SELECT 'K300' REG,
       TO_CHAR(x.DATA_ENCERRAMENTO, 'DDMMYYYY') DT_PROD,
       x.DATA_ENCERRAMENTO
  FROM (/*@include producao_terceiros*/) x
 WHERE x.PRODUCAO_CONJUNTA = 1
   AND x.DATA_ENCERRAMENTO BETWEEN :data_inicial AND :data_final
 GROUP BY x.DATA_ENCERRAMENTO
 ORDER BY x.DATA_ENCERRAMENTO
