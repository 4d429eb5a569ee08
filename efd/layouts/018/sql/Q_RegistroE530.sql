-- Register E530, the credit adjustments of the IPI assessment and of its partial assessments
-- (fragment apuracoes_ipi): their items under a credit history that is no reversal, ordered by
-- item. IND_AJ '1'; VL_AJ the value truncated; COD_AJ the item's code, blank when none; IND_DOC
-- '9'; NUM_DOC blank; DESCR_AJ the observation without carriage returns, line feeds, tabs and
-- accents, trimmed, cut to 250.
SELECT 'E530' REG,
       '1' IND_AJ,
       REPLACE(TO_CHAR(TRUNC(NVL(i.VALOR, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_AJ,
       TRIM(i.CODIGO_AJUSTE) COD_AJ,
       '9' IND_DOC,
       NULL NUM_DOC,
       SUBSTR(TRIM(KELVO.TIRA_ACENTO(REPLACE(REPLACE(REPLACE(i.OBSERVACAO, CHR(13), ''), CHR(10), ''), CHR(9), ''))), 1, 250) DESCR_AJ
  FROM KELVO_FIS.APURACAO_IPI_ITEM i
  JOIN KELVO_FIS.HISTORICO_IPI h ON h.ID_HISTORICO_IPI = i.ID_HISTORICO_IPI
 WHERE i.ID_APURACAO_IPI IN (/*@include apuracoes_ipi*/)
   AND h.TIPO = 'C'
   AND NVL(h.ESTORNO, 0) = 0
 ORDER BY i.ID_APURACAO_IPI_ITEM
