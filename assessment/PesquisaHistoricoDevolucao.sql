/*@include historico_icms_pesquisa*/
 WHERE ESTORNO = 0
   AND TIPO = 'D'
 ORDER BY DESCRICAO
