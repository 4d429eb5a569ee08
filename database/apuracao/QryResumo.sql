/*PRG# QryResumo*/
/*@include resumo_icms_ipi_totais*/SELECT /*@include resumo_partes*/,
                       /*@include saldo_credor_anterior_icms*/ SALDO_CREDOR_ICMS,
                       -- The partials' IPI rows start on the same day as their principal's: the
                       -- principal's balance is the one carried.
                       /*@include saldo_credor_anterior_ipi*/ SALDO_CREDOR_IPI
                  FROM /*@include impostos_das_notas*/
                  JOIN (/*@include lancamentos_icms*/) ai ON 1 = 1
                  JOIN (/*@include lancamentos_ipi*/) pi ON 1 = 1) b) t
