-- Record 14's total: the opening stocks of the codes other than 3.
SELECT NVL(SUM(x.SALDO_INICIAL), 0) V_TOTAL FROM (/*@include saldos_estoque*/) x WHERE x.CODIGO <> 3
