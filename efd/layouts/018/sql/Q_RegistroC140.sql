-- Register C140, the titles of a model-01 note, ordered by title (the node writes the first):
-- outputs the titles receivable related to its module note, entries the titles payable of its due
-- dates. IND_EMIT 0 for an output's title, 1 for an entry's; IND_TIT "00" for species DUP, "01"
-- for CHQ, else "99"; the species' description; the title's number; QTD_PARC 1 (a title is one
-- instalment); VL_TIT the title's value, or the due date's value for a title with a supplier
-- advance. CHAVE, after the fields, names the title for C141.
SELECT 'C140' REG,
       x.IND_EMIT,
       CASE TRIM(es.CODIGO_ESPECIE) WHEN 'DUP' THEN '00' WHEN 'CHQ' THEN '01' ELSE '99' END IND_TIT,
       TRIM(es.DESCRICAO) DESC_TIT,
       x.NUM_TIT,
       '1' QTD_PARC,
       REPLACE(TO_CHAR(TRUNC(x.VALOR, 2), 'FM9999999999999990.00'), '.', ',') VL_TIT,
       x.CHAVE
  FROM (/*@include titulos_nota*/) x
  LEFT JOIN KELVO_FIN.ESPECIE_TITULO es ON es.SEQUENCIAL_ESPECIE_TITULO = x.ESPECIE
 ORDER BY x.CHAVE
