-- One participant of register 0150 with the registration chosen for it. The table is the
-- connection's own: the insert commits nothing.
INSERT INTO KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150 (INSCRICAO_ESTADUAL_DEST, ID_ENTIDADE_DEST, TIPO_DEST,
       NOME_DEST, CODIGO_PAIS_DEST, CNPJ_DEST, CPF_DEST, CODIGO_MUNICIPIO_DEST, LOGRADOURO_DEST, NUMERO_DEST,
       BAIRRO_DEST, CODIGO_CLIENTE, UF_DEST, CEP, FONE)
VALUES (:inscricao_estadual_dest, :id_entidade_dest, :tipo_dest, :nome_dest, :codigo_pais_dest, :cnpj_dest,
        :cpf_dest, :codigo_municipio_dest, :logradouro_dest, :numero_dest, :bairro_dest, :codigo_cliente,
        :uf_dest, :cep, :fone)
