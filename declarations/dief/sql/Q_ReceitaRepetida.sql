-- Whether another saved Anexo III row of the assessment (the edited row left out) has the code.
SELECT 1 EXISTE
  FROM KELVO_FIS.DIEF_ANEXO_III r
  JOIN KELVO_FIS.DIEF_OUTRAS_OBRIGACOES o ON o.ID_DIEF_OUTRAS_OBRIGACOES = r.ID_DIEF_OUTRAS_OBRIGACOES
 WHERE r.ID_APURACAO_ICMS = :id_apuracao_icms
   AND o.CODIGO = :codigo
   AND r.ID_DIEF_ANEXO_III <> :id_dief_anexo_iii
 FETCH FIRST 1 ROWS ONLY
