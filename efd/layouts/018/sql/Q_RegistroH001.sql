SELECT 'H001' REG, DECODE(:tem_movimento, 1, '0', '1') IND_MOV FROM DUAL
