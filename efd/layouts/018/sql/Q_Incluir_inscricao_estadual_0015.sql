-- One substitute registration of a state, as chosen for register 0015. The working table is the
-- session's own, so the insert needs no commit (and commits nothing of the caller's).
INSERT INTO KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015 (UF_DEST, INSCRICAO_ESTADUAL_DEST)
VALUES (:uf_dest, :inscricao_estadual_dest)
