-- The entity's current registration and state, the registration without dots, dashes, slashes and
-- blanks ("ISENTO", in any case, read as none).
SELECT CASE WHEN UPPER(TRIM(e.RG_INSCRICAO)) = 'ISENTO' THEN NULL
            ELSE REPLACE(REPLACE(REPLACE(REPLACE(TRIM(e.RG_INSCRICAO), '.', ''), '-', ''), '/', ''), ' ', '') END ID_ST,
       e.UF UF_ST
  FROM KELVO_VEN.ENTIDADE e
 WHERE e.ID_ENTIDADE = :id_entidade
