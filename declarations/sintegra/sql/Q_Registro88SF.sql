-- Record 88 "SF": the software house's five settings, from the row of KELVO.CONFIG_KELVO that
-- BuscaConfiguracao reads (its first); no row gives no settings, and the writer refuses each one
-- missing or malformed.
SELECT SOFTWARE_HOUSE_NOME, SOFTWARE_HOUSE_CNPJ, SOFTWARE_HOUSE_CPF_TECNICO, SOFTWARE_HOUSE_FONE, SOFTWARE_HOUSE_EMAIL
  FROM KELVO.CONFIG_KELVO
