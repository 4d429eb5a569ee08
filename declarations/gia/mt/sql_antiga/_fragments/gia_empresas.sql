-- The older writer declares the documents of the writer's company alone.
SELECT ge.CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA ge WHERE ge.CODIGO_EMPRESA = :codigo_empresa
