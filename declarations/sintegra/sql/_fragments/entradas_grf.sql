-- The GRF entries of São Paulo: the entry lines of GRF categories of the company group and period
-- whose company is in São Paulo, whatever the form's state filter and directions.
    v.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND v.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
AND v.REGISTRO_88_GRF = 1
AND v.UF_EMPRESA = 'SP'
