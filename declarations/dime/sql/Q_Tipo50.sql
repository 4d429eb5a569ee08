-- Record 50 (quadro 50): the exits issued in the month per state of destination (the state of the
-- rural property the note names, else of the property of the point-of-sale sale it belongs to,
-- else the participant's), in the order of the states. Natural persons, foreigners and exempt
-- registrations are no contributors.
SELECT x.UF,
       SUM(CASE WHEN x.NAO_CONTRIBUINTE = 1 THEN x.VALOR_CONTABIL ELSE 0 END) VALOR_CONTABIL_NAO_CONTRIBUINTE,
       SUM(CASE WHEN x.NAO_CONTRIBUINTE = 1 THEN 0 ELSE x.VALOR_CONTABIL END) VALOR_CONTABIL_CONTRIBUINTE,
       SUM(CASE WHEN x.NAO_CONTRIBUINTE = 1 THEN x.BASE_CALCULO ELSE 0 END) BASE_CALCULO_NAO_CONTRIBUINTE,
       SUM(CASE WHEN x.NAO_CONTRIBUINTE = 1 THEN 0 ELSE x.BASE_CALCULO END) BASE_CALCULO_CONTRIBUINTE,
       SUM(x.OUTRAS) OUTRAS,
       SUM(x.ICMS_ST) ICMS_ST
  FROM (SELECT COALESCE(cr.UF, (SELECT MIN(pr.UF) FROM KELVO_FIN.VENDA_PDV_NOTA pn
                                  JOIN KELVO_FIN.VENDA_PDV vp ON vp.ID_VENDA_PDV = pn.ID_VENDA_PDV
                                  JOIN KELVO_COOP.PROPRIEDADE_RURAL pr ON pr.ID_PROPRIEDADE_RURAL = vp.ID_PROPRIEDADE_RURAL
                                 WHERE pn.SEQUENCIAL_NOTA_SAIDA = ns.SEQUENCIAL_NOTA_SAIDA), v.UF) UF,
               CASE WHEN v.TIPO_ENTIDADE IN ('F', 'E') OR SUBSTR(v.RG_INSCRICAO, 1, 1) = 'I' THEN 1 ELSE 0 END NAO_CONTRIBUINTE,
               NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               NVL(v.BASE_CALCULO_ICMS, 0) BASE_CALCULO,
               NVL(v.VALOR_ICMS_ISENTAS, 0) + NVL(v.VALOR_ICMS_OUTRAS, 0) OUTRAS,
               NVL(v.VALOR_ICMS_ST, 0) ICMS_ST
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.ID_NOTA_FISCAL = v.ID_NOTA_FISCAL
          LEFT JOIN KELVO_COOP.PROPRIEDADE_RURAL cr ON cr.ID_PROPRIEDADE_RURAL = v.ID_PROPRIEDADE_RURAL
         WHERE /*@include saidas_do_mes*/
           AND NVL(v.SITUACAO_NFE, ' ') NOT IN ('C', 'G')
           AND NVL(v.ISENTA_VALOR_CONTABIL, 0) <> 1) x
 GROUP BY x.UF
 ORDER BY x.UF
