/*PRG# Q_ResumoFCP*/
/*@include resumo_difal_uf*/
 WHERE t.ORIGEM = 'F'
 ORDER BY t.UF, t.ID_APURACAO_DIFAL
