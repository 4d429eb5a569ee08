-- The document type of a note (of the view v): the model of its access key, else its own model.
CASE WHEN LENGTH(KELVO.SO_NUMERO(v.CHAVE_ACESSO)) = 44 THEN SUBSTR(KELVO.SO_NUMERO(v.CHAVE_ACESSO), 21, 2)
     ELSE LPAD(TRIM(v.MODELO), 2, '0') END
