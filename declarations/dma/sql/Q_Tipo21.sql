-- Record 21: the accountant, the latest configuration first (the writer takes the first row).
SELECT x.INSCRICAO_ESTADUAL, x.CONTADOR_CRC CRC_CONTABILISTA, x.UF UF_CONTABILISTA, x.CONTADOR_NOME NOME_CONTABILISTA,
       x.END_ESCRITORIO_CONTABIL ENDERECO_CONTABILISTA, x.UF UF_ENDERECO
  FROM (/*@include contabilista_matriz*/) x
 ORDER BY x.ID_CONFIGURACAO_EXERCICIO DESC
