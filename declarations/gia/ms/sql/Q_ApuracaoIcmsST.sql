-- Record 03: the substitution assessment of the company's own assessment of exactly the period.
-- The company declares no substitution of its own here: every value is zero.
SELECT 0 BASECALCSUBSTRIB,
       0 ICMSSUBSTRIB,
       0 SALDOCREDORANTERIOR,
       0 DEVOLUCOES,
       0 IMPOSTORECOLHER,
       0 SALDOCREDORTRANSPORTAR,
       0 OUTROSCRED,
       0 BASECALCSTTRANSP,
       0 IMPOSTODEVIDOTRANSP
  FROM KELVO_FIS.APURACAO_ICMS a
 WHERE a.CODIGO_EMPRESA = :codigo_empresa
   AND a.TIPO = 'P'
   AND a.DATA_INICIAL = :data_inicial
   AND a.DATA_FINAL = :data_final
 ORDER BY a.ID_APURACAO_ICMS
