-- Record 14: the opening stock of the previous year per DIEF stock code, in code order.
SELECT x.CODIGO, x.SALDO_INICIAL V_VALUE FROM (/*@include saldos_estoque*/) x ORDER BY x.CODIGO
