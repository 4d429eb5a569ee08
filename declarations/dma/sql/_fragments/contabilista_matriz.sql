-- The accountant of the head company's fiscal-year configuration that covers the first day of the
-- declared month (its end taken to the end of its month), the latest such, with the
-- configuration's company and the accounting office's city by its postcode, when found.
SELECT NVL(KELVO.SO_NUMERO(e.INSCRICAO_ESTADUAL), '0') INSCRICAO_ESTADUAL, c.CONTADOR_CRC, c.CONTADOR_NOME,
       c.END_ESCRITORIO_CONTABIL, c.BAIRRO_ESCRITORIO_CONTABIL, c.NUM_ESCRITORIO_CONTABIL,
       KELVO.SO_NUMERO(c.FONE_ESCRITORIO_CONTABIL) FONE, KELVO.SO_NUMERO(c.CEP_ESCRITORIO_CONTABIL) CEP,
       d.UF, d.CODIGO_GIA, d.DESCRICAO, c.ID_CONFIGURACAO_EXERCICIO
  FROM KELVO_FIS.CONFIGURACAO_EXERCICIO c
  JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = c.CODIGO_EMPRESA
  LEFT JOIN KELVO_FIN.CEP p ON p.CEP = KELVO.SO_NUMERO(c.CEP_ESCRITORIO_CONTABIL)
  LEFT JOIN KELVO_FIN.CIDADE d ON d.ID_CIDADE = p.CODIGO_CIDADE
 WHERE c.CODIGO_EMPRESA IN (/*@include empresa_matriz*/)
   AND c.DATA_INICIO <= :inicio
   AND LAST_DAY(TRUNC(c.DATA_FINAL)) >= :inicio
