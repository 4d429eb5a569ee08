-- Register 0005, the establishment's address and contacts. The trade name is trimmed and each run
-- of blanks inside it reduced to one (seven halvings take a run of the column's 100 characters to
-- one). Phone and fax lose their separators and are left-padded to ten digits; a number of eleven
-- digits (the field holds 11) is kept whole.
SELECT '0005' REG,
       SUBSTR(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(TRIM(e.NOME_FANTASIA), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), '  ', ' '), 1, 60) FANTASIA,
       LPAD(KELVO.SO_NUMERO(e.CEP), 8, '0') CEP,
       SUBSTR(TRIM(e.ENDERECO), 1, 60) ENDERECO,
       SUBSTR(TRIM(e.NUMERO), 1, 10) NUM,
       ' ' COMPL,
       SUBSTR(TRIM(e.BAIRRO), 1, 60) BAIRRO,
       CASE WHEN LENGTH(KELVO.SO_NUMERO(e.FONE)) > 10 THEN KELVO.SO_NUMERO(e.FONE)
            ELSE LPAD(KELVO.SO_NUMERO(e.FONE), 10, '0') END FONE,
       CASE WHEN LENGTH(KELVO.SO_NUMERO(e.FAX)) > 10 THEN KELVO.SO_NUMERO(e.FAX)
            ELSE LPAD(KELVO.SO_NUMERO(e.FAX), 10, '0') END FAX,
       TRIM(e.E_MAIL) EMAIL
  FROM KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
