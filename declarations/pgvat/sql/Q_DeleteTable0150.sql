-- Empties the participants of the connection's previous run.
DELETE FROM KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150
