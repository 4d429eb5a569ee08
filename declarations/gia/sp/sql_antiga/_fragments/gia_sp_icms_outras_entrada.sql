-- The older writer takes an entry's ICMS other values as they are.
NVL(v.VALOR_ICMS_OUTRAS, 0)
