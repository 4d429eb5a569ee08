-- The IPI assessments of the assessment (:id_apuracao_icms): its own (of the same identifier) and
-- those of its partial assessments (KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS).
SELECT :id_apuracao_icms ID_APURACAO_IPI FROM DUAL
UNION
SELECT r.ID_APURACAO_ICMS_PARCIAL
  FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r
 WHERE r.ID_APURACAO_ICMS_PRINCIPAL = :id_apuracao_icms
