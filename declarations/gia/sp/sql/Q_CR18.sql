-- CR18: the exits of the company group of one CR10's integral CFOP (:cfop) to one CR14's state
-- (:uf, its GIA code) in a free-trade area, with exempt ICMS: one row per invoice, ordered by its
-- number. The addressee's CNPJ without ".", "-" and "/"; its tax domicile code, 0 when it has none.
SELECT TO_NUMBER(v.DOCUMENTO) NF,
       v.DATA_EMISSAO DATA,
       MAX(v.VALOR_TOTAL) VALOR,
       MAX(REPLACE(REPLACE(REPLACE(TRIM(v.CPF_CNPJ), '.', ''), '-', ''), '/', '')) CNPJ_DEST,
       NVL(MAX(TO_NUMBER(v.CODIGO_DOMICILIO_TRIBUTARIO)), 0) MUNICIPIO_DEST
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
  JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
   AND v.CFOP > 6000 AND v.CFOP < 7000
   AND TRUNC(v.CFOP) NOT IN (6107, 6108)
   AND TRUNC(v.CFOP) = :cfop
   AND uf.CODIGO_UF_GIA = :uf
   AND uf.CODIGO_UF_GIA IN ('01', '03', '04', '23', '24')
   AND TRIM(v.CODIGO_DOMICILIO_TRIBUTARIO) IN ('1', '105', '107', '255', '301', '307', '605', '615', '9841', '9843', '9847', '99998', '99999')
   AND NVL(v.VALOR_ICMS_ISENTAS, 0) > 0
 GROUP BY v.ID_NOTA_FISCAL, v.DOCUMENTO, v.DATA_EMISSAO
 ORDER BY TO_NUMBER(v.DOCUMENTO), v.ID_NOTA_FISCAL
