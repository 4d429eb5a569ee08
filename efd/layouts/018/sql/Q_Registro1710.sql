-- Register 1710, the numbers inside a contingency range (:NUM_DOC_INI to :NUM_DOC_FIM of series
-- :SER) that were cancelled or voided: the cancelled or denied contingency C100 notes (exits of
-- the company and its twins, entries of the companies of its CNPJ), each number its own range, and
-- the NF-e ranges and CT-e numbers voided in the period by the company and its twins. Grouped by
-- the range's end, the lowest start; ordered by it.
SELECT '1710' REG, MIN(r.INICIO) NUM_DOC_INI, r.FIM NUM_DOC_FIN
  FROM (SELECT n.NUMERO_DOCUMENTO INICIO, n.NUMERO_DOCUMENTO FIM
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD m ON m.CODIGO = n.MODELO
          JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = n.CODIGO_EMPRESA
          JOIN KELVO_FIS.EMPRESA g ON g.CODIGO_EMPRESA = :codigo_empresa
         WHERE (n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                OR (n.TIPO_DOCUMENTO = 0 AND TRIM(e.CGC) = TRIM(g.CGC)))
           AND m.REGISTRO_EFD = 'C100'
           AND n.FORMA_EMISSAO IN (2, 5)
           AND n.SITUACAO IN ('C', 'G')
           AND TRIM(n.SERIE) = :SER
           AND CASE WHEN n.TIPO_DOCUMENTO = 0 THEN GREATEST(NVL(n.DATA_SAIDA_ENTRADA, n.DATA_EMISSAO), n.DATA_EMISSAO)
                    ELSE n.DATA_EMISSAO END BETWEEN :data_inicial AND :data_final
           AND n.NUMERO_DOCUMENTO BETWEEN :NUM_DOC_INI AND :NUM_DOC_FIM
        UNION ALL
        SELECT i.NUMERO_INICIAL, i.NUMERO_FINAL
          FROM KELVO_MAT.INUTILIZACAO_NFE i
         WHERE i.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRIM(i.SERIE) = :SER
           AND TRUNC(i.DATA_CRIACAO) BETWEEN :data_inicial AND :data_final
           AND i.NUMERO_INICIAL >= :NUM_DOC_INI AND i.NUMERO_FINAL <= :NUM_DOC_FIM
        UNION ALL
        SELECT ci.NUMERO, ci.NUMERO
          FROM KELVO_FIS.CTE_INUTILIZACAO ci
         WHERE ci.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRIM(ci.SERIE) = :SER
           AND TRUNC(ci.DATA_CRIACAO) BETWEEN :data_inicial AND :data_final
           AND ci.NUMERO BETWEEN :NUM_DOC_INI AND :NUM_DOC_FIM) r
 GROUP BY r.FIM
 ORDER BY MIN(r.INICIO)
