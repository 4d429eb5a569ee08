-- Register E300, one per state of the rate-differential assessment: the states of the
-- assessment's sub-assessments, the company's own state when it has none, and every state of
-- register 0015 without one. Ordered by state.
SELECT 'E300' REG, s.UF, TO_CHAR(a.DATA_INICIAL, 'DDMMYYYY') DT_INI, TO_CHAR(a.DATA_FINAL, 'DDMMYYYY') DT_FIN,
       a.ID_APURACAO_ICMS
  FROM (SELECT d.UF
          FROM KELVO_FIS.APURACAO_DIFAL d
         WHERE d.ID_APURACAO_ICMS = :p_id_apuracao_icms
        UNION
        SELECT e.UF
          FROM KELVO_FIS.APURACAO_ICMS a1
          JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a1.CODIGO_EMPRESA
         WHERE a1.ID_APURACAO_ICMS = :p_id_apuracao_icms
           AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.APURACAO_DIFAL d WHERE d.ID_APURACAO_ICMS = a1.ID_APURACAO_ICMS)
        UNION
        SELECT t.UF_DEST
          FROM KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015 t
         WHERE NOT EXISTS (SELECT 1
                             FROM KELVO_FIS.APURACAO_DIFAL d
                            WHERE d.ID_APURACAO_ICMS = :p_id_apuracao_icms AND d.UF = t.UF_DEST)) s
  JOIN KELVO_FIS.APURACAO_ICMS a ON a.ID_APURACAO_ICMS = :p_id_apuracao_icms
 WHERE s.UF IS NOT NULL
 ORDER BY s.UF
