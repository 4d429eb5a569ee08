-- One participant of register 0150 with the registration chosen for it. A bank agency has no
-- entity: its code, its CNPJ of 14 digits, is the CNPJ column. The working table is the session's
-- own, so the insert needs no commit (and commits nothing of the caller's).
INSERT INTO KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150 (INSCRICAO_ESTADUAL_DEST, ID_ENTIDADE_DEST, TIPO_DEST,
       NOME_DEST, CODIGO_PAIS_DEST, CNPJ_DEST, CPF_DEST, CODIGO_MUNICIPIO_DEST, SUFRAMA_DEST, LOGRADOURO_DEST,
       NUMERO_DEST, BAIRRO_DEST, CODIGO_CLIENTE, UF_DEST)
VALUES (:inscricao_estadual_dest, :id_entidade_dest, :tipo_dest, :nome_dest, :codigo_pais_dest, :cnpj_dest,
        :cpf_dest, :codigo_municipio_dest, :suframa_dest, :logradouro_dest, :numero_dest, :bairro_dest,
        :codigo_cliente, :uf_dest)
