-- The substitute registrations of register 0015: the states of the period's notes with an ICMS
-- substitution rate (entries only of own issue, by entry date; outputs by issue date), each paired
-- with the note company's own registration when the note's state is the company's, and with every
-- registration the establishment holds as substitute taxpayer in the note's state. One row per
-- state: its lowest registration; the participant columns are the lowest of the state's notes.
SELECT c.UF_ST,
       MIN(c.ID_ST) ID_ST,
       MIN(c.TIPO_DEST) TIPO_DEST,
       MIN(c.ID_ENTIDADE_DEST) ID_ENTIDADE_DEST,
       MIN(c.ORIGEM) ORIGEM
  FROM (SELECT v.UF UF_ST,
               REPLACE(TRIM(emp.INSCRICAO_ESTADUAL), '.', '') ID_ST,
               v.TIPO_PESSOA TIPO_DEST,
               v.ID_ENTIDADE ID_ENTIDADE_DEST,
               n.ORIGEM
          FROM (/*@include notas_substituicao*/) v
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = v.CODIGO_EMPRESA
         WHERE v.UF = emp.UF
        UNION ALL
        SELECT v.UF UF_ST,
               REPLACE(TRIM(s.INSCRICAO_ESTADUAL), '.', '') ID_ST,
               v.TIPO_PESSOA TIPO_DEST,
               v.ID_ENTIDADE ID_ENTIDADE_DEST,
               n.ORIGEM
          FROM (/*@include notas_substituicao*/) v
          JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL
          JOIN KELVO_FIS.SUBSTITUTO_TRIBUTARIO s ON s.UF = v.UF
         WHERE s.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)) c
 WHERE c.ID_ST IS NOT NULL
 GROUP BY c.UF_ST
 ORDER BY c.UF_ST
