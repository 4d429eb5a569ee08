/*PRG# Q_ResumoFundeinfra*/
SELECT r.DATA_VENCIMENTO, r.VALOR, r.ZERO
  FROM (SELECT NVL(i.DATA_VENCIMENTO,
                   KELVO_FIS.PKG_APURACAO_ICMS.CALCULA_VENCIMENTO_FUNDEINFRA(:CODIGO_EMPRESA, :DATA_FINAL)) DATA_VENCIMENTO,
               SUM(i.VALOR) VALOR,
               0 ZERO,
               1 INDICE
          FROM KELVO_FIS.APURACAO_ICMS_ITEM i
         WHERE i.ID_APURACAO_ICMS = :ID_APURACAO_ICMS
           AND i.ORIGEM = 'I'
           AND EXISTS (SELECT 1
                         FROM KELVO_VEN.PARAMETROS p
                        WHERE p.CODIGO_EMPRESA = :CODIGO_EMPRESA
                          AND p.RECOLHIMENTO_FUNDEINFRA = 'A'
                          AND p.GERAR_CONTRIBUICAO_FUNDEINFRA = 1)
           AND EXISTS (SELECT 1
                         FROM KELVO_FIS.V_NOTA_SAIDA_ICMS s
                         JOIN KELVO_VEN.CATEGORIA_AJUSTES_EFD c ON c.SEQUENCIAL_CATEGORIA_PEDIDO = s.CATEGORIA
                                                              AND c.FINALIDADE = 'FI'
                                                              AND c.UF = s.UF_EMPRESA
                        WHERE s.CODIGO_EMPRESA = :CODIGO_EMPRESA
                          AND s.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
                          AND s.SITUACAO_NFE NOT IN ('C', 'G')
                          AND c.ID_HISTORICO_ICMS = i.ID_HISTORICO_ICMS
                          AND NVL(c.CODIGO_AJUSTE, ' ') = NVL(i.CODIGO_AJUSTE, ' '))
         GROUP BY NVL(i.DATA_VENCIMENTO,
                      KELVO_FIS.PKG_APURACAO_ICMS.CALCULA_VENCIMENTO_FUNDEINFRA(:CODIGO_EMPRESA, :DATA_FINAL))
        UNION ALL
        SELECT KELVO_FIS.PKG_APURACAO_ICMS.CALCULA_VENCIMENTO_FUNDEINFRA(:CODIGO_EMPRESA, :DATA_FINAL) DATA_VENCIMENTO,
               NULL VALOR,
               0 ZERO,
               2 INDICE
          FROM DUAL) r
 ORDER BY r.INDICE
 FETCH FIRST 1 ROWS ONLY
