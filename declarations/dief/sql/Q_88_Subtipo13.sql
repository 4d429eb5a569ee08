-- Record 13: one value per DIEF expense code, in code order (the writer adds their sum).
SELECT x.CODIGO, x.SALDO_FINAL V_VALUE FROM (/*@include saldos_despesa*/) x ORDER BY x.CODIGO
