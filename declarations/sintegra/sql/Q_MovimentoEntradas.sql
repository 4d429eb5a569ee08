-- Whether the period has an entry of the company group (the entry direction on): none gives 88 "SME".
SELECT 1
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND :entrada = 'S'
 FETCH FIRST 1 ROWS ONLY
