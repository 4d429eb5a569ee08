-- The period's notes of the company and its twins with an ICMS substitution rate: entries only of
-- own issue, by entry date; outputs by issue date.
SELECT e.ID_NOTA_FISCAL, e.CODIGO_EMPRESA, e.UF, e.TIPO_PESSOA, e.ID_ENTIDADE
  FROM KELVO_FIS.V_NOTA_ENTRADA_ICMS e
 WHERE e.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND e.DATA_SAIDA_ENTRADA BETWEEN :data_inicial AND :data_final
   AND e.EMITENTE = 0
   AND NVL(e.ALIQUOTA_ICMS_ST, 0) > 0
UNION
SELECT o.ID_NOTA_FISCAL, o.CODIGO_EMPRESA, o.UF, o.TIPO_PESSOA, o.ID_ENTIDADE
  FROM KELVO_FIS.V_NOTA_SAIDA_ICMS o
 WHERE o.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
   AND o.DATA_EMISSAO BETWEEN :data_inicial AND :data_final
   AND NVL(o.ALIQUOTA_ICMS_ST, 0) > 0
