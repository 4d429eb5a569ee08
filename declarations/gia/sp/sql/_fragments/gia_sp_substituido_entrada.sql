-- The ICMS withheld by substitution of an entry v (CR10's substituted tax).
NVL(v.VALOR_ICMS_ST_SUBSTITUIDO, 0)
