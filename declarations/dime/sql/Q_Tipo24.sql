-- Record 24 (quadro 03): the totals of quadros 01 (items 010 to 050) and 02 (060 to 100). On the
-- entry side the operation code may be absent, a producer's entry kept out of the books counts no
-- exempt either and its accounting value as other when it has no other value.
SELECT en.V010, en.V020, en.V030, en.V040, en.V050, sa.V060, sa.V070, sa.V080, sa.V090, sa.V100
  FROM (SELECT NVL(SUM(NVL(v.VALOR_CONTABIL, 0)), 0) V010,
               NVL(SUM(CASE WHEN /*@include produtor_sem_imposto*/ THEN 0 ELSE NVL(v.BASE_CALCULO_ICMS, 0) END), 0) V020,
               NVL(SUM(CASE WHEN /*@include produtor_sem_imposto*/ THEN 0 ELSE ROUND(NVL(v.VALOR_ICMS, 0), 2) END), 0) V030,
               NVL(SUM(CASE WHEN /*@include produtor_sem_imposto*/ THEN 0 ELSE NVL(v.VALOR_ICMS_ISENTAS, 0) END), 0) V040,
               NVL(SUM(CASE WHEN NVL(v.VALOR_ICMS_OUTRAS, 0) > 0 THEN v.VALOR_ICMS_OUTRAS
                            WHEN /*@include produtor_sem_imposto*/ THEN NVL(v.VALOR_CONTABIL, 0) ELSE 0 END), 0) V050
        /*@include entradas_dime*/) en
 CROSS JOIN (SELECT NVL(SUM(NVL(v.VALOR_CONTABIL, 0)), 0) V060,
                    NVL(SUM(NVL(v.BASE_CALCULO_ICMS, 0)), 0) V070,
                    NVL(SUM(NVL(v.VALOR_ICMS, 0)), 0) V080,
                    NVL(SUM(NVL(v.VALOR_ICMS_ISENTAS, 0)), 0) V090,
                    NVL(SUM(NVL(v.VALOR_ICMS_OUTRAS, 0)), 0) V100
             /*@include saidas_dime*/) sa
