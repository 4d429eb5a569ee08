-- The older writer leaves the entries of the GIA codes 09, 11 and 26 out, transport documents too.
/*@include gia_sp_estado_saida*/
