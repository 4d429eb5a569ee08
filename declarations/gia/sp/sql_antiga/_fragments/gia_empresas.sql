-- The older writer declares the documents of the writer's company alone.
:codigo_empresa
