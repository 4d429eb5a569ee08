-- CR25 to CR28: the reimbursement rows of the items of one CR20 (its sub-item code :codigo_subitem
-- and assessment kind :propria_ou_st, 0 own and 1 substitution), of the tables that the CR20
-- counts, ordered by authorisation code. The record type is the table without its "Q"; the
-- registration without ".".
SELECT SUBSTR(r.TIPO_TABELA, 2, 2) TIPO_TABELA,
       REPLACE(TRIM(r.IE), '.', '') IE,
       TRIM(r.NOTA_FISCAL) NOTA_FISCAL,
       ROUND(r.VALOR, 2) VALOR,
       TRIM(r.CODIGO_AUTORIZACAO) CODIGO_AUTORIZACAO
  FROM KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.APURACAO_ICMS_ITEM i ON i.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS
  JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
  JOIN KELVO_FIS.RESSARCIMENTO r ON r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM
 WHERE a.CODIGO_EMPRESA = :codigo_empresa
   AND a.DATA_INICIAL = :data_inicial
   AND a.DATA_FINAL = :data_final
   AND i.VALOR > 0
   AND h.EFD_GIA = 1
   AND h.DIEF = 0
   AND /*@include gia_subitem*/ = :codigo_subitem
   AND CASE WHEN a.TIPO = 'S' THEN 1 ELSE 0 END = :propria_ou_st
   AND (r.TIPO_TABELA IN ('Q26', 'Q27')
        OR (r.TIPO_TABELA = 'Q25' AND /*@include gia_subitem*/ IN (218, 219, 704, 705, 706, 707, 729, 730))
        OR (r.TIPO_TABELA = 'Q28' AND /*@include gia_subitem*/ IN (220, 221, 740, 741, 223, 744, 745)))
 ORDER BY r.CODIGO_AUTORIZACAO, r.ID_RESSARCIMENTO
