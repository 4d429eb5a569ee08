-- CR05: the company's registration without "." and "-", its CNPJ without ".", "-" and "/" (also
-- the software's origin), and the credit carried from the previous period of the assessment being
-- declared, cut to two decimals.
SELECT TRIM(REPLACE(REPLACE(e.INSCRICAO_ESTADUAL, '.', ''), '-', '')) IE,
       REPLACE(REPLACE(REPLACE(TRIM(e.CGC), '.', ''), '-', ''), '/', '') CGC,
       REPLACE(REPLACE(REPLACE(TRIM(e.CGC), '.', ''), '-', ''), '/', '') ORIGEMSOFTWARE,
       NVL((SELECT TRUNC(a.SALDO_CREDOR_PERIODO_ANTERIOR, 2)
              FROM KELVO_FIS.APURACAO_ICMS a
             WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
               AND a.CODIGO_EMPRESA = e.CODIGO_EMPRESA), 0) SALDOCREDPERIODOANT
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
