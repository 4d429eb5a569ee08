-- Register 0000: the file's kind and version, the purpose (two digits), the period of the
-- assessment's start (a date the writer writes "MMYYYY"), the company's name cut to 100, its CNPJ
-- for a legal entity (else one blank) and its registration (one blank when it has none), both
-- without dots, dashes and slashes. After the written fields: the company's postcode and the
-- municipality it leads to, null when none (the writer refuses the file then).
SELECT '0000' REG,
       'PRODCRED' NOME_ARQUIVO,
       '01' VERSAO,
       LPAD(TO_CHAR(:codigo_finalidade), 2, '0') FINALIDADE,
       a.DATA_INICIAL PERIODO,
       SUBSTR(e.RAZAO_SOCIAL, 1, 100) RAZAO_SOCIAL,
       CASE WHEN e.TIPO_PESSOA = 'J' THEN TRIM(REPLACE(REPLACE(REPLACE(e.CGC, '.', ''), '-', ''), '/', '')) ELSE ' ' END CNPJ,
       NVL(TRIM(REPLACE(REPLACE(REPLACE(e.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', '')), ' ') IE,
       NVL(TRIM(e.CEP), '(vazio)') CEP,
       (SELECT MIN(c.CODIGO_MUNICIPIO_IBGE)
          FROM KELVO_FIN.CEP cp
          JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
         WHERE cp.CEP = KELVO.SO_NUMERO(e.CEP)) CODIGO_MUNICIPIO
  FROM KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
