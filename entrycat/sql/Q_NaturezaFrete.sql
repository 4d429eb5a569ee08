SELECT 0 CODIGO, '0 - Operações de Vendas, com ônus suportado pelo estabelecimento vendedor' DESCRICAO FROM DUAL
UNION ALL SELECT 1, '1 - Operações de Vendas, com ônus suportado pelo adquirente' FROM DUAL
UNION ALL SELECT 2, '2 - Operações de Compras, (bens para revenda, matérias-prima e outros produtos, geradores de crédito)' FROM DUAL
UNION ALL SELECT 3, '3 - Operações de Compras, (bens para revenda, matérias-prima e outros produtos, não geradores de crédito)' FROM DUAL
UNION ALL SELECT 4, '4 - Transferências de produtos acabados entre estabelecimentos da pessoa jurídica' FROM DUAL
UNION ALL SELECT 5, '5 - Transferências de produtos em eleaboração entre estabelecimentos da pessoa jurídica' FROM DUAL
UNION ALL SELECT 9, '9 - outros' FROM DUAL
