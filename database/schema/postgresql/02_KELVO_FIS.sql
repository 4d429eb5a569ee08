-- Schema KELVO_FIS on a PostgreSQL server: the package functions that SQL text calls (see
-- 01_KELVO.sql).
-- @version 1

-- PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO: the run number of the session's last recording of
-- inconsistencies; NULL when none is pending.
CREATE OR REPLACE FUNCTION KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL__ID_EXECUCAO() RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT KELVO.SESSION_VALUE('KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO')::NUMERIC $$;

-- @version 4
-- PKG_CONTA_CONTABIL.POSSUI_FILHOS: 1 when another account of the account's company continues
-- its classification (a synthetic account), 0 for a leaf account or an unknown one.
CREATE OR REPLACE FUNCTION KELVO_FIS.PKG_CONTA_CONTABIL__POSSUI_FILHOS(CODIGO NUMERIC) RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN EXISTS (
         SELECT 1 FROM KELVO_FIS.CONTA_CONTABIL P
           JOIN KELVO_FIS.CONTA_CONTABIL F
             ON F.CODIGO_EMPRESA IS NOT DISTINCT FROM P.CODIGO_EMPRESA
            AND F.CLASSIFICACAO LIKE P.CLASSIFICACAO || '.%'
          WHERE P.CODIGO_CONTA_CONTABIL = CODIGO) THEN 1 ELSE 0 END $$;

-- @version 5
-- PKG_APURACAO_ICMS.CALCULA_VENCIMENTO_FUNDEINFRA: the FUNDEINFRA due date of a period ending on
-- P_DATA_FINAL: day DIA_VENCIMENTO_FUNDEINFRA of the company's KELVO_VEN.PARAMETROS in the
-- following month; the last day of that month when the day is missing or beyond it; NULL for a
-- NULL date (the client's stand-in: database/packages/PkgApuracaoRun.cpp).
CREATE OR REPLACE FUNCTION KELVO_FIS.PKG_APURACAO_ICMS__CALCULA_VENCIMENTO_FUNDEINFRA(P_EMPRESA NUMERIC,
                                                                                    P_DATA_FINAL TIMESTAMP)
RETURNS TIMESTAMP
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN P_DATA_FINAL IS NULL THEN NULL
               WHEN D.DIA IS NULL OR D.DIA < 1 OR D.DIA > EXTRACT(DAY FROM M.ULTIMO) THEN M.ULTIMO
               ELSE M.PRIMEIRO + (D.DIA - 1) * INTERVAL '1 day' END
     FROM (SELECT date_trunc('month', P_DATA_FINAL) + INTERVAL '1 month' AS PRIMEIRO,
                  date_trunc('month', P_DATA_FINAL) + INTERVAL '2 month' - INTERVAL '1 day' AS ULTIMO) M
     LEFT JOIN (SELECT MAX(P.DIA_VENCIMENTO_FUNDEINFRA) AS DIA FROM KELVO_VEN.PARAMETROS P
                 WHERE P.CODIGO_EMPRESA = P_EMPRESA) D ON TRUE $$;
