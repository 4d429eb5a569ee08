-- Record 88 "EC": the accountant of the fiscal year that holds the period's end, from the
-- configuration of the head company (empresa_matriz: the company itself when it is no branch; none
-- for a company listed only as an affiliate), with the entity of the accountant's name when there
-- is one.
SELECT c.CONTADOR_NOME CAMPO03, NVL(KELVO.SO_NUMERO(MIN(e.CPF_CNPJ)), '0') CAMPO04, c.CONTADOR_CRC CAMPO05,
       NVL(KELVO.SO_NUMERO(MIN(e.FONE)), '0') CAMPO06, MIN(e.E_MAIL) CAMPO07
  FROM KELVO_FIS.CONFIGURACAO_EXERCICIO c
  LEFT JOIN KELVO_VEN.ENTIDADE e ON e.NOME = c.CONTADOR_NOME
 WHERE c.CODIGO_EMPRESA IN (/*@include empresa_matriz*/)
   AND :data_final BETWEEN c.DATA_INICIO AND c.DATA_FINAL
 GROUP BY c.ID_CONFIGURACAO_EXERCICIO, c.CONTADOR_NOME, c.CONTADOR_CRC
 ORDER BY c.ID_CONFIGURACAO_EXERCICIO
