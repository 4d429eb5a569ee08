-- The participants of register 0150, one row per participant code, ordered by it (ORDEM):
-- - every entity of the period's valid entry and output notes carried in C100, C500, D100 and
--   D500 (outputs of model 65, whose consumers are not declared, left out), and the suppliers of
--   the entry notes of the establishment's fixed assets with an ICMS credit instalment in the
--   period; the row of an entity is that of its latest note (the highest note identifier), whose
--   document decides CNPJ or CPF (14 digits a CNPJ) and whose registration is the one the note
--   carries, else the entity's;
-- - the entities of key 13 that no such note names (origin "FE"), with the entity's own document
--   and registration and the municipality of its postcode;
-- - the bank agencies whose CNPJ, left-padded to 14 digits, is in key 13 (origin "FE", type "J"),
--   coded by that CNPJ; of several agencies with one CNPJ the lowest agency code.
-- The registration: "ISENTO" (any case) none, a legal entity's without dots, dashes, slashes and
-- blanks, anyone else's the producer registration of the entity's rural property (the one of the
-- farmer's own CNPJ, else the note's), else none. The municipality is blank for a foreign entity.
-- Each row carries the setting validar_inscricao_estadual of the one settings row, which the
-- statement reads once: whether the registrations are checked (only 1 checks).
SELECT x.COD_PART, x.ID_ENTIDADE, x.NOME, x.COD_PAIS, x.CNPJ, x.CPF, x.IE, x.COD_MUN, x.SUFRAMA, x.ENDERECO,
       x.NUM, x.TIPO, x.COMPL, x.UF, x.ORIGEM, x.BAIRRO, x.CODIGO_CLIENTE, x.ORDEM,
       (SELECT MAX(k.VALIDAR_INSCRICAO_ESTADUAL) FROM KELVO.CONFIG_KELVO k) VALIDAR_INSCRICAO_ESTADUAL
  FROM (SELECT TO_CHAR(e.ID_ENTIDADE) COD_PART,
               e.ID_ENTIDADE,
               SUBSTR(TRIM(e.NOME), 1, 100) NOME,
               TO_NUMBER(NVL(pa.CODIGO_BACEN, '1058')) COD_PAIS,
               CASE WHEN LENGTH(KELVO.SO_NUMERO(NVL(TRIM(n.CNPJ_CPF_DEST), e.CPF_CNPJ))) = 14 THEN KELVO.SO_NUMERO(NVL(TRIM(n.CNPJ_CPF_DEST), e.CPF_CNPJ)) END CNPJ,
               CASE WHEN LENGTH(KELVO.SO_NUMERO(NVL(TRIM(n.CNPJ_CPF_DEST), e.CPF_CNPJ))) < 14 THEN KELVO.SO_NUMERO(NVL(TRIM(n.CNPJ_CPF_DEST), e.CPF_CNPJ)) END CPF,
               CASE WHEN UPPER(TRIM(NVL(TRIM(n.INSCRICAO_ESTADUAL_DEST), e.RG_INSCRICAO))) = 'ISENTO' THEN NULL
                    WHEN e.TIPO_ENTIDADE = 'J' THEN REPLACE(REPLACE(REPLACE(REPLACE(TRIM(NVL(TRIM(n.INSCRICAO_ESTADUAL_DEST), e.RG_INSCRICAO)), '.', ''), '-', ''), '/', ''), ' ', '')
                    ELSE REPLACE(REPLACE(REPLACE(REPLACE(TRIM(NVL((SELECT MIN(pr.INSCRICAO_PRODUTOR)
                     FROM KELVO_PEC.PECUARISTA pe
                     JOIN KELVO_PEC.PROPRIEDADE_RURAL pr ON pr.ID_ENTIDADE = pe.ID_ENTIDADE
                    WHERE pe.ID_ENTIDADE = e.ID_ENTIDADE
                      AND KELVO.SO_NUMERO(pr.CNPJ_PROPRIEDADE) = KELVO.SO_NUMERO(pe.CNPJ)), (SELECT MIN(pr.INSCRICAO_PRODUTOR)
                     FROM KELVO_PEC.PECUARISTA pe
                     JOIN KELVO_PEC.PROPRIEDADE_RURAL pr ON pr.ID_ENTIDADE = pe.ID_ENTIDADE
                    WHERE pe.ID_ENTIDADE = e.ID_ENTIDADE
                      AND (pr.ID_PROPRIEDADE_RURAL = n.ID_PROPRIEDADE_RURAL
                           OR (n.TIPO_DOCUMENTO = 1
                               AND TRIM(pr.INSCRICAO_PRODUTOR) = TRIM(n.INSCRICAO_ESTADUAL_DEST)))))), '.', ''), '-', ''), '/', ''), ' ', '') END IE,
               CASE WHEN NVL(e.TIPO_ENTIDADE, ' ') <> 'E'
                    THEN NVL(e.CODIGO_MUNICIPIO, (SELECT c.CODIGO_MUNICIPIO_IBGE
                                                    FROM KELVO_FIN.CEP cp
                                                    JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                                                   WHERE cp.CEP = KELVO.SO_NUMERO(e.CEP))) END COD_MUN,
               ' ' SUFRAMA,
               SUBSTR(TRIM(e.ENDERECO), 1, 60) ENDERECO,
               SUBSTR(TRIM(e.NUMERO), 1, 10) NUM,
               e.TIPO_ENTIDADE TIPO,
               ' ' COMPL,
               e.UF,
               n.ORIGEM,
               SUBSTR(TRIM(e.BAIRRO), 1, 60) BAIRRO,
               (SELECT MIN(cl.CODIGO_CLIENTE) FROM KELVO_FIN.CLIENTE cl WHERE cl.ID_ENTIDADE = e.ID_ENTIDADE) CODIGO_CLIENTE,
               e.ID_ENTIDADE ORDEM
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = n.ID_ENTIDADE
          LEFT JOIN KELVO_FIS.PAIS pa ON pa.ID_PAIS = e.ID_PAIS
         WHERE n.ID_NOTA_FISCAL IN (SELECT MAX(p.ID_NOTA_FISCAL)
                                      FROM (/*@include notas_participantes*/) p
                                     GROUP BY p.ID_ENTIDADE)
        UNION ALL
        SELECT TO_CHAR(e.ID_ENTIDADE) COD_PART,
               e.ID_ENTIDADE,
               SUBSTR(TRIM(e.NOME), 1, 100) NOME,
               TO_NUMBER(NVL(pa.CODIGO_BACEN, '1058')) COD_PAIS,
               CASE WHEN e.TIPO_ENTIDADE = 'J' THEN KELVO.SO_NUMERO(e.CPF_CNPJ) END CNPJ,
               CASE WHEN e.TIPO_ENTIDADE = 'F' THEN KELVO.SO_NUMERO(e.CPF_CNPJ) END CPF,
               CASE WHEN UPPER(TRIM(e.RG_INSCRICAO)) = 'ISENTO' THEN NULL
                    WHEN e.TIPO_ENTIDADE = 'J' THEN REPLACE(REPLACE(REPLACE(REPLACE(TRIM(e.RG_INSCRICAO), '.', ''), '-', ''), '/', ''), ' ', '')
                    ELSE REPLACE(REPLACE(REPLACE(REPLACE(TRIM((SELECT MIN(pr.INSCRICAO_PRODUTOR)
                     FROM KELVO_PEC.PECUARISTA pe
                     JOIN KELVO_PEC.PROPRIEDADE_RURAL pr ON pr.ID_ENTIDADE = pe.ID_ENTIDADE
                    WHERE pe.ID_ENTIDADE = e.ID_ENTIDADE
                      AND KELVO.SO_NUMERO(pr.CNPJ_PROPRIEDADE) = KELVO.SO_NUMERO(pe.CNPJ))), '.', ''), '-', ''), '/', ''), ' ', '') END IE,
               CASE WHEN NVL(e.TIPO_ENTIDADE, ' ') <> 'E'
                    THEN (SELECT c.CODIGO_MUNICIPIO_IBGE
                            FROM KELVO_FIN.CEP cp
                            JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = cp.CODIGO_CIDADE
                           WHERE cp.CEP = KELVO.SO_NUMERO(e.CEP)) END COD_MUN,
               ' ' SUFRAMA,
               SUBSTR(TRIM(e.ENDERECO), 1, 60) ENDERECO,
               SUBSTR(TRIM(e.NUMERO), 1, 10) NUM,
               e.TIPO_ENTIDADE TIPO,
               ' ' COMPL,
               e.UF,
               'FE' ORIGEM,
               SUBSTR(TRIM(e.BAIRRO), 1, 60) BAIRRO,
               (SELECT MIN(cl.CODIGO_CLIENTE) FROM KELVO_FIN.CLIENTE cl WHERE cl.ID_ENTIDADE = e.ID_ENTIDADE) CODIGO_CLIENTE,
               e.ID_ENTIDADE ORDEM
          FROM KELVO_VEN.ENTIDADE e
          LEFT JOIN KELVO_FIS.PAIS pa ON pa.ID_PAIS = e.ID_PAIS
         WHERE e.ID_ENTIDADE IN (SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 13)
           AND e.ID_ENTIDADE NOT IN (SELECT p.ID_ENTIDADE
                                       FROM (/*@include notas_participantes*/) p
                                      WHERE p.ID_ENTIDADE IS NOT NULL)
        UNION ALL
        SELECT LPAD(KELVO.SO_NUMERO(a.CNPJ), 14, '0') COD_PART,
               NULL ID_ENTIDADE,
               SUBSTR(TRIM(a.NOME), 1, 100) NOME,
               TO_NUMBER(NVL(pa.CODIGO_BACEN, '1058')) COD_PAIS,
               CASE WHEN NVL(pa.CODIGO_BACEN, '1058') = '1058' THEN LPAD(KELVO.SO_NUMERO(a.CNPJ), 14, '0') END CNPJ,
               NULL CPF,
               NULL IE,
               CASE WHEN NVL(pa.CODIGO_BACEN, '1058') = '1058' THEN c.CODIGO_MUNICIPIO_IBGE END COD_MUN,
               ' ' SUFRAMA,
               NULL ENDERECO,
               NULL NUM,
               'J' TIPO,
               ' ' COMPL,
               c.UF,
               'FE' ORIGEM,
               NULL BAIRRO,
               a.CODIGO_AGENCIA CODIGO_CLIENTE,
               TO_NUMBER(KELVO.SO_NUMERO(a.CNPJ)) ORDEM
          FROM KELVO_FIN.AGENCIA a
          LEFT JOIN KELVO_FIS.PAIS pa ON pa.ID_PAIS = a.ID_PAIS
          LEFT JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = a.ID_CIDADE
         WHERE LPAD(KELVO.SO_NUMERO(a.CNPJ), 14, '0') IN (SELECT LPAD(TO_CHAR(k.NUMERO), 14, '0')
                                                            FROM KELVO.CLAUSULA_IN k
                                                           WHERE k.CHAVE = 13
                                                             AND k.NUMERO IS NOT NULL)
           AND a.CODIGO_AGENCIA = (SELECT MIN(a2.CODIGO_AGENCIA)
                                     FROM KELVO_FIN.AGENCIA a2
                                    WHERE KELVO.SO_NUMERO(a2.CNPJ) = KELVO.SO_NUMERO(a.CNPJ))) x
 ORDER BY x.ORDEM, x.COD_PART
