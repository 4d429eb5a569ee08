-- Register 1010: the four indicators of registers this writer can hold are bound ('S' when the
-- register has rows); the other nine are fixed 'N'.
SELECT '1010' REG,
       :IND_EXP IND_EXP, 'N' IND_CCRF, 'N' IND_COMB, 'N' IND_USINA, :IND_VA IND_VA, 'N' IND_EE,
       :IND_CART IND_CART, :IND_FORM IND_FORM, 'N' IND_AER, 'N' IND_GIAF1, 'N' IND_GIAF3, 'N' IND_GIAF4,
       'N' IND_REST_RESSARC_COMPL_ICMS
  FROM DUAL
