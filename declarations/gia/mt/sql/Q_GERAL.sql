-- GERAL: the company's row with its city (by its postcode without "-" and blanks), its head company
-- (empresa_matriz) and that one's exercise configuration of the period; ID_CIDADE, MATRIZ and
-- ID_CONFIGURACAO_EXERCICIO tell which of them is missing. The registration without "." and "-";
-- the phone as "(0XX)" and the number with "(" removed and ")" turned into "-"; the CNAE without
-- blanks, "." and "-" ("5154301" when it has none); the accountant's CRC without "/" and "-".
-- The form's values: the type, reason, periodicity and accountant type by their first character;
-- the cash as the number it is ("0.00" when empty); the employees "0" when empty; the movements
-- "S" or "N".
SELECT TRIM(REPLACE(REPLACE(e.INSCRICAO_ESTADUAL, '.', ''), '-', '')) IE,
       e.TIPO_CONTRIBUINTE TIPOCONT,
       e.RAZAO_SOCIAL RAZAOSOCIAL,
       '(0XX)' || REPLACE(REPLACE(e.FONE, '(', ''), ')', '-') FONE,
       e.ESCRITA_CONTABIL_REGULAR ESCRTCONTABIL,
       e.DATA_JUCEMAT DATAJUCEMAT,
       e.DATA_SEFAZ DATASEFAZ,
       c.CODIGO_GIA MUNICIPIOORIGEM,
       NVL(REPLACE(REPLACE(REPLACE(e.CNAE, ' ', ''), '.', ''), '-', ''), '5154301') CNAEFISCAL,
       REPLACE(REPLACE(TRIM(cfg.CONTADOR_CRC), '/', ''), '-', '') CRCCONTABILISTA,
       SYSDATE DATAGERACAOARQUIVO,
       e.VERSAO_FRONT_END VERSAOPROG,
       SUBSTR(:TIPO, 1, 1) TIPO,
       SUBSTR(:MOTIVO, 1, 1) MOTIVO,
       SUBSTR(:PERIODICIDADE, 1, 1) PERIODICIDADE,
       :CAIXAINICIO CAIXAINICIO,
       :CAIXAFINAL CAIXAFINAL,
       NVL(:FUNCIONARIOSINICIO, '0') FUNCIONARIOSINICIO,
       NVL(:FUNCIONARIOSFINAL, '0') FUNCIONARIOSFINAL,
       SUBSTR(:TIPOCONTABILISTA, 1, 1) TIPOCONTABILISTA,
       :MOVIMENTACAOPERIODO MOVIMENTACAOPERIODO,
       :MOVIMENTACAOEXERCICIO MOVIMENTACAOEXERCICIO,
       e.CEP,
       c.ID_CIDADE,
       (SELECT MIN(m.CODIGO_EMPRESA) FROM KELVO_FIS.EMPRESA m WHERE m.CODIGO_EMPRESA IN (/*@include empresa_matriz*/)) MATRIZ,
       cfg.ID_CONFIGURACAO_EXERCICIO
  FROM KELVO_FIS.EMPRESA e
  LEFT JOIN KELVO_FIN.CEP p ON p.CEP = REPLACE(REPLACE(e.CEP, '-', ''), ' ', '')
  LEFT JOIN KELVO_FIN.CIDADE c ON c.ID_CIDADE = p.CODIGO_CIDADE
  LEFT JOIN KELVO_FIS.CONFIGURACAO_EXERCICIO cfg
         ON cfg.ID_CONFIGURACAO_EXERCICIO = (SELECT MIN(x.ID_CONFIGURACAO_EXERCICIO)
                                               FROM KELVO_FIS.CONFIGURACAO_EXERCICIO x
                                              WHERE x.CODIGO_EMPRESA IN (/*@include empresa_matriz*/)
                                                AND x.DATA_INICIO <= :data_inicial
                                                AND x.DATA_FINAL >= :data_inicial)
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
