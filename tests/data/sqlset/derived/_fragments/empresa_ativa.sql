e2.codigo_empresa > 0 -- a company code is positive
