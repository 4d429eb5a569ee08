-- Register C113, the documents the note refers to, in five branches (DESCRICAO, after the end
-- marker, names it; ordered by branch, then by the referenced document):
--   ENTRADA     the entry notes of the same company that this return note returns;
--   COMPLEMENTO for the complement note (type 'C') of a cattle settlement, the settlement's own
--               notes (type 'J');
--   PRODUTOR    the producer notes (model other than 7) of the settlement of this entry note:
--               IND_OPER 0 when the producer's nature is an entry, IND_EMIT 0 when the producer is
--               the purchasing company itself, COD_PART the producer (this note's participant
--               when the producer note names none), COD_MOD "55" for model 5, "04" when none,
--               else the model on two digits, the key only for model 5;
--   SAIDAS      the output notes of the same company, not of models 65 or 59, that this note
--               returns;
--   NFCE        the model-65 document that an output of origin M refers to, without participant.
-- SUB blank, NUM_DOC 9 digits, DT_DOC the referenced document's date; COD_MOD the referenced
-- note's model ("55" when none) and CHV_DOCe its key for model 55 only, unless the branch says
-- otherwise. CODIGO_PARTICIPANTE, after the marker, is the participant for register 0150. The
-- fragment c113_listados may add branches (each "UNION ALL SELECT" of the same columns).
SELECT r.REG, r.IND_OPER, r.IND_EMIT, r.COD_PART, r.COD_MOD, r.SER, r.SUB, r.NUM_DOC, r.DT_DOC, r.CHV_DOCe,
       '#FIM#' FIM, r.DESCRICAO, r.CODIGO_PARTICIPANTE
  FROM (SELECT 1 ORDEM, ref.ID_NOTA_FISCAL CHAVE, 'C113' REG,
               TO_CHAR(ref.TIPO_DOCUMENTO) IND_OPER, TO_CHAR(NVL(ref.EMITENTE, 0)) IND_EMIT,
               TO_CHAR(ref.ID_ENTIDADE) COD_PART, NVL(TRIM(ref.MODELO), '55') COD_MOD,
               SUBSTR(KELVO.RETIRA_ESPACOS(ref.SERIE), 1, 4) SER, NULL SUB,
               SUBSTR(TO_CHAR(ref.NUMERO_DOCUMENTO), 1, 9) NUM_DOC, TO_CHAR(ref.DATA_EMISSAO, 'DDMMYYYY') DT_DOC,
               CASE WHEN NVL(TRIM(ref.MODELO), '55') = '55' THEN ref.CHAVE_ACESSO END CHV_DOCe,
               'ENTRADA' DESCRICAO, ref.ID_ENTIDADE CODIGO_PARTICIPANTE
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_NFE.NOTA_FISCAL_DEVOLUCAO d ON d.ID_NOTA_FISCAL_DEVOLUCAO = n.ID_NOTA_FISCAL
          JOIN KELVO_NFE.NOTA_FISCAL ref ON ref.ID_NOTA_FISCAL = d.ID_NOTA_FISCAL_REFERENCIADA
         WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND ref.TIPO_DOCUMENTO = 0
           AND ref.CODIGO_EMPRESA = n.CODIGO_EMPRESA
        UNION ALL
        SELECT 2, ref.ID_NOTA_FISCAL, 'C113',
               TO_CHAR(ref.TIPO_DOCUMENTO), TO_CHAR(NVL(ref.EMITENTE, 0)),
               TO_CHAR(ref.ID_ENTIDADE), NVL(TRIM(ref.MODELO), '55'),
               SUBSTR(KELVO.RETIRA_ESPACOS(ref.SERIE), 1, 4), NULL,
               SUBSTR(TO_CHAR(ref.NUMERO_DOCUMENTO), 1, 9), TO_CHAR(ref.DATA_EMISSAO, 'DDMMYYYY'),
               CASE WHEN NVL(TRIM(ref.MODELO), '55') = '55' THEN ref.CHAVE_ACESSO END,
               'COMPLEMENTO', ref.ID_ENTIDADE
          FROM KELVO_PEC.ACERTO_NOTA_FISCAL c
          JOIN KELVO_PEC.ACERTO_NOTA_FISCAL j ON j.ID_ACERTO = c.ID_ACERTO AND j.TIPO = 'J'
          JOIN KELVO_NFE.NOTA_FISCAL ref ON ref.ID_NOTA_FISCAL = j.ID_NOTA_FISCAL
         WHERE c.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND c.TIPO = 'C'
        UNION ALL
        SELECT 3, p.ID_NOTA_FISCAL_PRODUTOR, 'C113',
               CASE WHEN p.OPERACAO = 'E' THEN '0' ELSE '1' END,
               CASE WHEN KELVO.SO_NUMERO(pe.CPF_CNPJ) = KELVO.SO_NUMERO(emp.CGC) THEN '0' ELSE '1' END,
               TO_CHAR(NVL(p.ID_ENTIDADE, n.ID_ENTIDADE)),
               CASE WHEN TRIM(p.MODELO) = '5' THEN '55' WHEN TRIM(p.MODELO) IS NULL THEN '04'
                    ELSE LPAD(TRIM(p.MODELO), 2, '0') END,
               SUBSTR(KELVO.RETIRA_ESPACOS(p.SERIE), 1, 4), NULL,
               SUBSTR(TO_CHAR(p.NUMERO_NOTA_FISCAL_PRODUTOR), 1, 9), TO_CHAR(p.DATA_EMISSAO, 'DDMMYYYY'),
               CASE WHEN TRIM(p.MODELO) = '5' THEN p.CHAVE_ACESSO END,
               'PRODUTOR', NVL(p.ID_ENTIDADE, n.ID_ENTIDADE)
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = n.CODIGO_EMPRESA
          JOIN KELVO_PEC.ACERTO_NOTA_FISCAL an ON an.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
          JOIN KELVO_PEC.ACERTO ac ON ac.ID_ACERTO = an.ID_ACERTO
          JOIN KELVO_PEC.NOTA_FISCAL_PRODUTOR p ON p.ID_ORDEM_COMPRA_GADO = ac.ID_ORDEM_COMPRA_GADO
          LEFT JOIN KELVO_VEN.ENTIDADE pe ON pe.ID_ENTIDADE = NVL(p.ID_ENTIDADE, n.ID_ENTIDADE)
         WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND n.TIPO_DOCUMENTO = 0
           AND NVL(TRIM(p.MODELO), ' ') <> '7'
        UNION ALL
        SELECT 4, ref.ID_NOTA_FISCAL, 'C113',
               TO_CHAR(ref.TIPO_DOCUMENTO), TO_CHAR(NVL(ref.EMITENTE, 0)),
               TO_CHAR(ref.ID_ENTIDADE), NVL(TRIM(ref.MODELO), '55'),
               SUBSTR(KELVO.RETIRA_ESPACOS(ref.SERIE), 1, 4), NULL,
               SUBSTR(TO_CHAR(ref.NUMERO_DOCUMENTO), 1, 9), TO_CHAR(ref.DATA_EMISSAO, 'DDMMYYYY'),
               CASE WHEN NVL(TRIM(ref.MODELO), '55') = '55' THEN ref.CHAVE_ACESSO END,
               'SAIDAS', ref.ID_ENTIDADE
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_NFE.NOTA_FISCAL_DEVOLUCAO d ON d.ID_NOTA_FISCAL_DEVOLUCAO = n.ID_NOTA_FISCAL
          JOIN KELVO_NFE.NOTA_FISCAL ref ON ref.ID_NOTA_FISCAL = d.ID_NOTA_FISCAL_REFERENCIADA
         WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND ref.TIPO_DOCUMENTO = 1
           AND ref.CODIGO_EMPRESA = n.CODIGO_EMPRESA
           AND NVL(ref.MODELO, ' ') NOT IN ('65', '59')
        UNION ALL
        SELECT 5, ref.ID_NOTA_FISCAL, 'C113',
               TO_CHAR(ref.TIPO_DOCUMENTO), TO_CHAR(NVL(ref.EMITENTE, 0)),
               NULL, '65',
               SUBSTR(KELVO.RETIRA_ESPACOS(ref.SERIE), 1, 4), NULL,
               SUBSTR(TO_CHAR(ref.NUMERO_DOCUMENTO), 1, 9), TO_CHAR(ref.DATA_EMISSAO, 'DDMMYYYY'),
               NULL,
               'NFCE', NULL
          FROM KELVO_NFE.NOTA_FISCAL n
          JOIN KELVO_NFE.NOTA_FISCAL ref ON ref.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL_REFERENCIADA
         WHERE n.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
           AND n.TIPO_DOCUMENTO = 1
           AND n.ORIGEM = 'M'
           AND ref.MODELO = '65'
        /*@include c113_listados*/) r
 ORDER BY r.ORDEM, r.CHAVE
