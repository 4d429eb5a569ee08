-- Register G125, the movements of the fixed assets in the ICMS credit control (fragment
-- movimentos_ciap), ordered by asset code and instalment number (then by kind and asset, so that
-- equal codes keep one order): COD_IND_BEM the code cut to 15, DT_MOV "DDMMYYYY", the ICMS of the
-- own operation (ST, freight and rate differential 0) and the instalment with two decimals and a
-- decimal comma, NUM_PARC the instalment number in three digits. ID_BEM for G130 and G140;
-- SALDO_IN_ICMS the ICMS of every 'SI' and 'CI' row and SOM_PARC the sum of the instalments, both
-- over the whole result, for the G110 line.
SELECT 'G125' REG,
       SUBSTR(m.CODIGO_BEM, 1, 15) COD_IND_BEM,
       TO_CHAR(m.DATA_MOV, 'DDMMYYYY') DT_MOV,
       m.TIPO_MOV,
       REPLACE(TO_CHAR(ROUND(m.ICMS_OP, 2), 'FM9999999999999990.00'), '.', ',') VL_IMOB_ICMS_OP,
       '0,00' VL_IMOB_ICMS_ST,
       '0,00' VL_IMOB_ICMS_FRT,
       '0,00' VL_IMOB_ICMS_DIF,
       LPAD(TO_CHAR(NVL(m.NUMERO_PARCELA, 0)), 3, '0') NUM_PARC,
       REPLACE(TO_CHAR(ROUND(m.PARCELA, 2), 'FM9999999999999990.00'), '.', ',') VL_PARC_PASS,
       m.ID_BEM,
       REPLACE(TO_CHAR(ROUND(SUM(CASE WHEN m.TIPO_MOV IN ('SI', 'CI') THEN m.ICMS_OP ELSE 0 END) OVER (), 2),
                       'FM9999999999999990.00'), '.', ',') SALDO_IN_ICMS,
       REPLACE(TO_CHAR(ROUND(SUM(m.PARCELA) OVER (), 2), 'FM9999999999999990.00'), '.', ',') SOM_PARC
  FROM (/*@include movimentos_ciap*/) m
 ORDER BY SUBSTR(m.CODIGO_BEM, 1, 15), m.NUMERO_PARCELA, m.TIPO_MOV, m.ID_BEM
