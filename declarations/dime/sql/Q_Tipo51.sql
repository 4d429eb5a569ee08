-- Record 51 (quadro 51): the value added, from the tax lines of the key-1 companies' entry notes
-- booked in the month (the note neither cancelled nor refused, its category in the fiscal books
-- and in the accounting value, its state, the city state of its rural property or else the
-- note's, one of KELVO_MAT.ESTADO), a line counting when it carries a base or a tax or its note
-- has no total, and identical lines of one note once: 010 the ISSQN-type base taxed, 030 the IPI
-- taxed credited, 040 the ICMS credited of taxation 5; 980 and 990 are the sums of 010 to 050 and
-- of 060 to 090.
SELECT x.V010, 0 V020, x.V030, x.V040, 0 V050, x.V010 + x.V030 + x.V040 V980,
       0 V060, 0 V070, 0 V080, 0 V090, 0 V990
  FROM (SELECT NVL(SUM(CASE WHEN t.CODIGO_TIPO_IMPOSTO = 11 AND t.CODIGO_TIPO_TRIBUTACAO = 1 THEN NVL(t.BASE_CALCULO, 0) ELSE 0 END), 0) V010,
               NVL(SUM(CASE WHEN t.CODIGO_TIPO_IMPOSTO = 2 AND t.CODIGO_TIPO_TRIBUTACAO = 1 THEN NVL(t.IMPOSTO_CREDITADO, 0) ELSE 0 END), 0) V030,
               NVL(SUM(CASE WHEN t.CODIGO_TIPO_IMPOSTO = 1 AND t.CODIGO_TIPO_TRIBUTACAO = 5 THEN NVL(t.IMPOSTO_CREDITADO, 0) ELSE 0 END), 0) V040
          FROM (SELECT DISTINCT te.SEQUENCIAL_NOTA_ENTRADA, te.CODIGO_TIPO_IMPOSTO, te.CODIGO_TIPO_TRIBUTACAO,
                       te.CODIGO_NATUREZA_OPERACAO, te.BASE_CALCULO, te.IMPOSTO_CREDITADO, te.ALIQUOTA, te.ALIQUOTA_ICMS_CORRESP
                  FROM KELVO_MAT.TRIBUTACAO_ENTRADA te
                  JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = te.SEQUENCIAL_NOTA_ENTRADA
                  JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = ne.ID_NOTA_FISCAL
                  JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA ct ON ct.SEQUENCIAL_CATEGORIA_ENTRADA = ne.SEQUENCIAL_CATEGORIA_ENTRADA
                  LEFT JOIN KELVO_PEC.PROPRIEDADE_RURAL pr ON pr.ID_PROPRIEDADE_RURAL = n.ID_PROPRIEDADE_RURAL
                  LEFT JOIN KELVO_FIN.CEP pc ON pc.CEP = pr.CEP
                  LEFT JOIN KELVO_FIN.CIDADE pd ON pd.ID_CIDADE = pc.CODIGO_CIDADE
                  JOIN KELVO_MAT.ESTADO u ON u.UF = NVL(pd.UF, ne.UF)
                 WHERE ne.CODIGO_EMPRESA IN (/*@include empresas_chave1*/)
                   AND NVL(ne.SITUACAO, ' ') NOT IN ('C', 'R')
                   AND ne.DATA_LIVRO >= :inicio AND ne.DATA_LIVRO < :proximo
                   AND ct.LIVRO_FISCAL = 1
                   AND NVL(ct.ISENTA_VALOR_CONTABIL, 0) <> 1
                   AND (NVL(te.BASE_CALCULO, 0) + NVL(te.IMPOSTO_CREDITADO, 0) <> 0 OR NVL(n.VALOR_TOTAL, 0) = 0)) t) x
