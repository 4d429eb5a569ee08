-- A producer's entry (origin "FE") whose base and tax stay out of the books: the company prints
-- no tax of such entries (no parameter row: it does) and the entry's category prints no note.
v.ORIGEM = 'FE' AND NVL(pp.IMPRIME_IMPOSTO_LIVROS, 1) = 0 AND NVL(ct.IMPRIME_NOTA_DEVOLUCAO, 0) = 0
