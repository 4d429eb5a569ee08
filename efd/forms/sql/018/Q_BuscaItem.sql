-- An item of the editor's list (Q_PesquisaItem) by its code (:codigo): its description and unit.
SELECT i."Descrição" DESCRICAO, i."Unidade Medida" UNID
  FROM (/*@include itens_inventario*/) i
 WHERE i."Código" = :codigo
 FETCH FIRST 1 ROWS ONLY
