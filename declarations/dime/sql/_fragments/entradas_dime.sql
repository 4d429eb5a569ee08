-- The entry lines of the DIME's quadros 01 and 03: the company group's entries booked in the
-- declared month, neither cancelled nor denied, of a category that counts in the accounting value,
-- with the note's rural property (its city's state takes the place of the participant's), the
-- category and the company's livestock parameters; the state must be one of KELVO_MAT.ESTADO.
/*@include notas_entrada*/
  JOIN KELVO_MAT.ESTADO u ON u.UF = NVL(pd.UF, v.UF)
 WHERE /*@include entradas_do_mes*/
   AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
   AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1
