-- Record 22: the accounting office's address, the latest configuration first (the writer takes the
-- first row); its phone and postcode as digits, which the writer checks.
SELECT x.INSCRICAO_ESTADUAL, x.BAIRRO_ESCRITORIO_CONTABIL BAIRRO_LOGRADOURO, x.NUM_ESCRITORIO_CONTABIL NUMERO_LOGRADOURO,
       x.FONE TELEFONE_CONTABILISTA, x.CEP CEP_CONTABILISTA, NVL(x.CODIGO_GIA, '0') ENDERECO_CONTABILISTA,
       x.DESCRICAO MUNICIPIO_CONTABILISTA
  FROM (/*@include contabilista_matriz*/) x
 ORDER BY x.ID_CONFIGURACAO_EXERCICIO DESC
