-- Empties the participants of the previous run before the participant pre-passes.
DELETE FROM KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0150
