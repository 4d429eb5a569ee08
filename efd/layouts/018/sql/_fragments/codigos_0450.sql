-- The notes whose COD_INF is not the last six digits of their identifier: where two notes of the
-- file share those digits, the later one's code (key 17, written before register 0450). A
-- register that names a note's text takes the code from here, else the six digits:
--   NVL(ci.COD_INF, LPAD(TO_CHAR(MOD(n.ID_NOTA_FISCAL, 1000000)), 6, '0'))
--   with this fragment joined as ci ON ci.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
SELECT k.NUMERO ID_NOTA_FISCAL, k.CARACTER COD_INF
  FROM KELVO.CLAUSULA_IN k
 WHERE k.CHAVE = 17
