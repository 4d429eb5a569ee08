-- The report's section "Inconsistências Inscrição Estadual": the participants of the run whose
-- own registration failed the check too (key 7), with their code, name, registration and state.
SELECT 'Inconsistências Inscrição Estadual' TITULO,
       e.ID_ENTIDADE CODIGO,
       e.NOME,
       e.RG_INSCRICAO INSCRICAO,
       e.UF
  FROM KELVO_VEN.ENTIDADE e
 WHERE e.ID_ENTIDADE IN (SELECT k.NUMERO FROM KELVO.CLAUSULA_IN k WHERE k.CHAVE = 7 AND k.CARACTER = 'I')
 ORDER BY e.ID_ENTIDADE
