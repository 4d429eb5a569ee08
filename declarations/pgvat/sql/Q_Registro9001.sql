-- Register 9001: block 9 always has data.
SELECT '9001' REG, '0' IND_MOV FROM DUAL
