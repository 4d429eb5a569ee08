-- One 9900 line per register the run wrote, from its counts under key 2, in byte order of the codes.
SELECT '9900' REG, CARACTER REG_BLC, NUMERO QTD_REG_BLC
  FROM KELVO.CLAUSULA_IN
 WHERE CHAVE = 2 AND NUMERO > 0
 ORDER BY CARACTER
