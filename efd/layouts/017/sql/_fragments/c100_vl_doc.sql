-- The value of register C100's VL_DOC, before it is truncated: for an entry note with a line of
-- CST 090 under a special-regime category that has an exempted ICMS (REGIME_ESPECIAL 1), the sum
-- of its lines' accounting values, once for the whole note; otherwise, and when no line carries
-- an accounting value, the note's total.
CASE WHEN t.REGIME_ESPECIAL = 1 AND t.VALOR_CONTABIL IS NOT NULL THEN t.VALOR_CONTABIL ELSE n.VALOR_TOTAL END
