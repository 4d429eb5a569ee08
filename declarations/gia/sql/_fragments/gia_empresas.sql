-- The companies whose documents the GIA declares: the company group of the writer's company.
/*@include grupo_empresa*/
