-- The notes v with a CFOP that Mato Grosso do Sul's GIA declares: never 1602 and 5602, 5927 as
-- gia_cfop_5927 says.
v.CFOP IS NOT NULL
AND TRUNC(v.CFOP) NOT IN (1602, 5602)
AND /*@include gia_cfop_5927*/
