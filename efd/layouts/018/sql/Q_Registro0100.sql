-- Register 0100, the accountant of the assessment and the accounting office; its row is also the
-- year-settings check of the run. The e-mail is the accountant's own (the entity whose number is
-- the accountant's CPF), else the office's; the municipality the office's, else the company's.
SELECT '0100' REG,
       SUBSTR(TRIM(a.NOME_CONTADOR), 1, 100) NOME,
       LPAD(KELVO.SO_NUMERO(a.CPF_CONTADOR), 11, '0') CPF,
       SUBSTR(REPLACE(REPLACE(REPLACE(TRIM(a.CRC_CONTADOR), '.', ''), '-', ''), '/', ''), 1, 15) CRC,
       CASE WHEN o.TIPO_ENTIDADE = 'J' THEN KELVO.SO_NUMERO(o.CPF_CNPJ) END CNPJ,
       KELVO.SO_NUMERO(o.CEP) CEP,
       SUBSTR(TRIM(o.ENDERECO), 1, 60) ENDERECO,
       SUBSTR(TRIM(o.NUMERO), 1, 10) NUM,
       SUBSTR(TRIM(o.COMPLEMENTO), 1, 60) COMPL,
       SUBSTR(TRIM(o.BAIRRO), 1, 60) BAIRRO,
       SUBSTR(KELVO.SO_NUMERO(o.FONE), 1, 11) FONE,
       SUBSTR(KELVO.SO_NUMERO(o.FAX), 1, 11) FAX,
       SUBSTR(TRIM(NVL((SELECT MIN(c.E_MAIL)
                          FROM KELVO_VEN.ENTIDADE c
                         WHERE KELVO.SO_NUMERO(c.CPF_CNPJ) = KELVO.SO_NUMERO(a.CPF_CONTADOR)), o.E_MAIL)), 1, 100) EMAIL,
       LPAD(TO_CHAR(NVL(oc.CODIGO_MUNICIPIO_IBGE, ec.CODIGO_MUNICIPIO_IBGE)), 7, '0') COD_MUN
  FROM KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA
  LEFT JOIN KELVO_VEN.ENTIDADE o ON o.ID_ENTIDADE = a.ID_ENTIDADE_ESCRITORIO
  LEFT JOIN KELVO_FIN.CEP ocp ON ocp.CEP = KELVO.SO_NUMERO(o.CEP)
  LEFT JOIN KELVO_FIN.CIDADE oc ON oc.ID_CIDADE = ocp.CODIGO_CIDADE
  LEFT JOIN KELVO_FIN.CEP ecp ON ecp.CEP = KELVO.SO_NUMERO(e.CEP)
  LEFT JOIN KELVO_FIN.CIDADE ec ON ec.ID_CIDADE = ecp.CODIGO_CIDADE
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
