-- The tab "Ano Anterior": the previous year's opening and closing stocks per DIEF code.
SELECT x.CODIGO, x.DESCRICAO DESC_ESTOQUE, x.SALDO_INICIAL SALDO_ANTERIOR, x.SALDO_FINAL SALDO_ATUAL
  FROM (/*@include saldos_estoque*/) x ORDER BY x.CODIGO
