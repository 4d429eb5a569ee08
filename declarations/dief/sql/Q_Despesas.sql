-- The tab "Ano Anterior": the previous year's expenses per DIEF code.
SELECT x.CODIGO, x.DESCRICAO DESC_DESPESA, x.SALDO_FINAL SALDO_ATUAL FROM (/*@include saldos_despesa*/) x ORDER BY x.CODIGO
