-- The partial assessments of a principal: every column of the partial's assessment row, its
-- link's principal, the state shown ("<Todos>" when the row has none), the partial's other debits
-- and other credits typed as ICMS entries, the kind of its operations and its credit subtotal.
SELECT /*@include apuracao_colunas*/,
       r.ID_APURACAO_ICMS_PRINCIPAL,
       CASE WHEN TRIM(a.UF) IS NULL THEN ' <Todos>' ELSE TRIM(a.UF) END "Estado",
       NVL(t.VALOR_OUTROS_DEBITOS, 0) VALOR_OUTROS_DEBITOS,
       NVL(t.VALOR_OUTROS_CREDITOS, 0) VALOR_OUTROS_CREDITOS,
       CASE a.TIPO WHEN 'P' THEN 'Operações Próprias' WHEN 'S' THEN 'Substituição Tributária' END DESC_TIPO,
       NVL(a.VALOR_ENTRADA, 0) + NVL(t.VALOR_OUTROS_CREDITOS, 0) + NVL(a.ESTORNO_DEBITO, 0) SUBTOTAL_CREDITO
  FROM KELVO_FIS.APURACAO_ICMS a
  JOIN KELVO_FIS.EMPRESA e ON e.CODIGO_EMPRESA = a.CODIGO_EMPRESA
  JOIN KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS r ON r.ID_APURACAO_ICMS_PARCIAL = a.ID_APURACAO_ICMS
  LEFT JOIN (SELECT i.ID_APURACAO_ICMS,
                    SUM(CASE WHEN h.TIPO = 'D' AND h.ESTORNO = 0 THEN i.VALOR END) VALOR_OUTROS_DEBITOS,
                    SUM(CASE WHEN h.TIPO = 'C' AND h.ESTORNO = 0 THEN i.VALOR END) VALOR_OUTROS_CREDITOS
               FROM KELVO_FIS.APURACAO_ICMS_ITEM i
               JOIN KELVO_FIS.HISTORICO_ICMS h ON h.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
              GROUP BY i.ID_APURACAO_ICMS) t ON t.ID_APURACAO_ICMS = a.ID_APURACAO_ICMS
 WHERE r.ID_APURACAO_ICMS_PRINCIPAL = :id_apuracao_icms_principal
 ORDER BY a.CODIGO_EMPRESA, a.ANO, a.MES, a.DATA_INICIAL
