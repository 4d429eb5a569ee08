-- The accountant of a fiscal-year configuration starting in a year of the period: of a company of
-- the group that is no branch, else of the head company; the latest such first.
SELECT c.CONTADOR_NOME, c.CONTADOR_CPF, c.CONTADOR_CRC, c.CONTADOR_EMAIL, c.CONTADOR_FONE, c.CONTADOR_UF
  FROM KELVO_FIS.CONFIGURACAO_EXERCICIO c
 WHERE (c.CODIGO_EMPRESA IN (SELECT g.CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA g
                              WHERE g.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
                                AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.FILIAL f WHERE f.CODIGO_EMPRESA_FILIAL = g.CODIGO_EMPRESA))
        OR c.CODIGO_EMPRESA IN (/*@include empresa_matriz*/))
   AND EXTRACT(YEAR FROM c.DATA_INICIO) BETWEEN EXTRACT(YEAR FROM :inicio) AND EXTRACT(YEAR FROM :fim)
 ORDER BY CASE WHEN c.CODIGO_EMPRESA IN (/*@include grupo_empresa*/) THEN 0 ELSE 1 END, c.DATA_INICIO DESC,
          c.ID_CONFIGURACAO_EXERCICIO
 FETCH FIRST 1 ROWS ONLY
