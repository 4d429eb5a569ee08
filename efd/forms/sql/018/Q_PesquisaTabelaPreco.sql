-- The price tables the inventory's unit value may come from: those not cancelled.
SELECT t.NUMERO_TABELA "Número Tabela", t.DESCRICAO "Descrição"
  FROM KELVO_VEN.TABELA_PRECO t
 WHERE t.CANCELADO = 0
