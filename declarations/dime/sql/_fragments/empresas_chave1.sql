-- The companies the run lists under key 1 of KELVO.CLAUSULA_IN (the declarant).
SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 1
