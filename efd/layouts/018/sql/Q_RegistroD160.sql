-- Register D160, the sender and the recipient of the freight records (KELVO_PEC.FRETE_CTRC) of a
-- valid output (:ID_NOTA_FISCAL): one line per distinct pair. DESPACHO blank; the documents as
-- digits cut to 14; a legal entity's registration without dots, dashes, slashes and blanks, blank
-- when "ISENTO" (any case) and for anyone else; the cities of their postcodes as IBGE codes.
SELECT DISTINCT 'D160' REG,
       NULL DESPACHO,
       SUBSTR(KELVO.SO_NUMERO(r.CPF_CNPJ), 1, 14) CNPJ_CPF_REM,
       CASE WHEN r.TIPO_ENTIDADE = 'J' AND UPPER(TRIM(r.RG_INSCRICAO)) <> 'ISENTO'
            THEN SUBSTR(REPLACE(REPLACE(REPLACE(REPLACE(TRIM(r.RG_INSCRICAO), '.', ''), '-', ''), '/', ''), ' ', ''), 1, 14) END IE_REM,
       LPAD(TO_CHAR((SELECT c.CODIGO_MUNICIPIO_IBGE
                       FROM KELVO_FIN.CEP cp
                       JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                      WHERE cp.CEP = KELVO.SO_NUMERO(r.CEP))), 7, '0') COD_MUN_ORI,
       SUBSTR(KELVO.SO_NUMERO(d.CPF_CNPJ), 1, 14) CNPJ_CPF_DEST,
       CASE WHEN d.TIPO_ENTIDADE = 'J' AND UPPER(TRIM(d.RG_INSCRICAO)) <> 'ISENTO'
            THEN SUBSTR(REPLACE(REPLACE(REPLACE(REPLACE(TRIM(d.RG_INSCRICAO), '.', ''), '-', ''), '/', ''), ' ', ''), 1, 14) END IE_DEST,
       LPAD(TO_CHAR((SELECT c.CODIGO_MUNICIPIO_IBGE
                       FROM KELVO_FIN.CEP cp
                       JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                      WHERE cp.CEP = KELVO.SO_NUMERO(d.CEP))), 7, '0') COD_MUN_DEST
  FROM (/*@include fretes_nota*/) f
  LEFT JOIN KELVO_VEN.ENTIDADE r ON r.ID_ENTIDADE = f.ID_ENTIDADE_REMETENTE
  LEFT JOIN KELVO_VEN.ENTIDADE d ON d.ID_ENTIDADE = f.ID_ENTIDADE_DESTINATARIO
 ORDER BY CNPJ_CPF_REM, CNPJ_CPF_DEST, IE_REM, IE_DEST
