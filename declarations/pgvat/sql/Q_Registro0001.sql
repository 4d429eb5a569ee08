-- Register 0001: block 0 always has data.
SELECT '0001' REG, '0' IND_MOV FROM DUAL
