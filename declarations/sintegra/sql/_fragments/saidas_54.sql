-- The exit lines of record 54: the documents of the company group and period, neither cancelled
-- nor denied, whose category writes record 54 (of the state filter's participants).
    v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND v.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
AND :saida = 'S'
AND (NVL(:uf, ' ') = ' ' OR v.UF = :uf)
AND v.REGISTRO_54 = 1
AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
