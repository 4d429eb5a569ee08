-- ANEXOVI: the other credits of the company's assessments of exactly the period: items above zero
-- of the GIA's credit codes that are no reversal, per month and sub-item code (gia_subitem: 2.18
-- gives 218; 0 for a code without one), ordered by month and code.
SELECT x.DATA_INICIAL, x.CODGESPECFOUTROSCREDITOS, ROUND(SUM(x.VALOR), 2) VALRESPECFOUTROSCREDITOS
  FROM (SELECT a.DATA_INICIAL, NVL(/*@include gia_subitem*/, 0) CODGESPECFOUTROSCREDITOS, i.VALOR
          FROM /*@include gia_itens_do_periodo*/
           AND h.TIPO = 'C'
           AND NVL(h.ESTORNO, 0) = 0
           AND /*@include gia_codigos*/) x
 GROUP BY x.DATA_INICIAL, x.CODGESPECFOUTROSCREDITOS
 ORDER BY x.DATA_INICIAL, x.CODGESPECFOUTROSCREDITOS
