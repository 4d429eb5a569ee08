-- The grid "Créditos do Imposto" of the tab "Apuração do ICMS".
SELECT 1 ORDEM, 'Por Entradas e/ou Aquisições' DISCRIMINACAO, v.VALOR_IMPOSTO_ICMS_CREDITO VALOR FROM KELVO_FIS.V_APURACAO_DIEF v WHERE v.ID_APURACAO_ICMS = :id_apuracao
UNION ALL SELECT 2, 'Estorno de Débitos', v.ESTORNOS_DEBITO_ICMS FROM KELVO_FIS.V_APURACAO_DIEF v WHERE v.ID_APURACAO_ICMS = :id_apuracao
UNION ALL SELECT 3, 'Outros Crédito - Total', v.OUTROS_CREDITO_ICMS FROM KELVO_FIS.V_APURACAO_DIEF v WHERE v.ID_APURACAO_ICMS = :id_apuracao
UNION ALL SELECT 4, '  Crédito Presumido - Total', 0 FROM DUAL
UNION ALL SELECT 5, '    Incentivo Fiscal', 0 FROM DUAL
UNION ALL SELECT 6, '    Outros Créditos Presumidos', 0 FROM DUAL
UNION ALL SELECT 7, '  Crédito do Ativo Imobilizado', 0 FROM DUAL
UNION ALL SELECT 8, '  Crédito Cheque Moradia (Cheque)', 0 FROM DUAL
UNION ALL SELECT 9, 'Crédito Transferido por Cheque Moradia (NF)', 0 FROM DUAL
UNION ALL SELECT 10, '  Crédito Homologado por Antecipação na Saída', 0 FROM DUAL
UNION ALL SELECT 11, '  Crédito pelo Recolhimento do ICMS Antecipado Especial', 0 FROM DUAL
UNION ALL SELECT 12, ' ', 0 FROM DUAL
UNION ALL SELECT 13, '  Saldo Credor Recebido por Transf. entre Estabelecimentos do mesmo Grupo', 0 FROM DUAL
UNION ALL SELECT 14, '  Saldo Credor Recebido por Transferência de outros Estabelecimentos', 0 FROM DUAL
UNION ALL SELECT 15, '  Outros Créditos', v.OUTROS_CREDITO_ICMS_ANEXOIII FROM KELVO_FIS.V_APURACAO_DIEF v WHERE v.ID_APURACAO_ICMS = :id_apuracao
UNION ALL SELECT 16, 'Saldo Credor do Periodo Anterior', v.SALDO_CREDOR_ICMS FROM KELVO_FIS.V_APURACAO_DIEF v WHERE v.ID_APURACAO_ICMS = :id_apuracao
UNION ALL SELECT 17, 'TOTAL', v.TOTAL_CREDITO_IMPOSTO_ICMS FROM KELVO_FIS.V_APURACAO_DIEF v WHERE v.ID_APURACAO_ICMS = :id_apuracao
 ORDER BY 1
