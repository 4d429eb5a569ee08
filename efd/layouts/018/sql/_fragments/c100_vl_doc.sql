-- The value of register C100's VL_DOC, before it is truncated: the note's total.
n.VALOR_TOTAL
