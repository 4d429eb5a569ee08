-- CR01: the server's time of the run and the company's front-end and preferred GIA versions, each
-- without its "." and "," (the layout writes them with four digits).
SELECT SYSDATE HORAGERACAO,
       REPLACE(REPLACE(TRIM(e.VERSAO_FRONT_END), '.', ''), ',', '') VERSAOFRONTEND,
       REPLACE(REPLACE(TRIM(e.VERSAO_PREF), '.', ''), ',', '') VERSAOPREF
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
