-- The opening balance of the account cc on :inicio_ano in the establishments of key 55.
NVL((SELECT SUM(KELVO_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR(cc.CODIGO_CONTA_CONTABIL, :inicio_ano, k.NUMERO + 1, NULL, NULL, NULL))
       FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 55), 0)
