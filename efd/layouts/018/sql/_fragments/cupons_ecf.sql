-- The period's coupons of fiscal printers (outputs carried in C400) of the company and its twins,
-- one row per note with the equipment it belongs to: its own (KELVO_MAT.NOTA_SAIDA.SEQUENCIAL_PDV)
-- or, for a note without one, the equipment whose series is the note's and which closed a Z
-- reduction of a group company that day. A note of neither kind has no equipment (SEQUENCIAL_PDV
-- null): no C400 line takes it, and the start-of-run check lists it.
SELECT n.ID_NOTA_FISCAL,
       s.SEQUENCIAL_NOTA_SAIDA,
       n.SERIE,
       NVL(s.SEQUENCIAL_PDV, (SELECT MIN(p.SEQUENCIAL_PDV)
                                FROM KELVO_FIN.PDV p
                                JOIN KELVO_FIS.REDUCAO_Z z ON z.SEQUENCIAL_PDV = p.SEQUENCIAL_PDV
                               WHERE TRIM(p.SERIE_NOTA) = TRIM(n.SERIE)
                                 AND z.DATA = n.DATA_EMISSAO
                                 AND z.CODIGO_EMPRESA IN (/*@include grupo_empresa*/))) SEQUENCIAL_PDV
  FROM KELVO_NFE.NOTA_FISCAL n
  JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND n.TIPO_DOCUMENTO = 1
   AND n.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND n.MODELO IN (SELECT m.CODIGO FROM KELVO_FIS.MODELO_DOCUMENTO_EFD m WHERE m.REGISTRO_EFD = 'C400')
