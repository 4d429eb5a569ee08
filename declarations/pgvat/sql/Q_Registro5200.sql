-- Register 5200, one line per entry note of the company group whose entry date lies in the
-- period, carried in C100, D100, C500 or D500 and not cancelled, by entry date and number. Dates
-- and amounts are typed (the writer writes them); a null date or amount is written as one blank:
-- for the statuses "03" to "05" the issue date and the participant are one blank, and for those
-- and "08" the entry date and the three amounts too. The entry date is the issue date for a note
-- of own issue (TIPO_DOCUMENTO 1), else the later of entry and issue. The series without blanks
-- and the number as stored (the writer fills the series to 3 and refuses longer ones). The access
-- key only for the document types 31 and 32, and only from the period of 01/04/2012 on or for a
-- note of own issue (EMITENTE 0).
SELECT '5200' REG,
       '0' IND_OPER,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05') THEN n.DATA_EMISSAO END DATA_EMISSAO,
       n.CODIGO_CHAVE,
       n.SERIE,
       n.DOCUMENTO,
       CASE WHEN n.COD_SIT IN ('03', '04', '05') THEN ' ' ELSE n.COD_PART END COD_PART,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08')
            THEN CASE WHEN n.TIPO_DOCUMENTO = 1 THEN n.DATA_EMISSAO
                      ELSE GREATEST(n.DATA_SAIDA_ENTRADA, n.DATA_EMISSAO) END END DATA_ENTRADA,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN n.VALOR_TOTAL END VALOR_TOTAL,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN n.BASE_CALCULO_ICMS END BASE_CALCULO_ICMS,
       CASE WHEN n.COD_SIT NOT IN ('03', '04', '05', '08') THEN n.VALOR_ICMS END VALOR_ICMS,
       CASE WHEN n.CODIGO_CHAVE IN ('31', '32') AND (:data_inicial >= TO_DATE('01/04/2012', 'DD/MM/YYYY') OR n.EMITENTE = 0)
            THEN n.CHAVE_ACESSO END CHAVE_ACESSO,
       n.ID_NOTA_FISCAL,
       n.COD_SIT
  FROM (SELECT /*@include nota_pgvat*/
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
         WHERE v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND v.REGISTRO_EFD IN ('C100', 'D100', 'C500', 'D500')
           AND NVL(v.COD_SIT, '00') <> '02'
         GROUP BY v.ID_NOTA_FISCAL) n
 ORDER BY n.DATA_SAIDA_ENTRADA, LPAD(n.DOCUMENTO, 20, '0'), n.ID_NOTA_FISCAL
