-- The accounts cc of the company group, of companies that have at least one account without
-- children.
cc.CODIGO_EMPRESA IN (/*@include grupo_empresa*/)
AND EXISTS (SELECT 1 FROM KELVO_FIS.CONTA_CONTABIL f
             WHERE f.CODIGO_EMPRESA = cc.CODIGO_EMPRESA
               AND KELVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(f.CODIGO_CONTA_CONTABIL) = 0)
