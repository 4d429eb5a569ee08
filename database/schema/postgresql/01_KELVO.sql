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

-- @version 2
-- The text functions of the schema KELVO, as the client's stand-ins give them: an empty result
-- is NULL.

-- SO_NUMERO: the digits alone.
CREATE OR REPLACE FUNCTION KELVO.SO_NUMERO(TEXTO TEXT) RETURNS TEXT
LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT NULLIF(REGEXP_REPLACE($1, '[^0-9]', '', 'g'), '') $$;

-- RETIRA_ESPACOS: without its blanks; RETIRA_ESPACOS_ENTER: without blanks and line breaks.
CREATE OR REPLACE FUNCTION KELVO.RETIRA_ESPACOS(TEXTO TEXT) RETURNS TEXT
LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT NULLIF(REPLACE($1, ' ', ''), '') $$;

CREATE OR REPLACE FUNCTION KELVO.RETIRA_ESPACOS_ENTER(TEXTO TEXT) RETURNS TEXT
LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT NULLIF(REGEXP_REPLACE($1, '[ \r\n]', '', 'g'), '') $$;

-- TIRA_ACENTO / SEM_ACENTO: the Latin-1 letters with a diacritic as their plain letter; Æ, Ð, Ø,
-- Þ, ß and the signs stay.
CREATE OR REPLACE FUNCTION KELVO.TIRA_ACENTO(TEXTO TEXT) RETURNS TEXT
LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT NULLIF(TRANSLATE($1, 'ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöùúûüýÿ',
                              'AAAAAACEEEEIIIINOOOOOUUUUYaaaaaaceeeeiiiinooooouuuuyy'), '') $$;

CREATE OR REPLACE FUNCTION KELVO.SEM_ACENTO(TEXTO TEXT) RETURNS TEXT
LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT KELVO.TIRA_ACENTO($1) $$;

-- PERMISSAO_EMPRESA(empresa): 1 when the session's user may work on the company (the schema's
-- owner KELVO on every company; another user on the companies KELVO.USUARIO_EMPRESA grants him),
-- else 0.
CREATE OR REPLACE FUNCTION KELVO.PERMISSAO_EMPRESA(EMPRESA NUMERIC) RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN KELVO_ENGINE.SESSION_USER_NAME() = 'KELVO' THEN 1
               WHEN $1 IS NULL THEN 0
               WHEN EXISTS (SELECT 1 FROM KELVO.USUARIO_EMPRESA U
                             WHERE U.USUARIO = KELVO_ENGINE.SESSION_USER_NAME() AND U.CODIGO_EMPRESA = $1) THEN 1
               ELSE 0 END $$;

-- The digits in the mask's places (9 a digit; the other characters as they are); digits beyond
-- the mask are left out.
CREATE OR REPLACE FUNCTION KELVO.APLICA_MASCARA(DIGITOS TEXT, MASCARA TEXT) RETURNS TEXT
LANGUAGE PLPGSQL IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    RESULTADO TEXT := '';
    D INT := 1;
    C TEXT;
BEGIN
    FOREACH C IN ARRAY REGEXP_SPLIT_TO_ARRAY(MASCARA, '') LOOP
        IF C = '9' THEN
            IF D <= LENGTH(DIGITOS) THEN
                RESULTADO := RESULTADO || SUBSTR(DIGITOS, D, 1);
                D := D + 1;
            END IF;
        ELSE
            RESULTADO := RESULTADO || C;
        END IF;
    END LOOP;
    RETURN RESULTADO;
END
$$;

-- FORMATA_CNPJ: 14 digits as a CNPJ (99.999.999/9999-99), 11 as a CPF (999.999.999-99), any
-- other text trimmed as it is.
CREATE OR REPLACE FUNCTION KELVO.FORMATA_CNPJ(CGC TEXT) RETURNS TEXT
LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT NULLIF(CASE WHEN BTRIM($1, ' ') ~ '^[0-9]{14}$' THEN KELVO.APLICA_MASCARA(BTRIM($1, ' '), '99.999.999/9999-99')
                      WHEN BTRIM($1, ' ') ~ '^[0-9]{11}$' THEN KELVO.APLICA_MASCARA(BTRIM($1, ' '), '999.999.999-99')
                      ELSE BTRIM($1, ' ') END, '') $$;

-- FORMATA_RG_INSCRICAO(inscricao [, tipo [, uf]]): a registration of digits (dots, dashes and
-- slashes allowed) in the mask of its state for its number of digits
-- (KELVO.MASCARA_INSCRICAO_ESTADUAL); any other text, or one without a state or a mask, trimmed
-- as it is.
CREATE OR REPLACE FUNCTION KELVO.FORMATA_RG_INSCRICAO(INSCRICAO TEXT, TIPO TEXT DEFAULT NULL, UF TEXT DEFAULT NULL)
RETURNS TEXT
LANGUAGE PLPGSQL STABLE PARALLEL SAFE AS
$$
DECLARE
    IE TEXT := NULLIF(BTRIM(INSCRICAO, ' '), '');
    NUMEROS TEXT;
    M TEXT;
