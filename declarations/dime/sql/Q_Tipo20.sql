-- Record 20: the accountants of the declarant's fiscal-year configurations that cover the declared
-- month (from the month of their start to the end of the month of their end), one line per name and
-- CPF; when the declarant has none, those of its head company.
SELECT DISTINCT NVL(KELVO.SO_NUMERO(c.CONTADOR_CPF), '0') CPF, c.CONTADOR_NOME NOME
  FROM KELVO_FIS.CONFIGURACAO_EXERCICIO c
 WHERE c.DATA_INICIO < :proximo
   AND c.DATA_FINAL >= :inicio
   AND (c.CODIGO_EMPRESA = :codigo_empresa
        OR (c.CODIGO_EMPRESA IN (/*@include empresa_matriz*/)
            AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.CONFIGURACAO_EXERCICIO p
                             WHERE p.CODIGO_EMPRESA = :codigo_empresa
                               AND p.DATA_INICIO < :proximo AND p.DATA_FINAL >= :inicio)))
 ORDER BY 2, 1
