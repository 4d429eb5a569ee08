-- The book observations whose COD_OBS is not the last six digits of their identifier: where two
-- observations of the file share those digits, the later one's code (key 18, written before
-- register 0460). A register that names an observation takes the code from here, else the six
-- digits:
--   NVL(co.COD_OBS, LPAD(TO_CHAR(MOD(ol.ID_OBSERVACAO_LIVRO, 1000000)), 6, '0'))
--   with this fragment joined as co ON co.ID_OBSERVACAO_LIVRO = ol.ID_OBSERVACAO_LIVRO
SELECT k.NUMERO ID_OBSERVACAO_LIVRO, k.CARACTER COD_OBS
  FROM KELVO.CLAUSULA_IN k
 WHERE k.CHAVE = 18
