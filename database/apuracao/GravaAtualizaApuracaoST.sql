BEGIN
  UPDATE kelvo_fis.apuracao_icms_st
     SET total_debito = :p_total_debito,
         outro_debito = :p_outro_debito,
         total_credito = :p_total_credito,
         outro_credito = :p_outro_credito,
         estorno_credito = :p_estorno_credito,
         estorno_debito = :p_estorno_debito,
         saldo_devedor = :p_saldo_devedor,
         imposto_recolher = :p_imposto_recolher,
         saldo_credor_transportar = :p_saldo_credor_transportar,
         deducao = :p_valor_deducao
   WHERE id_apuracao_icms_st = :p_id_Apuracao_Icms_St;
END;
