-- The accounts the inventory's lines may name: the active accounts of the company (:codigo_empresa)
-- and of the companies it is a branch of.
SELECT c.CONTA "Conta Contábil", c.DESCRICAO "Descrição"
  FROM KELVO_FIS.CONTA_CONTABIL c
 WHERE c.ATIVA = 1
   AND (c.CODIGO_EMPRESA = :codigo_empresa
        OR c.CODIGO_EMPRESA IN (SELECT f.CODIGO_EMPRESA FROM KELVO_FIS.FILIAL f WHERE f.CODIGO_EMPRESA_FILIAL = :codigo_empresa))
