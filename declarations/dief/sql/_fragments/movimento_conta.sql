-- The movement of the account cc from :inicio_ano to the day before :fim_ano in the
-- establishments of key 55: its debits less its credits.
NVL((SELECT SUM(NVL(s.TOTAL_DEBITO, 0) - NVL(s.TOTAL_CREDITO, 0))
       FROM KELVO_FIS.SALDO_CONTA s
      WHERE s.CODIGO_CONTA_CONTABIL = cc.CODIGO_CONTA_CONTABIL
        AND s.DATA >= :inicio_ano AND s.DATA < :fim_ano
        AND NVL(s.ID_FILIAL, 0) IN (/*@include estabelecimentos_dief*/)), 0)
