-- The CFOPs of the period's ST documents of the company group (issued in the period, neither
-- cancelled nor denied, with ICMS-ST for the partner under the CFOP) whose nature of operation
-- has no "Operação ST DIEF".
SELECT DISTINCT TRIM(TO_CHAR(y.CFOP)) CFOP
  FROM (SELECT x.CFOP, x.ID_ENTIDADE
          FROM (SELECT v.CFOP, v.ID_ENTIDADE, v.VALOR_ICMS_ST FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO >= :inicio AND v.DATA_EMISSAO < :proximo
                   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
                UNION ALL
                SELECT v.CFOP, v.ID_ENTIDADE, v.VALOR_ICMS_ST FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
                 WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND v.DATA_EMISSAO >= :inicio AND v.DATA_EMISSAO < :proximo
                   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')) x
          LEFT JOIN KELVO_MAT.NATUREZA_OPERACAO n ON n.CODIGO_NATUREZA_OPERACAO = x.CFOP
         WHERE n.OPERACAO_ST_DIEF IS NULL
         GROUP BY x.CFOP, x.ID_ENTIDADE
        HAVING SUM(NVL(x.VALOR_ICMS_ST, 0)) > 0) y
 ORDER BY 1
