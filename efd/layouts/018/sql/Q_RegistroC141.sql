-- Register C141, the instalment of the title C140 wrote (CHAVE_TITULO): NUM_PARC the title's
-- position among the note's titles, DT_VCTO its due date (for a title with a supplier advance the
-- later of the due date and the note's date), VL_PARC truncated.
SELECT 'C141' REG,
       TO_CHAR((SELECT COUNT(*) FROM (/*@include titulos_nota*/) y WHERE y.CHAVE <= x.CHAVE)) NUM_PARC,
       TO_CHAR(CASE WHEN x.ADIANTAMENTO = 1 AND :data_doc > x.VENCIMENTO THEN :data_doc ELSE x.VENCIMENTO END, 'DDMMYYYY') DT_VCTO,
       REPLACE(TO_CHAR(TRUNC(x.VALOR, 2), 'FM9999999999999990.00'), '.', ',') VL_PARC
  FROM (/*@include titulos_nota*/) x
 WHERE x.CHAVE = :CHAVE_TITULO
