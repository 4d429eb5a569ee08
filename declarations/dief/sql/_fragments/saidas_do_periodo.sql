-- The exits of the company group issued in the period.
v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND v.DATA_EMISSAO >= :inicio AND v.DATA_EMISSAO < :proximo
AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
