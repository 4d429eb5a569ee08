-- The older writer's CR10 has no rule on the partner state: every note counts.
1 = 1
