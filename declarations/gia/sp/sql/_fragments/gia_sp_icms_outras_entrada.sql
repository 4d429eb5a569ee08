-- The ICMS other values of an entry v in CR10: those the GIA takes.
NVL(v.VALOR_ICMS_OUTRAS_GIA, 0)
