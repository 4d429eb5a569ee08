-- Schema KELVO on a PostgreSQL server: the functions of the stored packages that SQL text calls,
-- as server functions (the procedures stay C++ on the client, see database/README.md). A package
-- function SCHEMA.PKG.FN is the function SCHEMA.PKG__FN. The session's state is what the client's
-- stand-ins keep: the driver sets each session value as the setting kelvo.v_<key> (the key in
-- lower case, dots as "__"), and the database user as kelvo.user.
-- @version 1

-- The session value of a package's state, NULL when unset.
CREATE OR REPLACE FUNCTION KELVO.SESSION_VALUE(KEY TEXT) RETURNS TEXT
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT NULLIF(CURRENT_SETTING('kelvo.v_' || REPLACE(LOWER(KEY), '.', '__'), TRUE), '') $$;

-- GET_EMPRESA: the session's company (NULL until SET_EMPRESA).
CREATE OR REPLACE FUNCTION KELVO.PKG_KELVO__GET_EMPRESA() RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT KELVO.SESSION_VALUE('KELVO.PKG_KELVO.EMPRESA')::NUMERIC $$;

-- GET_NO_INSERT / _UPDATE / _DELETE: 1 = not allowed, from KELVO.RESTRICAO_USUARIO for the
-- session's user and company, a row of the company before the row for every company; NULL when
-- the user has none. The values the session loaded with its company hold while user and company
-- stay, as the package keeps them.
CREATE OR REPLACE FUNCTION KELVO.PKG_KELVO__RESTRICAO(COLUNA TEXT) RETURNS NUMERIC
LANGUAGE PLPGSQL STABLE PARALLEL SAFE AS
$$
DECLARE
    EMPRESA NUMERIC := KELVO.SESSION_VALUE('KELVO.PKG_KELVO.EMPRESA')::NUMERIC;
    USUARIO TEXT := KELVO_ENGINE.SESSION_USER_NAME();
    RESULTADO NUMERIC;
BEGIN
    IF KELVO.SESSION_VALUE('KELVO.PKG_KELVO.RESTRICOES_DE') IS NOT DISTINCT FROM
       USUARIO || '|' || COALESCE(KELVO.SESSION_VALUE('KELVO.PKG_KELVO.EMPRESA'), '') THEN
        RETURN KELVO.SESSION_VALUE('KELVO.PKG_KELVO.' || COLUNA)::NUMERIC;
    END IF;
    EXECUTE FORMAT('SELECT %I FROM KELVO.RESTRICAO_USUARIO
                     WHERE USUARIO = $1 AND (CODIGO_EMPRESA = $2 OR CODIGO_EMPRESA IS NULL)
                     ORDER BY CASE WHEN CODIGO_EMPRESA IS NULL THEN 1 ELSE 0 END
                     FETCH FIRST 1 ROWS ONLY', LOWER(COLUNA))
        INTO RESULTADO USING USUARIO, EMPRESA;
    RETURN RESULTADO;
END
$$;

CREATE OR REPLACE FUNCTION KELVO.PKG_KELVO__GET_NO_INSERT() RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS $$ SELECT KELVO.PKG_KELVO__RESTRICAO('NO_INSERT') $$;

CREATE OR REPLACE FUNCTION KELVO.PKG_KELVO__GET_NO_UPDATE() RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS $$ SELECT KELVO.PKG_KELVO__RESTRICAO('NO_UPDATE') $$;

CREATE OR REPLACE FUNCTION KELVO.PKG_KELVO__GET_NO_DELETE() RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS $$ SELECT KELVO.PKG_KELVO__RESTRICAO('NO_DELETE') $$;

-- PKG_ERRO.MENSAGEM_ERRO(texto): the message of a database error as a user reads it: the known
-- constraint failures in words, otherwise each line without its error code, the server's
-- call-stack lines left out, and an application error's (ORA-20000 to ORA-20999) text alone.
CREATE OR REPLACE FUNCTION KELVO.PKG_ERRO__MENSAGEM_ERRO(MENSAGEM TEXT) RETURNS TEXT
LANGUAGE PLPGSQL IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
    M TEXT;
    LINHA TEXT;
    RESTO TEXT;
    CODIGO INT;
    TEXTO TEXT := '';
    APLICACAO BOOLEAN := FALSE;
    LIMPA TEXT;
    COLUNA TEXT;
BEGIN
    IF MENSAGEM IS NULL THEN
        RETURN NULL;
    END IF;
    -- The statement the engine appends to its errors is no part of the message.
    M := SPLIT_PART(MENSAGEM, E'\nSQL: ', 1);
    IF STRPOS(M, 'UNIQUE constraint failed') > 0 OR STRPOS(M, 'ORA-00001:') > 0 THEN
        RETURN 'Já existe um registro com esta chave. Verifique os dados informados.';
    END IF;
    IF STRPOS(M, 'FOREIGN KEY constraint failed') > 0 THEN
        RETURN 'O registro está ligado a outros registros e não pode ser gravado nem excluído desta forma.';
    END IF;
    IF STRPOS(M, 'NOT NULL constraint failed: ') > 0 THEN
        COLUNA := SPLIT_PART(SPLIT_PART(SUBSTR(M, STRPOS(M, 'NOT NULL constraint failed: ') + 28), E'\n', 1), ',', 1);
        IF STRPOS(COLUNA, '.') > 0 THEN
            COLUNA := REGEXP_REPLACE(COLUNA, '^.*\.', '');
        END IF;
        RETURN 'O campo ' || BTRIM(COLUNA) || ' é obrigatório.';
    END IF;
    IF STRPOS(M, 'database is locked') > 0 THEN
        RETURN 'O registro está sendo alterado por outro usuário. Tente novamente em instantes.';
    END IF;
    FOREACH LINHA IN ARRAY STRING_TO_ARRAY(M, E'\n') LOOP
        LINHA := RTRIM(LINHA, E'\r');
        CODIGO := -1;
        RESTO := NULL;
        IF LINHA ~ '^ORA-[0-9]{5}:' THEN
            CODIGO := SUBSTR(LINHA, 5, 5)::INT;
            RESTO := SUBSTR(LINHA, 11);
        END IF;
        EXIT WHEN APLICACAO AND CODIGO >= 0;
        IF CODIGO BETWEEN 20000 AND 20999 THEN
            APLICACAO := TRUE;
            TEXTO := '';
        END IF;
        IF CODIGO <> 6512 THEN
            LIMPA := REGEXP_REPLACE(REGEXP_REPLACE(CASE WHEN CODIGO >= 0 THEN RESTO ELSE LINHA END,
                                                   '^[\x01-\x20]+', ''), '[\x01-\x20]+$', '');
            IF LIMPA <> '' THEN
                IF TEXTO <> '' THEN
                    TEXTO := TEXTO || E'\n';
                END IF;
                TEXTO := TEXTO || LIMPA;
            END IF;
        END IF;
    END LOOP;
    RETURN NULLIF(TEXTO, '');
END
$$;
