-- Record 15's total: the closing stocks of the codes other than 3.
SELECT NVL(SUM(x.SALDO_FINAL), 0) V_TOTAL FROM (/*@include saldos_estoque*/) x WHERE x.CODIGO <> 3
