-- Record 01: one row per establishment, with its city by its postcode (CODIGO_MUNICIPIO_IBGE null
-- when the postcode leads to no city: the writer refuses it). The company's CNAE and inspection
-- office default to the values every file carried before they were settings.
SELECT NVL(KELVO.SO_NUMERO(e.INSCRICAO_ESTADUAL), '0') INSCRICAO_ESTADUAL, e.RAZAO_SOCIAL,
       SUBSTR(LPAD(TO_CHAR(d.CODIGO_MUNICIPIO_IBGE), 7, '0'), 3, 5) CODIGO_MUNICIPIO,
       NVL(TRIM(e.CNAE_DMA), '1511301') CNAE, NVL(TRIM(e.CODIGO_INSPETORIA_DMA), '51') CODIGO_INSPETORIA,
       d.CODIGO_MUNICIPIO_IBGE, e.CODIGO_EMPRESA, e.CEP
  FROM KELVO_FIS.EMPRESA e
  LEFT JOIN KELVO_FIN.CEP p ON p.CEP = REPLACE(REPLACE(e.CEP, '-', ''), ' ', '')
  LEFT JOIN KELVO_FIN.CIDADE d ON d.ID_CIDADE = p.CODIGO_CIDADE
 WHERE e.CODIGO_EMPRESA IN (/*@include grupo_empresa_sem_filiais*/)
 ORDER BY e.CODIGO_EMPRESA
