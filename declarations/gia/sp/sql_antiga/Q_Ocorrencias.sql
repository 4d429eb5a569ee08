-- CR20 of the older writer: one row per adjustment item of the company's assessments of exactly the
-- period (item value above zero, any code), ordered by sub-item code and item. Q25 counts every
-- reimbursement row of the item for the first eight reimbursement sub-items.
SELECT /*@include gia_subitem*/ CODIGO_SUBITEM,
       ROUND(i.VALOR, 2) VALOR,
       CASE WHEN a.TIPO = 'S' THEN 1 ELSE 0 END PROPRIA_OU_ST,
       CASE WHEN MOD(/*@include gia_subitem*/, 100) = 99 THEN TRIM(SUBSTR(h.DESCRICAO, 1, 100)) END FLEGAL,
       CASE WHEN MOD(/*@include gia_subitem*/, 100) = 99 THEN TRIM(SUBSTR(h.DESCRICAO_FUNDAMENTACAO_LEGAL, 1, 300)) END OCORRENCIA,
       CASE WHEN /*@include gia_subitem*/ IN (218, 219, 704, 705, 706, 707, 729, 730)
            THEN (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM)
            ELSE 0 END Q25,
       (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q26') Q26,
       (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q27') Q27,
       CASE WHEN /*@include gia_subitem*/ IN (220, 221, 740, 741, 223, 744, 745)
            THEN (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q28')
            ELSE 0 END Q28,
       i.ID_APURACAO_ICMS_ITEM
  FROM /*@include gia_itens_do_periodo*/
 ORDER BY 1, i.ID_APURACAO_ICMS_ITEM
