-- Register C113's branches of the documents an entry note lists as its own (fragment
-- documentos_listados): "REFERENCIADA SAIDA" and "REFERENCIADA ENTRADA", each with the listed
-- note's operation, issue, participant, model ("55" when none), series, number, date and, for
-- model 55, its key.
UNION ALL
SELECT l.ORDEM, ref.ID_NOTA_FISCAL, 'C113',
       TO_CHAR(ref.TIPO_DOCUMENTO), TO_CHAR(NVL(ref.EMITENTE, 0)),
       TO_CHAR(ref.ID_ENTIDADE), NVL(TRIM(ref.MODELO), '55'),
       SUBSTR(KELVO.RETIRA_ESPACOS(ref.SERIE), 1, 4), NULL,
       SUBSTR(TO_CHAR(ref.NUMERO_DOCUMENTO), 1, 9), TO_CHAR(ref.DATA_EMISSAO, 'DDMMYYYY'),
       CASE WHEN NVL(TRIM(ref.MODELO), '55') = '55' THEN ref.CHAVE_ACESSO END,
       l.DESCRICAO, ref.ID_ENTIDADE
  FROM (/*@include documentos_listados*/) l
  JOIN KELVO_NFE.NOTA_FISCAL ref ON ref.ID_NOTA_FISCAL = l.ID_REFERENCIADA
 WHERE l.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
