-- Register 0205, the item's previous description: the latest change of the period (of those that
-- changed the value) logged in KELVO.PARAMETRO_LOG for the item :codigo_produto: of the
-- principal product of that code, its DESCRICAO, DESCRICAO_FATURAMENTO or DESCRICAO_EXPORTACAO;
-- of a code "M" and a material code, the material's NOME. DESCR_ANT_ITEM is the previous value
-- ("SEM DESCRICAO ANTERIOR" when blank); DT_INI the earliest change of the period before this one
-- that set that value, else the item's creation date, else the period start; DT_FIM the day of the
-- change. Latest change first: only the first row is written.
SELECT '0205' REG,
       NVL(TRIM(l.VALOR_ANTERIOR), 'SEM DESCRICAO ANTERIOR') DESCR_ANT_ITEM,
       TO_CHAR(NVL((SELECT MIN(a.DATA_ALTERACAO)
                      FROM KELVO.PARAMETRO_LOG a
                     WHERE a.TABELA = l.TABELA
                       AND a.CHAVE_TABELA = l.CHAVE_TABELA
                       AND a.CAMPO = l.CAMPO
                       AND a.DATA_ALTERACAO >= :DATA_INICIO
                       AND a.DATA_ALTERACAO < l.DATA_ALTERACAO
                       AND a.VALOR_NOVO = l.VALOR_ANTERIOR),
                   NVL(k.DATA_CADASTRO, :DATA_INICIO)), 'DDMMYYYY') DT_INI,
       TO_CHAR(l.DATA_ALTERACAO, 'DDMMYYYY') DT_FIM,
       ' ' COD_ANT_ITEM
  FROM KELVO.PARAMETRO_LOG l
  JOIN (SELECT 'KELVO_VEN.PRODUTO' TABELA, TO_CHAR(p.SEQUENCIAL_PRODUTO) CHAVE_TABELA, p.DATA_CADASTRO
          FROM KELVO_VEN.PRODUTO p
         WHERE p.CODIGO_PRODUTO = :codigo_produto
           AND p.PRINCIPAL = 1
        UNION ALL
        SELECT 'KELVO_MAT.MATERIAL', TO_CHAR(m.CODIGO_MATERIAL), m.DATA_CADASTRO
          FROM KELVO_MAT.MATERIAL m
         WHERE 'M' || TO_CHAR(m.CODIGO_MATERIAL) = :codigo_produto) k
    ON k.TABELA = l.TABELA AND k.CHAVE_TABELA = l.CHAVE_TABELA
 WHERE ((l.TABELA = 'KELVO_VEN.PRODUTO' AND l.CAMPO IN ('DESCRICAO', 'DESCRICAO_FATURAMENTO', 'DESCRICAO_EXPORTACAO'))
        OR (l.TABELA = 'KELVO_MAT.MATERIAL' AND l.CAMPO = 'NOME'))
   AND l.DATA_ALTERACAO >= :DATA_INICIO
   AND TRUNC(l.DATA_ALTERACAO) <= :DATA_FINAL
   AND NVL(l.VALOR_ANTERIOR, ' ') <> NVL(l.VALOR_NOVO, ' ')
 ORDER BY l.DATA_ALTERACAO DESC, l.ID_PARAMETRO_LOG DESC
