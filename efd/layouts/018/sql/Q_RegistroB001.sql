-- Block B (the Federal District's service tax) never carries data here.
SELECT 'B001' REG, '1' IND_DAD FROM DUAL
