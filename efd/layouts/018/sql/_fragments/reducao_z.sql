-- The coupons of the Z reduction :id_reducao_z, one row per note: the outputs carried in C400 of
-- the company and its twins issued on the reduction's day by its equipment, linked to it directly
-- (KELVO_MAT.NOTA_SAIDA.SEQUENCIAL_PDV) or, for a note without a link, through the equipment's
-- series. Of the equipment's reductions of that day a coupon belongs to the one with the lowest
-- COO above its number, else to the one with the highest COO, so that each coupon of the day is
-- under exactly one reduction (one or two reductions a day give what the earlier rule gave; with
-- three, that rule put the numbers below the first COO under the second too). The bounds are read
-- once per reduction from the equipment's reductions of the day (index IX_REDUCAO_Z_PDV).
SELECT n.ID_NOTA_FISCAL
  FROM (SELECT z.SEQUENCIAL_PDV,
               z.DATA,
               p.SERIE_NOTA,
               (SELECT MAX(o.NUMERO_COO)
                  FROM KELVO_FIS.REDUCAO_Z o
                 WHERE o.SEQUENCIAL_PDV = z.SEQUENCIAL_PDV
                   AND o.DATA = z.DATA
                   AND o.NUMERO_COO < z.NUMERO_COO) COO_DESDE,
               CASE WHEN EXISTS (SELECT 1
                                   FROM KELVO_FIS.REDUCAO_Z o
                                  WHERE o.SEQUENCIAL_PDV = z.SEQUENCIAL_PDV
                                    AND o.DATA = z.DATA
                                    AND o.NUMERO_COO > z.NUMERO_COO)
                    THEN z.NUMERO_COO END COO_ATE
          FROM KELVO_FIS.REDUCAO_Z z
          JOIN KELVO_FIN.PDV p ON p.SEQUENCIAL_PDV = z.SEQUENCIAL_PDV
         WHERE z.ID_REDUCAO_Z = :id_reducao_z) r
  JOIN KELVO_NFE.NOTA_FISCAL n ON n.DATA_EMISSAO = r.DATA
  JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
 WHERE n.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND n.TIPO_DOCUMENTO = 1
   AND n.MODELO IN (SELECT m.CODIGO FROM KELVO_FIS.MODELO_DOCUMENTO_EFD m WHERE m.REGISTRO_EFD = 'C400')
   AND (s.SEQUENCIAL_PDV = r.SEQUENCIAL_PDV
        OR (s.SEQUENCIAL_PDV IS NULL AND TRIM(n.SERIE) = TRIM(r.SERIE_NOTA)))
   AND (r.COO_DESDE IS NULL OR n.NUMERO_DOCUMENTO >= r.COO_DESDE)
   AND (r.COO_ATE IS NULL OR n.NUMERO_DOCUMENTO < r.COO_ATE)
