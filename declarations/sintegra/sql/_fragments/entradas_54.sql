-- The entry lines of record 54 (as saidas_54), in the GRF mode only those of GRF categories.
    v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
AND :entrada = 'S'
AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
AND v.REGISTRO_54 = 1
AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
AND (:registro_88_grf = 0 OR v.REGISTRO_88_GRF = 1)
