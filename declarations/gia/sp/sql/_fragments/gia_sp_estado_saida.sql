-- The partner states (uf) of an interstate exit v that the Nova GIA declares: every state whose
-- GIA code is not 09, 11 or 26.
NVL(uf.CODIGO_UF_GIA, ' ') NOT IN ('09', '11', '26')
