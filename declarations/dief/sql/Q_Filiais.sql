-- The establishments whose balances count: the head office as 0 and the active, non-affiliated
-- branches of the company (of every company for the code 0), in code order.
SELECT 0 CODIGO_FILIAL FROM DUAL
UNION
SELECT f.CODIGO_FILIAL FROM KELVO_FIS.FILIAL f
 WHERE (f.CODIGO_EMPRESA = :codigo_empresa OR :codigo_empresa = 0)
   AND NVL(f.ATIVO, 1) = 1 AND NVL(f.COLIGADA, 0) = 0 AND f.CODIGO_FILIAL IS NOT NULL
 ORDER BY 1
