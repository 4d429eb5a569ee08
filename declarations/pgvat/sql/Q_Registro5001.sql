-- Register 5001: "0" when the period has entry or exit notes (:tem_movimento 1), else "1".
SELECT '5001' REG, CASE WHEN :tem_movimento = 1 THEN '0' ELSE '1' END IND_MOV FROM DUAL
