-- Record 08: the entries of the declared month (by their book date, the later of entry and issue)
-- per registration and participant state, of the states outside region "DE". A producer entry
-- (origin "FE") counts its base only when the company prints the tax in its books (no parameter
-- row: it does), and its item total as other when neither the books nor its category print it.
SELECT NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0') INSCRICAO_ESTADUAL, v.UF,
       SUM(NVL(v.VALOR_CONTABIL, 0)) VALOR_CONTABIL,
       SUM(CASE WHEN NVL(v.ORIGEM, ' ') <> 'FE' OR NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) = 1
                THEN NVL(v.BASE_CALCULO_ICMS, 0) ELSE 0 END) BASE_ICMS,
       SUM(CASE WHEN NVL(v.VALOR_ICMS_OUTRAS, 0) > 0 THEN v.VALOR_ICMS_OUTRAS
                WHEN v.ORIGEM = 'FE' AND NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) = 0 AND NVL(ct.IMPRIME_NOTA_DEVOLUCAO, 0) = 0
                THEN NVL(v.TOTAL_ITEM, 0) ELSE 0 END) OUTRA,
       SUM(NVL(v.BASE_CALCULO_ICMS_ST, 0)) ICMS_ST_OUTROS_PRODUTOS
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
  JOIN KELVO_MAT.ESTADO u ON u.UF = v.UF
  LEFT JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA ct ON ct.SEQUENCIAL_CATEGORIA_ENTRADA = v.CATEGORIA
  LEFT JOIN KELVO_PEC.PARAMETROS pp ON pp.CODIGO_EMPRESA = v.CODIGO_EMPRESA
 WHERE /*@include entradas_do_mes*/
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(u.CODIGO_REGIAO_UF, ' ') <> 'DE'
 GROUP BY NVL(KELVO.SO_NUMERO(v.INSCRICAO_EMPRESA), '0'), v.UF
 ORDER BY 1, 2
