-- The production of the period (producao_bloco_k) with the key of its document by
-- :TIPO_AGRUPAMENTO: the start's month under 0, its day under 1 and the order under any other.
SELECT s.*,
       CASE WHEN :TIPO_AGRUPAMENTO = 0 THEN TO_CHAR(s.DT_INICIO, 'YYYYMM')
            WHEN :TIPO_AGRUPAMENTO = 1 THEN TO_CHAR(s.DT_INICIO, 'YYYYMMDD')
            ELSE TO_CHAR(s.ID_TABELA_PCP) END AGRUPAMENTO
  FROM (/*@include producao_bloco_k*/) s
