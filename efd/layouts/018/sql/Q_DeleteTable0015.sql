-- Empties the substitute registrations of the previous run before the 0015 preparation.
DELETE FROM KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015
