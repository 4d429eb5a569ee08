-- CR20: the adjustment items of the company's assessments of exactly the period (item value above
-- zero, codes of the GIA and not of the DIEF), one row per sub-item code and assessment kind
-- (0 own, 1 substitution), and for a code ending in 99 also per description and legal basis;
-- ordered by sub-item code. The sub-item code: an integral value as it is, a fractional one with
-- two decimals and no separator (2.18 and 218 give 218, 2.1 gives 210). Q25 to Q28 count the
-- items' reimbursement rows of each table that the sub-item declares.
SELECT x.CODIGO_SUBITEM,
       ROUND(SUM(x.VALOR), 2) VALOR,
       x.PROPRIA_OU_ST,
       x.FLEGAL,
       x.OCORRENCIA,
       SUM(CASE WHEN x.CODIGO_SUBITEM IN (218, 219, 704, 705, 706, 707, 729, 730) THEN x.Q25 ELSE 0 END) Q25,
       SUM(x.Q26) Q26,
       SUM(x.Q27) Q27,
       SUM(CASE WHEN x.CODIGO_SUBITEM IN (220, 221, 740, 741, 223, 744, 745) THEN x.Q28 ELSE 0 END) Q28
  FROM (SELECT /*@include gia_subitem*/ CODIGO_SUBITEM,
               i.VALOR,
               CASE WHEN a.TIPO = 'S' THEN 1 ELSE 0 END PROPRIA_OU_ST,
               CASE WHEN MOD(/*@include gia_subitem*/, 100) = 99 THEN TRIM(SUBSTR(h.DESCRICAO, 1, 100)) END FLEGAL,
               CASE WHEN MOD(/*@include gia_subitem*/, 100) = 99 THEN TRIM(SUBSTR(h.DESCRICAO_FUNDAMENTACAO_LEGAL, 1, 300)) END OCORRENCIA,
               (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q25') Q25,
               (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q26') Q26,
               (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q27') Q27,
               (SELECT COUNT(*) FROM KELVO_FIS.RESSARCIMENTO r WHERE r.ID_APURACAO_ICMS_ITEM = i.ID_APURACAO_ICMS_ITEM AND r.TIPO_TABELA = 'Q28') Q28
          FROM /*@include gia_itens_do_periodo*/
           AND h.EFD_GIA = 1
           AND h.DIEF = 0) x
 GROUP BY x.CODIGO_SUBITEM, x.PROPRIA_OU_ST, x.FLEGAL, x.OCORRENCIA
 ORDER BY x.CODIGO_SUBITEM, x.PROPRIA_OU_ST, x.FLEGAL, x.OCORRENCIA
