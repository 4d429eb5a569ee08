-- CR18: the exits of the company group to a free-trade area with exempt ICMS, read once for every
-- CR14: one row per integral CFOP, partner state's GIA code and invoice, ordered by them (the
-- invoices of a CR14 by their number). The addressee's CNPJ without ".", "-" and "/"; its tax
-- domicile code, 0 when it has none.
SELECT TRUNC(v.CFOP) CFOP,
       uf.CODIGO_UF_GIA UF,
       TO_NUMBER(v.DOCUMENTO) NF,
       v.DATA_EMISSAO DATA,
       MAX(v.VALOR_TOTAL) VALOR,
       MAX(REPLACE(REPLACE(REPLACE(TRIM(v.CPF_CNPJ), '.', ''), '-', ''), '/', '')) CNPJ_DEST,
       NVL(MAX(TO_NUMBER(v.CODIGO_DOMICILIO_TRIBUTARIO)), 0) MUNICIPIO_DEST
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
  JOIN KELVO_MAT.ESTADO uf ON uf.UF = v.UF
 WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
   AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
   AND v.CFOP > 6000 AND v.CFOP < 7000
   AND TRUNC(v.CFOP) NOT IN (6107, 6108)
   AND uf.CODIGO_UF_GIA IN ('01', '03', '04', '23', '24')
   AND TRIM(v.CODIGO_DOMICILIO_TRIBUTARIO) IN ('1', '105', '107', '255', '301', '307', '605', '615', '9841', '9843', '9847', '99998', '99999')
   AND NVL(v.VALOR_ICMS_ISENTAS, 0) > 0
 GROUP BY TRUNC(v.CFOP), uf.CODIGO_UF_GIA, v.ID_NOTA_FISCAL, v.DOCUMENTO, v.DATA_EMISSAO
 ORDER BY TRUNC(v.CFOP), uf.CODIGO_UF_GIA, TO_NUMBER(v.DOCUMENTO), v.ID_NOTA_FISCAL
