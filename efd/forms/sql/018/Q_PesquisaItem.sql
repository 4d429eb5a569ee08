-- The items the inventory editor's search offers (fragment itens_inventario).
SELECT i."Código", i."Descrição", i."Unidade Medida" FROM (/*@include itens_inventario*/) i
