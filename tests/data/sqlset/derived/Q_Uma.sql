SELECT codigo_empresa FROM KELVO_FIS.EMPRESA WHERE codigo_empresa = :codigo_empresa
