-- The older writer declares every adjustment code.
1 = 1
