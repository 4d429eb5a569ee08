-- Record 04: the period's valid entries of the declared companies with a differential base or tax
-- above zero (the CFOP exclusions of record 01), column X from Rio Grande do Sul, Santa Catarina,
-- Paraná, São Paulo, Rio de Janeiro and Minas Gerais, column Y from every other state: the highest
-- rate, the bases and the taxes of each. No row without such entries.
SELECT MAX(CASE WHEN x.X = 1 THEN x.ALIQUOTA ELSE 0 END) ALIQUOTAX,
       MAX(CASE WHEN x.X = 0 THEN x.ALIQUOTA ELSE 0 END) ALIQUOTAY,
       ROUND(SUM(CASE WHEN x.X = 1 THEN x.BASE ELSE 0 END), 2) BASECALCULOX,
       ROUND(SUM(CASE WHEN x.X = 0 THEN x.BASE ELSE 0 END), 2) BASECALCULOY,
       ROUND(SUM(CASE WHEN x.X = 1 THEN x.IMPOSTO ELSE 0 END), 2) ICMSAPURADOX,
       ROUND(SUM(CASE WHEN x.X = 0 THEN x.IMPOSTO ELSE 0 END), 2) ICMSAPURADOY
  FROM (SELECT CASE WHEN v.UF IN ('RS', 'SC', 'PR', 'SP', 'RJ', 'MG') THEN 1 ELSE 0 END X,
               NVL(v.ALIQUOTA_ICMS_DIFERENCIAL, 0) ALIQUOTA,
               NVL(v.BASE_CALCULO_ICMS_DIFERENCIAL, 0) BASE,
               NVL(v.VALOR_ICMS_DIFERENCIAL, 0) IMPOSTO
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include gia_empresas*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND /*@include gia_cfops_declarados*/
           AND (v.BASE_CALCULO_ICMS_DIFERENCIAL > 0 OR v.VALOR_ICMS_DIFERENCIAL > 0)) x
HAVING COUNT(*) > 0
