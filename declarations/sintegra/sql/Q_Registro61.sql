-- Record 61: the exits not issued by a fiscal printer (categories of operation 'B' or 'V') summed
-- per issue date, series as stored and ICMS rate, with the group's first and last numbers.
SELECT v.DATA_EMISSAO CAMPO04, REPLACE(v.SERIE, '-', ' ') CAMPO06,
       TO_CHAR(MIN(TO_NUMBER(v.DOCUMENTO))) DOCUMENTO_INICIAL, TO_CHAR(MAX(TO_NUMBER(v.DOCUMENTO))) DOCUMENTO_FINAL,
       SUM(NVL(v.VALOR_CONTABIL, 0)) CAMPO10, SUM(NVL(v.BASE_CALCULO_ICMS, 0)) CAMPO11, SUM(NVL(v.VALOR_ICMS, 0)) CAMPO12,
       SUM(NVL(v.VALOR_ICMS_ISENTAS, 0)) CAMPO13, SUM(NVL(v.VALOR_ICMS_OUTRAS, 0)) CAMPO14,
       NVL(v.ALIQUOTA_ICMS, 0) CAMPO15, v.SERIE
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND :saida = 'S'
   AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
   AND :registro_88_grf = 1
   AND v.OPERACAO_CATEGORIA IN ('B', 'V')
   AND v.REGISTRO_61 = 1
 GROUP BY v.DATA_EMISSAO, v.SERIE, NVL(v.ALIQUOTA_ICMS, 0)
 ORDER BY v.DATA_EMISSAO, v.SERIE, NVL(v.ALIQUOTA_ICMS, 0)
