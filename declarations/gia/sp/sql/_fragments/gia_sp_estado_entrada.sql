-- The partner states (uf) of an interstate entry v that the Nova GIA declares: those of an exit,
-- and 26 too for a transport document of a CFOP beginning with 6.
(/*@include gia_sp_estado_saida*/
                OR (uf.CODIGO_UF_GIA = '26' AND UPPER(v.ESPECIE) = 'CTE' AND v.CFOP >= 6000 AND v.CFOP < 7000))
