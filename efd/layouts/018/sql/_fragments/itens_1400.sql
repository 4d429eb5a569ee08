-- The lines of register 1400 (fragment fontes_1400) when the file writes it (:gera_bloco_1400 1):
-- those whose municipality lies in the company's state (with a GIA code where the source asks
-- for one), coded by their DIPAM code, with the municipality's IBGE code.
SELECT s4.COD_ITEM_IPM, s4.UNIDADE_MEDIDA, s4.ID_ITEM_NOTA, s4.VALOR, ci.CODIGO_MUNICIPIO_IBGE
  FROM (/*@include fontes_1400*/) s4
  JOIN KELVO_FIN.CIDADE ci ON ci.ID_CIDADE = s4.ID_CIDADE
  JOIN KELVO_FIS.EMPRESA emp ON emp.CODIGO_EMPRESA = :codigo_empresa
 WHERE :gera_bloco_1400 = 1
   AND ci.UF = emp.UF
   AND (s4.COM_GIA = 0 OR TRIM(ci.CODIGO_GIA) IS NOT NULL)
