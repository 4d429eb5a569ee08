-- Record 10: the entries of the declared month per registration, participant state and operation
-- code (truncated); the writer gives each its detail number and kind and sums them per kind. A
-- producer entry (origin "FE") counts its base, exempt and other amounts only when the books or its
-- category print the tax.
SELECT NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0') INSCRICAO_ESTADUAL, UPPER(v.UF) UF, NVL(TRUNC(v.CFOP), 0) CFOP,
       SUM(NVL(v.VALOR_CONTABIL, 0)) VALOR_CONTABIL,
       SUM(CASE WHEN NVL(v.ORIGEM, ' ') <> 'FE' OR NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) <> 0 OR NVL(ct.IMPRIME_NOTA_DEVOLUCAO, 0) <> 0
                THEN NVL(v.BASE_CALCULO_ICMS, 0) ELSE 0 END) BASE_CALCULO,
       SUM(CASE WHEN NVL(v.ORIGEM, ' ') <> 'FE' OR NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) <> 0 OR NVL(ct.IMPRIME_NOTA_DEVOLUCAO, 0) <> 0
                THEN NVL(v.VALOR_ICMS_ISENTAS, 0) ELSE 0 END) ISENTA,
       SUM(CASE WHEN NVL(v.ORIGEM, ' ') <> 'FE' OR NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) <> 0 OR NVL(ct.IMPRIME_NOTA_DEVOLUCAO, 0) <> 0
                THEN NVL(v.VALOR_ICMS_OUTRAS, 0) ELSE 0 END) OUTRA
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
  LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA ct ON ct.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA
  LEFT JOIN KELVO_PEC.PARAMETROS pp ON pp.CODIGO_EMPRESA = v.CODIGO_EMPRESA
 WHERE /*@include entradas_do_mes*/
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
 GROUP BY NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0'), UPPER(v.UF), NVL(TRUNC(v.CFOP), 0)
 ORDER BY 1, 2, 3
