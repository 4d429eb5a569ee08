-- Register D101, the rate differential of a valid interstate transport document of model 07 or
-- 57 (:ID_NOTA_FISCAL) to a participant of another state than the company's, when its lines carry
-- a destination total above 0 at an internal destination rate above 0: the destination's poverty
-- fund and the destination's and the sender's ICMS summed over the lines, truncated. For an entry
-- the two states change places (its destination total is the sender's of the issuer).
SELECT 'D101' REG,
       REPLACE(TO_CHAR(TRUNC(s.FCP, 2), 'FM9999999999999990.00'), '.', ',') VL_FCP_UF_DEST,
       REPLACE(TO_CHAR(TRUNC(s.DESTINO, 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS_UF_DEST,
       REPLACE(TO_CHAR(TRUNC(s.REMETENTE, 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS_UF_REM
  FROM (SELECT SUM(x.FCP) FCP, SUM(x.DESTINO) DESTINO, SUM(x.REMETENTE) REMETENTE, SUM(x.TESTE) TESTE, MAX(x.ALIQUOTA) ALIQUOTA
  FROM (SELECT NVL(vs.VLR_COMBATE_POBREZA_TOT, 0) FCP, NVL(vs.VLR_ICMS_INTER_UF_DESTINO_TOT, 0) DESTINO,
               NVL(vs.VR_ICMS_INTER_UF_REM_TOT, 0) REMETENTE, NVL(vs.VLR_ICMS_INTER_UF_DESTINO_TOT, 0) TESTE,
               NVL(vs.ALIQ_ICMS_INTERNA_UF_DESTINO, 0) ALIQUOTA
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND TRIM(vs.MODELO) IN ('07', '57')
           AND NVL(vs.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
           AND NVL(vs.UF, ' ') <> NVL(vs.UF_EMPRESA, ' ')
        UNION ALL
        SELECT NVL(ve.VALOR_COMBATE_POBREZA_TOTAL, 0), NVL(ve.VALOR_ICMS_INTER_REM_TOTAL, 0),
               NVL(ve.VALOR_ICMS_INTER_DESTINO_TOTAL, 0), NVL(ve.VALOR_ICMS_INTER_DESTINO_TOTAL, 0),
               NVL(ve.ALIQUOTA_ICMS_DIFERENCIAL, 0)
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND TRIM(ve.MODELO) IN ('07', '57')
           AND NVL(ve.COD_SIT, '00') NOT IN ('02', '03', '04', '05')
           AND NVL(ve.UF, ' ') <> NVL(ve.UF_EMPRESA, ' ')) x) s
 WHERE s.TESTE > 0
   AND s.ALIQUOTA > 0
