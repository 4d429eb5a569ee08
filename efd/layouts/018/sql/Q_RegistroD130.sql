-- Register D130, the freight of a valid output of model 08 or 8B (:ID_NOTA_FISCAL): one line per
-- distinct freight record content (KELVO_PEC.FRETE_CTRC of the note). COD_PART_CONSG and
-- COD_PART_RED blank; IND_FRT_RED 1 when the payer (QUEMPAGA) is 0, else 2; the collection and
-- delivery cities as seven-digit IBGE codes; the plate trimmed and cut to 7; VL_LIQ_FRT and
-- VL_FRT the freight total, the SEC/CAT, expenses, toll and other values, all truncated; UF_ID
-- the plate state.
SELECT DISTINCT 'D130' REG,
       NULL COD_PART_CONSG,
       NULL COD_PART_RED,
       CASE WHEN TRIM(f.QUEMPAGA) = '0' THEN '1' ELSE '2' END IND_FRT_RED,
       LPAD(TO_CHAR(f.IBGE_COLETA), 7, '0') COD_MUN_ORIG,
       LPAD(TO_CHAR(f.IBGE_ENTREGA), 7, '0') COD_MUN_DEST,
       SUBSTR(TRIM(f.PLACA), 1, 7) VEIC_ID,
       REPLACE(TO_CHAR(TRUNC(NVL(f.VALOR_TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_LIQ_FRT,
       REPLACE(TO_CHAR(TRUNC(NVL(f.VALOR_SEC_CAT, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_SEC_CAT,
       REPLACE(TO_CHAR(TRUNC(NVL(f.VALOR_DESPESAS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_DESP,
       REPLACE(TO_CHAR(TRUNC(NVL(f.VALOR_PEDAGIO, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_PEDG,
       REPLACE(TO_CHAR(TRUNC(NVL(f.VALOR_OUTROS, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_OUT,
       REPLACE(TO_CHAR(TRUNC(NVL(f.VALOR_TOTAL, 0), 2), 'FM9999999999999990.00'), '.', ',') VL_FRT,
       TRIM(f.UF_PLACA) UF_ID
  FROM (/*@include fretes_nota*/) f
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
 WHERE TRIM(n.MODELO) IN ('08', '8B')
 ORDER BY COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, VL_FRT, IND_FRT_RED
