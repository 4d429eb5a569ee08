-- The older writer leaves CFOP 5927 out for every state.
TRUNC(v.CFOP) <> 5927
