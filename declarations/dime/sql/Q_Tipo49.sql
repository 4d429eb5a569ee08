-- Record 49 (quadro 49): the entries issued in the month per state of origin (the city state of
-- the note's rural property, else the participant's), in the order of the states. A producer's
-- entry of origin "F" kept out of the books counts no base and no exempt, and its accounting value
-- as other when it has no other value; base, exempt and other are taken to the cent line by line.
-- The substitution tax is split between electric energy and fuels and the other products by the
-- operation code.
SELECT x.UF, SUM(x.VALOR_CONTABIL) VALOR_CONTABIL,
       SUM(CASE WHEN x.SUPRIME = 1 THEN 0 ELSE x.BASE_CALCULO END) BASE_CALCULO,
       SUM(CASE WHEN x.SUPRIME = 1 THEN 0 ELSE x.ISENTAS END
           + CASE WHEN x.OUTRAS > 0 THEN x.OUTRAS WHEN x.SUPRIME = 1 THEN ROUND(x.VALOR_CONTABIL, 2) ELSE 0 END) OUTRAS,
       SUM(CASE WHEN x.ENERGIA_PETROLEO = 1 THEN x.ICMS_ST ELSE 0 END) ICMS_ST_ENERGIA_PETROLEO,
       SUM(CASE WHEN x.ENERGIA_PETROLEO = 1 THEN 0 ELSE x.ICMS_ST END) ICMS_ST_OUTROS_PRODUTOS
  FROM (SELECT NVL(pd.UF, v.UF) UF,
               NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               ROUND(NVL(v.BASE_CALCULO_ICMS, 0), 2) BASE_CALCULO,
               ROUND(NVL(v.VALOR_ICMS_ISENTAS, 0), 2) ISENTAS,
               ROUND(NVL(v.VALOR_ICMS_OUTRAS, 0), 2) OUTRAS,
               NVL(v.VALOR_ICMS_ST, 0) ICMS_ST,
               CASE WHEN v.ORIGEM = 'F' AND NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) = 0 AND NVL(ct.IMPRIME_NOTA_DEVOLUCAO, 0) = 0
                    THEN 1 ELSE 0 END SUPRIME,
               CASE WHEN TRUNC(v.CFOP) BETWEEN 1250 AND 1257 OR TRUNC(v.CFOP) BETWEEN 2250 AND 2257
                         OR TRUNC(v.CFOP) IN (3250, 3251)
                         OR TRUNC(v.CFOP) BETWEEN 1651 AND 1653 OR TRUNC(v.CFOP) BETWEEN 1658 AND 1664
                         OR TRUNC(v.CFOP) BETWEEN 2651 AND 2653 OR TRUNC(v.CFOP) BETWEEN 2658 AND 2664
                    THEN 1 ELSE 0 END ENERGIA_PETROLEO
          /*@include notas_entrada*/
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_EMISSAO >= :inicio AND v.DATA_EMISSAO < :proximo
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1) x
 GROUP BY x.UF
 ORDER BY x.UF
