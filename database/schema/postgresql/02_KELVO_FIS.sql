-- Schema KELVO_FIS on a PostgreSQL server: the package functions that SQL text calls (see
-- 01_KELVO.sql).
-- @version 1

-- PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO: the run number of the session's last recording of
-- inconsistencies; NULL when none is pending.
CREATE OR REPLACE FUNCTION KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL__ID_EXECUCAO() RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT KELVO.SESSION_VALUE('KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO')::NUMERIC $$;
