-- Register 0015, the substitute registrations by state: the distinct pairs the preparation chose,
-- ordered by state and registration.
SELECT DISTINCT '0015' REG,
       t.UF_DEST UF_ST,
       t.INSCRICAO_ESTADUAL_DEST IE_ST
  FROM KELVO_NFE.TEMP_INSCRICAO_ESTADUAL_0015 t
 ORDER BY UF_ST, IE_ST
