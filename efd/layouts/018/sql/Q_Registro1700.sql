-- Register 1700, the documents issued in contingency: the C100 notes of the company and its twins
-- of emission form 2 or 5 (COD_DISP '02' and '01'), entries dated by the later of their entry and
-- issue dates, exits by their issue date, in the period; one line per run of numbers
-- (KELVO_NFE.SEQUENCIA_CONTINGENCIA: the note's run through the following contingency notes and
-- voided ranges of its series), series and authorisation: its lowest number and the run's end,
-- the authorisation of the contingency parameter ('0' without one). Ordered by series and number.
SELECT '1700' REG, c.COD_DISP, '55' COD_MOD, c.SER, ' ' SUB, MIN(c.NUMERO) NUM_DOC_INI, c.NUM_DOC_FIN, c.NUM_AUT
  FROM (SELECT CASE WHEN n.FORMA_EMISSAO = 2 THEN '02' ELSE '01' END COD_DISP,
               TRIM(n.SERIE) SER,
               n.NUMERO_DOCUMENTO NUMERO,
               KELVO_NFE.SEQUENCIA_CONTINGENCIA(n.NUMERO_DOCUMENTO, :data_inicial, :data_final, n.CODIGO_EMPRESA,
                                                n.SERIE, n.ID_PARAMETRO_CONTINGENCIA) NUM_DOC_FIN,
               NVL(TRIM(p.NUMERO_AUTORIZACAO), '0') NUM_AUT
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD m ON m.CODIGO = n.MODELO
          LEFT JOIN KELVO_VEN.PARAMETROS_NFE_CONTINGENCIA p ON p.ID_PARAMETRO_CONTINGENCIA = n.ID_PARAMETRO_CONTINGENCIA
         WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND m.REGISTRO_EFD = 'C100'
           AND n.FORMA_EMISSAO IN (2, 5)
           AND NVL(n.SITUACAO, 'A') NOT IN ('D', 'P', 'I')
           AND CASE WHEN n.TIPO_DOCUMENTO = 0 THEN GREATEST(NVL(n.DATA_SAIDA_ENTRADA, n.DATA_EMISSAO), n.DATA_EMISSAO)
                    ELSE n.DATA_EMISSAO END BETWEEN :data_inicial AND :data_final) c
 GROUP BY c.COD_DISP, c.SER, c.NUM_DOC_FIN, c.NUM_AUT
 ORDER BY c.SER, MIN(c.NUMERO)
