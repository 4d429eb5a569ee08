-- The older writer adds the IPI other value of the period's entries as stored.
v.VALOR_IPI_OUTRAS
