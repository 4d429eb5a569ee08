-- The export chain of an exit line v: its note, the order it delivered, the order's container,
-- the container's export invoice and the invoice's sales order.
  JOIN KELVO_VEN.PEDIDO ped ON ped.SEQUENCIAL_NOTA_SAIDA = v.SEQUENCIAL_NOTA
  JOIN KELVO_VEN.CONTAINER ct ON ct.SEQUENCIAL_PEDIDO = ped.SEQUENCIAL_PEDIDO
  JOIN KELVO_VEN.INVOICE inv ON inv.ID_INVOICE = ct.ID_INVOICE
