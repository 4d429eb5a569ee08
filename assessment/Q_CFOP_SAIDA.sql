SELECT v.CFOP,
/*@include resumo_valores*/
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
 WHERE v.CODIGO_EMPRESA IN (/*@include empresas_da_apuracao*/)
   AND v.DATA_EMISSAO BETWEEN :DataInicial AND :DataFinal
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
 GROUP BY v.CFOP
 ORDER BY v.CFOP
