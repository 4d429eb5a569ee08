SELECT :codigo_empresa FROM DUAL
