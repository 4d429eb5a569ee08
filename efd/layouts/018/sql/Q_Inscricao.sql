-- The inconsistencies of the run and of the period, for the report shown after the file: one row
-- per case with its section's title, the section's four column headings, the code, name, detail
-- and state of the case, and how many times it was found (CONTADOR: identical rows merged). The
-- sections, in this order (SECAO):
--   1 "Inconsistências Inscrição Estadual": the entities of key 7, whose registration failed the
--     check of 0015 or 0150 (an entity both found is one row counted twice);
--   2 "Inconsistências NCM": the materials of key 8, and the lines of the period's entry notes of
--     the company and its twins whose category lists its items in 0200, whose NCM is empty and
--     whose description is in key 9;
--   3 the outputs of key 12, ECF notes whose series is the series of no equipment;
--   4 the entry notes of key 16, rate differentials whose category has no adjustment code;
--   5 the period's card coupons of the company and its twins (to the end of its last day),
--     authorised or, outside NFC-e issue type 1, keyed in contingency, whose sale category names
--     an intermediary CNPJ that is the CPF or CNPJ of no entity;
--   6 and 7 the agencies of the period's credits of bills received ('R') in the accounts of the
--     companies of the group that write 1601, whose bank history counts for the company: with a
--     CNPJ that fails the check (6, its CNPJ as detail) or without one (7).
-- Ordered by section, then code (a row without one last, as Oracle orders nulls), name and detail:
-- a section is one group of the report, whatever headings it shares with another.
SELECT r.TITULO, r.TITULO_CODIGO, r.TITULO_NOME, r.TITULO_DETALHE, r.TITULO_UF,
       r.CODIGO, r.NOME, r.DETALHE, r.UF, COUNT(*) CONTADOR, r.SECAO
  FROM (SELECT 1 SECAO, 'Inconsistências Inscrição Estadual' TITULO,
               'Código' TITULO_CODIGO, 'Nome' TITULO_NOME, 'Inscrição' TITULO_DETALHE, 'UF' TITULO_UF,
               TO_CHAR(NVL(e.CODIGO_ENTIDADE, e.ID_ENTIDADE)) CODIGO, e.NOME, e.RG_INSCRICAO DETALHE, e.UF
          FROM KELVO.CLAUSULA_IN k
          JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = k.NUMERO
         WHERE k.CHAVE = 7
        UNION ALL
        SELECT 2, 'Inconsistências NCM', 'Código', 'Nome', ' ', ' ',
               TO_CHAR(m.CODIGO_MATERIAL), m.NOME, NULL, NULL
          FROM KELVO.CLAUSULA_IN k
          JOIN KELVO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = k.NUMERO
         WHERE k.CHAVE = 8
        UNION ALL
        SELECT 2, 'Inconsistências NCM', 'Código', 'Nome', ' ', ' ',
               TO_CHAR(il.CODIGO_MATERIAL), il.DESCRICAO, NULL, NULL
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS ve
          JOIN KELVO_NFE.ITEM_NOTA il ON il.ID_ITEM_NOTA = ve.ID_ITEM_NOTA
          JOIN KELVO_MAT.CATEGORIA_NOTA_ENTRADA c ON c.SEQUENCIAL_CATEGORIA_ENTRADA = ve.CATEGORIA
         WHERE ve.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND ve.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
           AND c.EFD_REGISTRO0200 = 1
           AND TRIM(il.NCM) IS NULL
           AND SUBSTR(REPLACE(REPLACE(REPLACE(KELVO.TIRA_ACENTO(TRIM(il.DESCRICAO)), CHR(13), ''), CHR(10), ''), CHR(9), ''), 1, 250)
               IN (SELECT k.CARACTER FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 9)
        UNION ALL
        SELECT 3, 'Notas de Saída do Tipo ECF com Série não Parametrizada no Cadastro de Equipamento ECF',
               'Número Nota Saída', 'Serie Nota ', ' ', ' ',
               TO_CHAR(ns.NOTA_SAIDA), ns.SERIE, NULL, NULL
          FROM KELVO.CLAUSULA_IN k
          JOIN KELVO_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = k.NUMERO
         WHERE k.CHAVE = 12
        UNION ALL
        SELECT 4, 'Notas de Entrada com Diferencial de Alíquota aonde na Categoria não está Parametrizado o Código de Ajuste',
               'Nota Entrada', 'Serie Nota', 'Categoria Entrada', ' ',
               TO_CHAR(ne.NOTA_ENTRADA), ne.SERIE, TO_CHAR(ne.SEQUENCIAL_CATEGORIA_ENTRADA), NULL
          FROM KELVO.CLAUSULA_IN k
          JOIN KELVO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = k.NUMERO
         WHERE k.CHAVE = 16
        UNION ALL
        SELECT 5, 'CNPJ do Intermediador sem Cadastro de Entidade', 'Cupom', 'CNPJ', 'Categoria Saída', ' ',
               TO_CHAR(cu.NUMERO_CUPOM), cat.CNPJ_INTERMEDIADOR, TO_CHAR(cat.SEQUENCIAL_CATEGORIA_PEDIDO), NULL
          FROM KELVO_PDV.CUPOM cu
          JOIN KELVO_VEN.CATEGORIA_PEDIDO cat ON cat.SEQUENCIAL_CATEGORIA_PEDIDO = cu.SEQUENCIAL_CATEGORIA_PEDIDO
         WHERE cu.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
           AND TRUNC(cu.DATA_EMISSAO) >= :data_inicial
           AND TRUNC(cu.DATA_EMISSAO) <= :data_final
           AND (cu.SITUACAO = 'A' OR (cu.SITUACAO = 'D' AND NVL(cu.TIPO_EMISSAO_NFCE, 0) <> 1))
           AND KELVO.SO_NUMERO(cat.CNPJ_INTERMEDIADOR) IS NOT NULL
           AND EXISTS (SELECT 1
                         FROM KELVO_PDV.CUPOM_RECEBIMENTO cr
                         JOIN KELVO_PDV.CARTAO_TARIFA t ON t.ID_CARTAO_TARIFA = cr.ID_CARTAO_TARIFA
                        WHERE cr.SEQUENCIAL_CUPOM = cu.SEQUENCIAL_CUPOM)
           AND NOT EXISTS (SELECT 1
                             FROM KELVO_VEN.ENTIDADE it
                            WHERE KELVO.SO_NUMERO(it.CPF_CNPJ) = KELVO.SO_NUMERO(cat.CNPJ_INTERMEDIADOR))
        UNION ALL
        SELECT CASE WHEN KELVO.SO_NUMERO(ag.CNPJ) IS NULL THEN 7 ELSE 6 END,
               CASE WHEN KELVO.SO_NUMERO(ag.CNPJ) IS NULL THEN 'Agência do Intermediador sem Cadastro de CNPJ  '
                    ELSE 'Agência do Intermediador com CNPJ inválido ' END,
               'Código', 'Nome',
               CASE WHEN KELVO.SO_NUMERO(ag.CNPJ) IS NULL THEN ' ' ELSE 'CNPJ' END, ' ',
               TO_CHAR(ag.CODIGO_AGENCIA), ag.NOME, ag.CNPJ, NULL
          FROM (SELECT DISTINCT cc.CODIGO_AGENCIA
                  FROM KELVO_FIN.MOVIMENTO_BANCARIO mb
                  JOIN KELVO_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = mb.SEQUENCIAL_CONTA_CORRENTE
                  JOIN KELVO_FIN.ESPECIE_MOVIMENTO em ON em.SEQUENCIAL_ESPECIE_MOVIMENTO = mb.SEQUENCIAL_ESPECIE_MOVIMENTO
                  JOIN KELVO_FIS.EMPRESA g ON g.CODIGO_EMPRESA = mb.CODIGO_EMPRESA
                 WHERE mb.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                   AND mb.DATA_MOVIMENTO BETWEEN :data_inicial AND :data_final
                   AND em.TIPO_MOVIMENTO = 'C'
                   AND mb.ORIGEM = 'R'
                   AND NVL(g.GERAR_REGISTRO_1601, 0) = 1
                   AND mb.CODIGO_HISTORICO IN (SELECT h.CODIGO_HISTORICO
                                                 FROM KELVO_FIS.EMPRESA_HISTORICO_BANCARIO_EFD h
                                                WHERE h.CODIGO_EMPRESA = mb.CODIGO_EMPRESA)) a
          JOIN KELVO_FIN.AGENCIA ag ON ag.CODIGO_AGENCIA = a.CODIGO_AGENCIA
         WHERE KELVO.SO_NUMERO(ag.CNPJ) IS NULL OR KELVO_MAT.CNPJ(ag.CNPJ) = 0) r
 GROUP BY r.SECAO, r.TITULO, r.TITULO_CODIGO, r.TITULO_NOME, r.TITULO_DETALHE, r.TITULO_UF,
          r.CODIGO, r.NOME, r.DETALHE, r.UF
 ORDER BY r.SECAO, CASE WHEN r.CODIGO IS NULL THEN 1 ELSE 0 END, r.CODIGO, r.NOME, r.DETALHE
