-- The older writer's other taxes are zero.
0
