-- An active account by its number (:conta) for the company (:codigo_empresa) or a company it is a
-- branch of: its key and description.
SELECT c.CODIGO_CONTA_CONTABIL, c.DESCRICAO
  FROM KELVO_FIS.CONTA_CONTABIL c
 WHERE c.ATIVA = 1
   AND c.CONTA = :conta
   AND (c.CODIGO_EMPRESA = :codigo_empresa
        OR c.CODIGO_EMPRESA IN (SELECT f.CODIGO_EMPRESA FROM KELVO_FIS.FILIAL f WHERE f.CODIGO_EMPRESA_FILIAL = :codigo_empresa))
 ORDER BY c.CODIGO_CONTA_CONTABIL
 FETCH FIRST 1 ROWS ONLY
