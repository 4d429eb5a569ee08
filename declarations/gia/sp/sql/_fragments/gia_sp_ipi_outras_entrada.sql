-- The IPI other values of an entry v: the other taxes of its CR10, taken off its other values in
-- CR10 and CR14.
NVL(v.VALOR_IPI_OUTRAS_GIA, 0)
