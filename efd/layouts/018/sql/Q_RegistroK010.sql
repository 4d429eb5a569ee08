-- Register K010, the layout of block K the assessment chose: '1' complete (BLOCO_K_COMPLETO 0 or
-- none, the reading the block's walk makes), '0' simplified (2), '2' stock balances only (any
-- other value).
SELECT 'K010' REG,
       CASE NVL(a.BLOCO_K_COMPLETO, 0) WHEN 2 THEN '0' WHEN 0 THEN '1' ELSE '2' END IND_TP_LEIAUTE
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.ID_APURACAO_ICMS = :id_apuracao
