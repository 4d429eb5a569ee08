-- The older writer takes nothing off for IPI: zero.
0
