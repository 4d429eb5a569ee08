-- Record 88 "M" of the GRF, written whenever record 88 "C" has no line (no valid GRF entry in the
-- period, none at all included): the writer's company.
SELECT KELVO.SO_NUMERO(e.CGC) CNPJ_CPF
  FROM KELVO_FIS.EMPRESA e
 WHERE e.CODIGO_EMPRESA = :codigo_empresa
