-- The adjustment codes h the GIA declares: the GIA's, not the DIEF's.
h.EFD_GIA = 1 AND h.DIEF = 0
