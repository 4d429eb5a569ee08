-- The DIFAL summary of a partial assessment: every DIFAL and FCP row of the partial, each with the
-- debit and credit of its own origin.
/*@include resumo_difal_uf*/
 ORDER BY t.UF, t.ORIGEM, t.ID_APURACAO_DIFAL
