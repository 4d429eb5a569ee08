-- The older writer's substituted tax is zero.
0
