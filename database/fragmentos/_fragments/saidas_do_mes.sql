-- The exits of the company group issued in the declared month.
v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND v.DATA_EMISSAO >= :inicio AND v.DATA_EMISSAO < :proximo
