-- The head company of the writer's company: the company whose KELVO_FIS.FILIAL row lists it as a
-- plain branch (COLIGADA 0), or the company itself when no row lists it as a branch; none for a
-- company listed only as an affiliate.
SELECT mf.CODIGO_EMPRESA
  FROM KELVO_FIS.FILIAL mf
 WHERE mf.CODIGO_EMPRESA_FILIAL = :codigo_empresa
   AND NVL(mf.COLIGADA, 0) = 0
UNION
SELECT me.CODIGO_EMPRESA
  FROM KELVO_FIS.EMPRESA me
 WHERE me.CODIGO_EMPRESA = :codigo_empresa
   AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.FILIAL mf2 WHERE mf2.CODIGO_EMPRESA_FILIAL = me.CODIGO_EMPRESA)
