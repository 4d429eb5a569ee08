-- The company's postcode when no city row answers it: register 0000 cannot carry a municipality,
-- so the run refuses before writing.
SELECT NVL(TRIM(e.CEP), '(vazio)') CEP
  FROM KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA
 WHERE a.ID_APURACAO_ICMS = :id_apuracao_icms
   AND NOT EXISTS (SELECT 1
                     FROM KELVO_FIN.CEP cp
                     JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                    WHERE cp.CEP = KELVO.SO_NUMERO(e.CEP))
