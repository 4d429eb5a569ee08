SELECT cod_ajuste_credito_presumido, cod_ajuste_presumido_apuracao, id_historico_cred_presumido,
       aliquota_credito_presumido, valor_credito_presumido, base_credito_presumido, cod_ajuste_icms_desonerado
  FROM KELVO_NFE.ITEM_NOTA
 WHERE ID_ITEM_NOTA = :ID_ITEM_NOTA
