-- The notes of register 0450 (fragment textos_0450), by identifier: the codes of their texts are
-- chosen from them before the register is written.
SELECT t.ID_NOTA_FISCAL
  FROM (/*@include textos_0450*/) t
 ORDER BY t.ID_NOTA_FISCAL
