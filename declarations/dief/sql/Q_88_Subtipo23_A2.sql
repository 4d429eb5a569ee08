-- Record 23, Anexo II: the ST operations of the company group by nature, kind, ST code, partner,
-- partner state and municipality, amounts summed over the CFOPs; entries within the state (ST
-- codes other than 2), entries from other states, then exits within the state.
SELECT x.PARTE, x.NATUREZA, x.TIPO_OPERACAO, x.CODIGO_ST, x.PESSOA_FISICA, x.DOCUMENTO, x.UF_PARTICIPANTE, x.MUNICIPIO,
       SUM(x.VALOR_CONTABIL) VALOR_CONTABIL, SUM(x.VALOR_ICMS_ST) VALOR_ICMS_ST
  FROM (SELECT 0 PARTE, '1' NATUREZA, '1' TIPO_OPERACAO, n.OPERACAO_ST_DIEF CODIGO_ST,
               CASE WHEN v.TIPO_ENTIDADE = 'F' THEN 1 ELSE 0 END PESSOA_FISICA, KELVO.SO_NUMERO(v.CPF_CNPJ) DOCUMENTO,
               UPPER(v.UF) UF_PARTICIPANTE, '000000' MUNICIPIO, NVL(v.VALOR_CONTABIL, 0) VALOR_CONTABIL,
               CASE WHEN n.OPERACAO_ST_DIEF = '1' THEN NVL(v.VALOR_ICMS_ST, 0) ELSE 0 END VALOR_ICMS_ST
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
          JOIN KELVO_MAT.NATUREZA_OPERACAO n ON n.CODIGO_NATUREZA_OPERACAO = v.CFOP
         WHERE /*@include entradas_do_periodo*/
           AND /*@include tipo_natureza*/ = 'DE'
           AND n.OPERACAO_ST_DIEF IS NOT NULL AND n.OPERACAO_ST_DIEF <> '2'
        UNION ALL
        SELECT 1, '1', '2', n.OPERACAO_ST_DIEF,
               CASE WHEN v.TIPO_ENTIDADE = 'F' THEN 1 ELSE 0 END, KELVO.SO_NUMERO(v.CPF_CNPJ),
               UPPER(v.UF), '000000', NVL(v.VALOR_CONTABIL, 0),
               CASE WHEN n.OPERACAO_ST_DIEF IN ('1', '2', '4') THEN NVL(v.VALOR_ICMS_ST, 0) ELSE 0 END
          FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS v
          JOIN KELVO_MAT.NATUREZA_OPERACAO n ON n.CODIGO_NATUREZA_OPERACAO = v.CFOP
         WHERE /*@include entradas_do_periodo*/
           AND /*@include tipo_natureza*/ = 'FE'
           AND n.OPERACAO_ST_DIEF IS NOT NULL
        UNION ALL
        SELECT 2, '2', '1', n.OPERACAO_ST_DIEF,
               CASE WHEN v.TIPO_ENTIDADE = 'F' THEN 1 ELSE 0 END, KELVO.SO_NUMERO(v.CPF_CNPJ),
               UPPER(v.UF),
               CASE WHEN UPPER(v.UF) IN ('PA', 'EX') THEN NVL(v.CODIGO_GIA, '0')
                    ELSE (SELECT c.CODIGO_GIA FROM KELVO_FIS.EMPRESA e
                            JOIN KELVO_FIN.CEP p ON p.CEP = KELVO.SO_NUMERO(e.CEP)
                            JOIN KELVO_FIN.CIDADE c ON c.CODIGO = p.CODIGO_CIDADE
                           WHERE e.CODIGO_EMPRESA = :codigo_empresa) END,
               NVL(v.VALOR_CONTABIL, 0),
               CASE WHEN n.OPERACAO_ST_DIEF = '1' THEN NVL(v.VALOR_ICMS_ST, 0) ELSE 0 END
          FROM KELVO_FIS.V_NOTA_SAIDA_ICMS v
          JOIN KELVO_MAT.NATUREZA_OPERACAO n ON n.CODIGO_NATUREZA_OPERACAO = v.CFOP
         WHERE /*@include saidas_do_periodo*/
           AND /*@include tipo_natureza*/ = 'DE'
           AND n.OPERACAO_ST_DIEF IS NOT NULL) x
 GROUP BY x.PARTE, x.NATUREZA, x.TIPO_OPERACAO, x.CODIGO_ST, x.PESSOA_FISICA, x.DOCUMENTO, x.UF_PARTICIPANTE, x.MUNICIPIO
 ORDER BY 1, 4, 6, 7, 8
