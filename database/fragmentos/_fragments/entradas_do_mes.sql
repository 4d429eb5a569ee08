-- The entries of the company group booked in the declared month: by their book date, the later
-- of the entry and the issue.
v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND GREATEST(NVL(v.DATA_SAIDA_ENTRADA, v.DATA_EMISSAO), v.DATA_EMISSAO) >= :inicio
AND GREATEST(NVL(v.DATA_SAIDA_ENTRADA, v.DATA_EMISSAO), v.DATA_EMISSAO) < :proximo
