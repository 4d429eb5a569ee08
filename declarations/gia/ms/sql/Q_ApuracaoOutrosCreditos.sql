-- Record 51: the adjustment items above zero of the GIA's codes (gia_codigos) on the company's own
-- assessment of exactly the period, per credit code (the integral part of the code's sub-item:
-- 2.18 gives 2, 15 gives 15; a code of three digits does not fit the record and is refused), with
-- the credits that are no reversal (0 for a code of debits only); ordered by code.
SELECT TRUNC(NVL(h.CODIGO_SUBITEM, 0)) CREDITO_CODIGO,
       ROUND(SUM(CASE WHEN h.TIPO = 'C' AND NVL(h.ESTORNO, 0) = 0 THEN i.VALOR ELSE 0 END), 2) VALOR
  FROM /*@include gia_itens_do_periodo*/
   AND a.TIPO = 'P'
   AND /*@include gia_codigos*/
 GROUP BY TRUNC(NVL(h.CODIGO_SUBITEM, 0))
 ORDER BY TRUNC(NVL(h.CODIGO_SUBITEM, 0))