BEGIN
    IF IE IS NULL OR IE !~ '^[0-9./-]+$' OR UF IS NULL THEN
        RETURN IE;
    END IF;
    NUMEROS := REGEXP_REPLACE(IE, '[^0-9]', '', 'g');
    SELECT X.MASCARA INTO M FROM KELVO.MASCARA_INSCRICAO_ESTADUAL X
     WHERE X.UF = BTRIM(FORMATA_RG_INSCRICAO.UF, ' ') AND X.DIGITOS = LENGTH(NUMEROS);
    IF M IS NULL THEN
        RETURN IE;
    END IF;
    RETURN KELVO.APLICA_MASCARA(NUMEROS, M);
END
$$;

-- @version 10
-- PKG_ERRO.MENSAGEM_ERRO as the client's stand-in gives it (database/packages/PkgErro.cpp): the
-- positions the block runner appends to an error raised inside an anonymous block
-- (" (line N of the anonymous block: ...)", once per enclosing block) are left out, and the
-- server's own words for a key, a NOT NULL or a lock failure give the same sentences as the
-- embedded file's.
CREATE OR REPLACE FUNCTION KELVO.PKG_ERRO__MENSAGEM_ERRO(MENSAGEM TEXT) RETURNS TEXT
LANGUAGE PLPGSQL IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
    M TEXT;
    ANTES TEXT;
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
    -- Where the error arose is for the technical message: the last position of the text, while
    -- the text ends with one.
    LOOP
        M := REGEXP_REPLACE(M, '[\x01-\x20]+$', '');
        EXIT WHEN RIGHT(M, 1) IS DISTINCT FROM ')';
        ANTES := SUBSTRING(M FROM '^(.*) \(line [0-9]+ of the anonymous block: ');
        EXIT WHEN ANTES IS NULL;
        M := ANTES;
    END LOOP;
    IF STRPOS(M, 'UNIQUE constraint failed') > 0 OR STRPOS(M, 'ORA-00001:') > 0
       OR STRPOS(M, 'duplicate key value violates unique constraint') > 0 THEN
        RETURN 'Já existe um registro com esta chave. Verifique os dados informados.';
    END IF;
    IF STRPOS(M, 'FOREIGN KEY constraint failed') > 0 OR STRPOS(M, 'violates foreign key constraint') > 0 THEN
        RETURN 'O registro está ligado a outros registros e não pode ser gravado nem excluído desta forma.';
    END IF;
    IF STRPOS(M, 'NOT NULL constraint failed: ') > 0 THEN
        COLUNA := SPLIT_PART(SPLIT_PART(SUBSTR(M, STRPOS(M, 'NOT NULL constraint failed: ') + 28), E'\n', 1), ',', 1);
        IF STRPOS(COLUNA, '.') > 0 THEN
            COLUNA := REGEXP_REPLACE(COLUNA, '^.*\.', '');
        END IF;
        RETURN 'O campo ' || BTRIM(COLUNA) || ' é obrigatório.';
    END IF;
    IF STRPOS(M, 'violates not-null constraint') > 0 AND STRPOS(M, 'null value in column "') > 0 THEN
        RETURN 'O campo ' || UPPER(SUBSTRING(M FROM 'null value in column "([^"]*)')) || ' é obrigatório.';
    END IF;
    IF STRPOS(M, 'database is locked') > 0 OR STRPOS(M, 'could not obtain lock') > 0
       OR STRPOS(M, 'canceling statement due to lock timeout') > 0 OR STRPOS(M, 'deadlock detected') > 0 THEN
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

-- @version 14
-- PKG_ERRO.MENSAGEM_ERRO gains the refusals of a save over a row another user changed or removed
-- since it was read (the update object's check of the stored row, db/UpdateSql.h), as the
-- client's stand-in gives them; every other message goes on to the version before.
ALTER FUNCTION KELVO.PKG_ERRO__MENSAGEM_ERRO(TEXT) RENAME TO PKG_ERRO__MENSAGEM_ERRO_BASE;
CREATE FUNCTION KELVO.PKG_ERRO__MENSAGEM_ERRO(MENSAGEM TEXT) RETURNS TEXT
LANGUAGE PLPGSQL IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
    M TEXT := SPLIT_PART(MENSAGEM, E'\nSQL: ', 1);
BEGIN
    IF STRPOS(M, 'was changed by another session since it was read') > 0 THEN
        RETURN 'O registro foi alterado por outro usuário. Os dados foram recarregados; confira e grave de novo.';
    END IF;
    IF STRPOS(M, 'was removed by another session since it was read') > 0
       OR STRPOS(M, 'rows instead of one (the record was changed') > 0 THEN
        RETURN 'O registro foi excluído por outro usuário.';
    END IF;
    RETURN KELVO.PKG_ERRO__MENSAGEM_ERRO_BASE(MENSAGEM);
END
$$;
