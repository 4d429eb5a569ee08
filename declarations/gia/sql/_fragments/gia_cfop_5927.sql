-- CFOP 5927 of a note v counts only for a company in São Paulo.
(TRUNC(v.CFOP) <> 5927 OR v.UF_EMPRESA = 'SP')
