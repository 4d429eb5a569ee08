-- Per DIEF expense code, in code order: its description and the balance at the end of the
-- previous year of the result accounts ("04", expense or cost) mapped to it, summed over every
-- company of the group; 0 for a code without accounts.
SELECT d.CODIGO_DESPESA_DIEF CODIGO, d.DESPESA DESCRICAO,
       NVL((SELECT SUM(/*@include saldo_inicial_conta*/ + /*@include movimento_conta*/)
              FROM KELVO_FIS.DESPESAS_CONTAS_DIEF dc
              JOIN KELVO_FIS.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = dc.CODIGO_CONTA_CONTABIL
             WHERE dc.ID_PARAMETROS_DESPESAS_DIEF = d.ID_PARAMETROS_DESPESAS_DIEF
               AND cc.GRUPO_CONTAS = '04' AND cc.TIPO_CLASSIFICACAO IN ('D', 'C')
               AND /*@include contas_do_grupo*/), 0) SALDO_FINAL
  FROM KELVO_FIS.V_DESPESAS_DIEF d
