-- A participant's own registration, without dots, dashes and slashes, and its state.
SELECT REPLACE(REPLACE(REPLACE(TRIM(e.RG_INSCRICAO), '.', ''), '-', ''), '/', '') RG_INSCRICAO,
       e.UF
  FROM KELVO_VEN.ENTIDADE e
 WHERE e.ID_ENTIDADE = :id_entidade
