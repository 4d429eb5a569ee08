-- Register C101, the interstate rate differential of a sale to a non-contributor in another state
-- (and of the return of such a sale), summed over the note's lines that are not of a cancelled or
-- denied note, have a destination ICMS and an internal destination rate above 0 and a participant
-- of another state than the company: the poverty fund, the destination's and the sender's ICMS;
-- an entry swaps the destination and the sender. One row per note, amounts truncated.
SELECT 'C101' REG,
       REPLACE(TO_CHAR(TRUNC(SUM(d.FCP), 2), 'FM9999999999999990.00'), '.', ',') VL_FCP_UF_DEST,
       REPLACE(TO_CHAR(TRUNC(SUM(d.DESTINO), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS_UF_DEST,
       REPLACE(TO_CHAR(TRUNC(SUM(d.REMETENTE), 2), 'FM9999999999999990.00'), '.', ',') VL_ICMS_UF_REM
  FROM (SELECT vs.ID_NOTA_FISCAL, vs.VLR_COMBATE_POBREZA_TOT FCP, vs.VLR_ICMS_INTER_UF_DESTINO_TOT DESTINO,
               vs.VR_ICMS_INTER_UF_REM_TOT REMETENTE
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS vs
         WHERE vs.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND vs.VLR_ICMS_INTER_UF_DESTINO_TOT > 0
           AND vs.ALIQ_ICMS_INTERNA_UF_DESTINO > 0
           AND vs.UF <> vs.UF_EMPRESA
           AND NVL(vs.SITUACAO_NFE, 'A') NOT IN ('C', 'G')
        UNION ALL
        SELECT ve.ID_NOTA_FISCAL, ve.VALOR_COMBATE_POBREZA_TOTAL, ve.VALOR_ICMS_INTER_REM_TOTAL,
               ve.VALOR_ICMS_INTER_DESTINO_TOTAL
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
         WHERE ve.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND ve.VALOR_ICMS_INTER_DESTINO_TOTAL > 0
           AND ve.ALIQUOTA_ICMS_DIFERENCIAL > 0
           AND ve.UF <> ve.UF_EMPRESA
           AND NVL(ve.SITUACAO_NFE, 'A') NOT IN ('C', 'G')) d
 GROUP BY d.ID_NOTA_FISCAL
