-- Per DIEF stock code: its description and the opening and closing balances of the previous
-- year of the asset accounts ("01", "A") mapped to it, summed over every company of the group.
SELECT d.CODIGO_ESTOQUE_DIEF CODIGO, d.ESTOQUE DESCRICAO,
       NVL((SELECT SUM(/*@include saldo_inicial_conta*/)
              FROM KELVO_FIS.ESTOQUE_CONTAS_DIEF ec
              JOIN KELVO_FIS.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = ec.CODIGO_CONTA_CONTABIL
             WHERE ec.ID_PARAMETROS_ESTOQUE_DIEF = d.ID_PARAMETROS_ESTOQUE_DIEF
               AND cc.GRUPO_CONTAS = '01' AND cc.TIPO_CLASSIFICACAO = 'A'
               AND /*@include contas_do_grupo*/), 0) SALDO_INICIAL,
       NVL((SELECT SUM(/*@include saldo_inicial_conta*/ + /*@include movimento_conta*/)
              FROM KELVO_FIS.ESTOQUE_CONTAS_DIEF ec
              JOIN KELVO_FIS.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = ec.CODIGO_CONTA_CONTABIL
             WHERE ec.ID_PARAMETROS_ESTOQUE_DIEF = d.ID_PARAMETROS_ESTOQUE_DIEF
               AND cc.GRUPO_CONTAS = '01' AND cc.TIPO_CLASSIFICACAO = 'A'
               AND /*@include contas_do_grupo*/), 0) SALDO_FINAL
  FROM KELVO_FIS.V_ESTOQUE_DIEF d
