/*PRG# Q_ResumoDIFAL*/
/*@include resumo_difal_uf*/
 WHERE t.ORIGEM = 'D'
 ORDER BY t.UF, t.ID_APURACAO_DIFAL
