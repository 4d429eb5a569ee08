/*@include historico_icms_pesquisa*/
 ORDER BY DESCRICAO
