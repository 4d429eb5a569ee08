-- Record 15: the closing stock of the previous year per DIEF stock code, in code order.
SELECT x.CODIGO, x.SALDO_FINAL V_VALUE FROM (/*@include saldos_estoque*/) x ORDER BY x.CODIGO
