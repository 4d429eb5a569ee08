-- The IPI other value of an entry v of the period in the stock: the GIA's.
v.VALOR_IPI_OUTRAS_GIA
