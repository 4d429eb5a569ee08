-- The entries of the company group booked in the period: by their entry date.
v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND v.DATA_SAIDA_ENTRADA >= :inicio AND v.DATA_SAIDA_ENTRADA < :proximo
AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
