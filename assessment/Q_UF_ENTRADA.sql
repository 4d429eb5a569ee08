SELECT v.UF,
/*@include resumo_valores*/
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
 WHERE v.CODIGO_EMPRESA IN (/*@include empresas_da_apuracao*/)
   AND v.DATA_SAIDA_ENTRADA BETWEEN :DataInicial AND :DataFinal
 GROUP BY v.UF
 ORDER BY v.UF
