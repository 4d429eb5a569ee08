-- The company that the Sintegra file declares (records 10, 11, 90, 88 "SME" and "SMS"): the
-- company group's company with the lowest code that no KELVO_FIS.FILIAL row lists as a branch,
-- else the writer's company itself (a group of branches only, or no group at all).
SELECT NVL((SELECT MIN(ge.CODIGO_EMPRESA)
              FROM KELVO_FIS.EMPRESA ge
             WHERE ge.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
               AND NOT EXISTS (SELECT 1 FROM KELVO_FIS.FILIAL gf WHERE gf.CODIGO_EMPRESA_FILIAL = ge.CODIGO_EMPRESA)),
           :codigo_empresa)
  FROM DUAL
