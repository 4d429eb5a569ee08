-- What a partial leaves outside its own rows: the bill generated for it with its cost lines, the
-- copies of its entries in its principal (with their documents, reimbursements and additional
-- information) and its link. Its own rows go through the assessment's delete block.
BEGIN
  DELETE FROM KELVO_FIN.CUSTO_TITULO_PAGAR
   WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT SEQUENCIAL_TITULO_PAGAR FROM KELVO_FIN.TITULO_PAGAR
                                      WHERE ID_APURACAO_ICMS = :P_ID_APURACAO_PARCIAL);
  DELETE FROM KELVO_FIN.TITULO_PAGAR WHERE ID_APURACAO_ICMS = :P_ID_APURACAO_PARCIAL;
  DELETE FROM KELVO_FIS.HISTORICO_ICMS_DOC_ITENS
   WHERE ID_HISTORICO_ICMS_DOC IN (SELECT d.ID_HISTORICO_ICMS_DOC FROM KELVO_FIS.HISTORICO_ICMS_DOC d
                                    WHERE d.ID_APURACAO_ICMS_ITEM IN (/*@include copias_parcial*/));
  DELETE FROM KELVO_FIS.HISTORICO_ICMS_DOC
   WHERE ID_APURACAO_ICMS_ITEM IN (/*@include copias_parcial*/);
  DELETE FROM KELVO_FIS.HISTORICO_ICMS_INF_ADICIONAIS
   WHERE ID_APURACAO_ICMS_ITEM IN (/*@include copias_parcial*/);
  DELETE FROM KELVO_FIS.RESSARCIMENTO
   WHERE ID_APURACAO_ICMS_ITEM IN (/*@include copias_parcial*/);
  DELETE FROM KELVO_FIS.APURACAO_ICMS_ITEM
   WHERE ID_APURACAO_ICMS_ITEM IN (/*@include copias_parcial*/);
  DELETE FROM KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS WHERE ID_APURACAO_ICMS_PARCIAL = :P_ID_APURACAO_PARCIAL;
END;
