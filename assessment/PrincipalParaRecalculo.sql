-- The principal whose partial was deleted: its company, period and last run, and the due date of
-- its own FUNDEINFRA entries (the copies of its partials' left out), kept when they are written
-- again.
SELECT a.CODIGO_EMPRESA, a.DATA_INICIAL, a.DATA_FINAL, a.DATA_APURACAO,
       (SELECT MAX(i.DATA_VENCIMENTO)
          FROM KELVO_FIS.APURACAO_ICMS_ITEM i
         WHERE i.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS
           AND i.ORIGEM = 'I'
           AND i.ID_APURACAO_ICMS_ITEM_PARCIAL IS NULL) VENCIMENTO_FUNDEINFRA
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.ID_APURACAO_ICMS = :ID_APURACAO_ICMS
