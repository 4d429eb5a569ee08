-- The GIA's sub-item code of an adjustment code h: an integral CODIGO_SUBITEM as it is, a
-- fractional one with two decimals and no separator (2.18 gives 218, 2.1 gives 210).
CASE WHEN h.CODIGO_SUBITEM = TRUNC(h.CODIGO_SUBITEM) THEN h.CODIGO_SUBITEM ELSE ROUND(h.CODIGO_SUBITEM * 100) END
