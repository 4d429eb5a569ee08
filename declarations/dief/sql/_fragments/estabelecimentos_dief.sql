-- The establishments of key 55: the head office as 0 and the codes of the branches counted.
SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 55
