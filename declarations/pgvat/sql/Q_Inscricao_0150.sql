-- The participants of register 0150, one row per participant code (the entity), from the note of
-- the highest identifier that names it (its origin decides whether the registration is checked):
-- the trimmed name cut to 100, the country's BACEN code ("1058" when none), the CNPJ of a legal
-- entity or the CPF of a natural person without dots, dashes and slashes, the registration (one
-- blank when "ISENTO" or for anyone but a legal entity, else without dots, dashes and slashes),
-- the municipality (one blank for an entity abroad), the trimmed street, the number cut to 10,
-- the trimmed district, the customer code, the postcode and the phone.
SELECT TO_CHAR(e.ID_ENTIDADE) COD_PART,
       e.ID_ENTIDADE,
       SUBSTR(TRIM(e.NOME), 1, 100) NOME,
       TO_NUMBER(NVL(pa.CODIGO_BACEN, '1058')) CODIGO_PAIS_DEST,
       CASE WHEN e.TIPO_ENTIDADE = 'J' THEN REPLACE(REPLACE(REPLACE(e.CPF_CNPJ, '.', ''), '-', ''), '/', '') END CNPJ,
       CASE WHEN e.TIPO_ENTIDADE = 'F' THEN REPLACE(REPLACE(REPLACE(e.CPF_CNPJ, '.', ''), '-', ''), '/', '') END CPF,
       CASE WHEN UPPER(TRIM(e.RG_INSCRICAO)) = 'ISENTO' OR NVL(e.TIPO_ENTIDADE, ' ') <> 'J' THEN ' '
            ELSE NVL(REPLACE(REPLACE(REPLACE(TRIM(e.RG_INSCRICAO), '.', ''), '-', ''), '/', ''), ' ') END IE,
       CASE WHEN NVL(e.TIPO_ENTIDADE, ' ') <> 'E'
            THEN NVL(e.CODIGO_MUNICIPIO, (SELECT MIN(c.CODIGO_MUNICIPIO_IBGE)
                                            FROM KELVO_FIN.CEP cp
                                            JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                                           WHERE cp.CEP = KELVO.SO_NUMERO(e.CEP))) END CODIGO_MUNICIPIO,
       SUBSTR(TRIM(e.ENDERECO), 1, 60) LOGRADOURO,
       SUBSTR(e.NUMERO, 1, 10) NUMERO,
       e.TIPO_ENTIDADE TIPO,
       e.UF,
       n.ORIGEM,
       SUBSTR(TRIM(e.BAIRRO), 1, 60) BAIRRO,
       (SELECT MIN(cl.CODIGO_CLIENTE) FROM KELVO_FIN.CLIENTE cl WHERE cl.ID_ENTIDADE = e.ID_ENTIDADE) CODIGO_CLIENTE,
       KELVO.SO_NUMERO(e.CEP) CEP,
       e.FONE,
       (SELECT MAX(k.VALIDAR_INSCRICAO_ESTADUAL) FROM KELVO.CONFIG_KELVO k) VALIDAR_INSCRICAO_ESTADUAL
  FROM KELVO_NFE.NOTA_FISCAL n
  JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE
  LEFT JOIN KELVO_FIS.PAIS pa ON pa.ID_PAIS = e.ID_PAIS
 WHERE n.ID_NOTA_FISCAL IN (SELECT MAX(p.ID_NOTA_FISCAL)
                              FROM (/*@include notas_participantes_pgvat*/) p
                             WHERE p.ID_ENTIDADE IS NOT NULL
                             GROUP BY p.ID_ENTIDADE)
 ORDER BY e.ID_ENTIDADE
