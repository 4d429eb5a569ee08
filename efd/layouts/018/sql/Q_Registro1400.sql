-- Register 1400, the values added per item and municipality, only when the assessment asks for
-- it (:gera_bloco_1400 1), in the company's state, from four sources of the company and its twins
-- in the period (fragment itens_1400), notes not cancelled or denied:
-- - producer entries (origin 'FE') and supply entries ('ES') from rural producers not of person
--   type 'A' or 'C' (a producer without a farmer row counts as 'J'), whose entry category has a
--   DIPAM parameter, at the property's city (else the producer's postcode city) when it has a GIA
--   code, valued by the item total;
-- - road-transport exits (D100 exits with a CT-e not cancelled or denied), valued by the note's
--   total at the service's starting city;
-- - freight exits (D100 exits with a freight record), valued by the note's total at the
--   collection city;
-- the transport exits when their order category has a DIPAM parameter. COD_ITEM_IPM is the
-- category's IPM code, else the product code.
-- :lista_unidade_medida 'N' gives the register's rows (item, municipality, the group's sum),
-- ordered by item and municipality; 'S' one row per unit of measure of the sources' items, the
-- units register 0190 must declare.
SELECT '1400' REG,
       CASE WHEN :lista_unidade_medida = 'N' THEN s.COD_ITEM_IPM END COD_ITEM_IPM,
       CASE WHEN :lista_unidade_medida = 'N' THEN LPAD(TO_CHAR(s.CODIGO_MUNICIPIO_IBGE), 7, '0') END MUN,
       CASE WHEN :lista_unidade_medida = 'N'
            THEN REPLACE(TO_CHAR(TRUNC(SUM(s.VALOR), 2), 'FM9999999999999990.00'), '.', ',') END VALOR,
       CASE WHEN :lista_unidade_medida = 'S' THEN s.UNIDADE_MEDIDA END UNIDADE_MEDIDA
  FROM (/*@include itens_1400*/) s
 WHERE :lista_unidade_medida = 'N' OR s.UNIDADE_MEDIDA IS NOT NULL
 GROUP BY CASE WHEN :lista_unidade_medida = 'N' THEN s.COD_ITEM_IPM END,
          CASE WHEN :lista_unidade_medida = 'N' THEN LPAD(TO_CHAR(s.CODIGO_MUNICIPIO_IBGE), 7, '0') END,
          CASE WHEN :lista_unidade_medida = 'S' THEN s.UNIDADE_MEDIDA END
 ORDER BY 2, 3, 5
