-- The book observations of register 0460 (fragment textos_0460), by identifier: their codes are
-- chosen from them before the register is written.
SELECT t.ID_OBSERVACAO_LIVRO
  FROM (/*@include textos_0460*/) t
 ORDER BY t.ID_OBSERVACAO_LIVRO
