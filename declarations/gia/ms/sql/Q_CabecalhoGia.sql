-- The identification prefix of every line: the company's registration without "." and "-".
SELECT TRIM(REPLACE(REPLACE(e.INSCRICAO_ESTADUAL, '.', ''), '-', '')) CONTRIB_INSCESTAD
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
