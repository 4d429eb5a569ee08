-- Record 00: the accountant of the fiscal-year configuration of the establishments with a known
-- city that covers the first day of the declared month (its start without time to the end of its
-- last month), the latest such; when none covers it, the latest configuration of them. The writer
-- takes the first row.
SELECT x.CPF_RESPONSAVEL, x.NOME_RESPONSAVEL
  FROM (SELECT NVL(KELVO.SO_NUMERO(TRIM(c.CONTADOR_CPF)), '0') CPF_RESPONSAVEL, c.CONTADOR_NOME NOME_RESPONSAVEL,
               CASE WHEN TRUNC(c.DATA_INICIO) <= :inicio AND LAST_DAY(TRUNC(c.DATA_FINAL)) >= :inicio THEN 1 ELSE 0 END COBRE,
               c.ID_CONFIGURACAO_EXERCICIO
          FROM KELVO_FIS.CONFIGURACAO_EXERCICIO c
          JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = c.CODIGO_EMPRESA
          JOIN KELVO_FIN.CEP p ON p.CEP = REPLACE(REPLACE(e.CEP, '-', ''), ' ', '')
          JOIN KELVO_FIN.CIDADE d ON d.ID_CIDADE = p.CODIGO_CIDADE
         WHERE c.CODIGO_EMPRESA IN (/*@include grupo_empresa_sem_filiais*/)) x
 ORDER BY x.COBRE DESC, x.ID_CONFIGURACAO_EXERCICIO DESC
