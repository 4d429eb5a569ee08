-- The engine's objects on a PostgreSQL server, in the schema kelvo_engine: Oracle's built-in SQL
-- functions with the rules platform/sqlfuncs follows on the embedded database (an empty text is
-- NULL, decimal rounding, the session's number and date formats, Portuguese month and day names),
-- Oracle's date arithmetic and || as operators, DUAL, and the session's clock and user.
--
-- The SQL adapter calls these functions schema-qualified (kelvo_engine.to_char(...)), so that no
-- built-in of the same name wins an overload; the operators work through the session's search
-- path (kelvo_engine, pg_catalog, public), where they come before the built-in ones. Bodies that
-- use an operator the schema redefines name pg_catalog's explicitly.
--
-- The session state lives in custom settings that the driver sets: kelvo.user (the database user
-- the module sees as USER), kelvo.clock_offset_ms (SYSDATE: the client's local time, an offset the
-- tests set included, as milliseconds from UTC), kelvo.nls_decimal, kelvo.nls_group and
-- kelvo.nls_date_format.
--
-- Every statement is repeatable: the driver runs the whole text again whenever it changes.

CREATE SCHEMA IF NOT EXISTS kelvo_engine;

CREATE OR REPLACE VIEW kelvo_engine.dual AS SELECT 'X'::varchar(1) AS dummy;

-- ---------------------------------------------------------------------------------------------
-- Session

CREATE OR REPLACE FUNCTION kelvo_engine.setting(name text, fallback text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT coalesce(nullif(current_setting('kelvo.' || name, true), ''), fallback) $$;

-- SYSDATE: the statement's start on the client's clock, in whole seconds.
CREATE OR REPLACE FUNCTION kelvo_engine.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT date_trunc('second', (statement_timestamp() AT TIME ZONE 'UTC')
          OPERATOR(pg_catalog.+) kelvo_engine.setting('clock_offset_ms', '0')::bigint * interval '1 millisecond')::timestamp(0) $$;

-- USER: the module's database user, which is not the server's login role.
CREATE OR REPLACE FUNCTION kelvo_engine.session_user_name() RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT kelvo_engine.setting('user', session_user::text)::varchar $$;

CREATE OR REPLACE FUNCTION kelvo_engine.fail(message text) RETURNS void
LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22023'; END $$;

-- The value at 15 significant digits when it has decimals, as the engine reads every NUMBER.
CREATE OR REPLACE FUNCTION kelvo_engine.normalize(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN n = 0 OR scale(n) = 0 OR n <> n THEN n
               ELSE trim_scale(pg_catalog.round(n, 14 - pg_catalog.floor(log(10, pg_catalog.abs(n)))::int)) END $$;

-- ---------------------------------------------------------------------------------------------
-- Operators: Oracle's date arithmetic, || with NULL as empty text

-- A DATE lies between the years 1 and 9999, as the embedded database keeps it: a date moved beyond
-- is ORA-01841, as Oracle's beyond its years. It takes the operands, so that the server folds it
-- into a constant only where they are constants (and the date out of range).
CREATE OR REPLACE FUNCTION kelvo_engine.date_out_of_range(d timestamp, days numeric) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0',
                               ERRCODE = '22008'; END $$;

-- date + n: n days later, fractions of a day included; a DATE holds whole seconds. Ten thousand
-- years of days bound the number first, where the interval would overflow. One expression, which
-- the server writes into the query in place of the call.
CREATE OR REPLACE FUNCTION kelvo_engine.date_plus_days(d timestamp, days numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN d IS NULL OR days IS NULL THEN NULL
               WHEN pg_catalog.abs(days) >= 3660000 THEN kelvo_engine.date_out_of_range(d, days)
               WHEN (d OPERATOR(pg_catalog.+) make_interval(secs => pg_catalog.round(days * 86400)))::timestamp(0)
                    BETWEEN TIMESTAMP '0001-01-01 00:00:00' AND TIMESTAMP '9999-12-31 23:59:59'
               THEN (d OPERATOR(pg_catalog.+) make_interval(secs => pg_catalog.round(days * 86400)))::timestamp(0)
               ELSE kelvo_engine.date_out_of_range(d, days) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.days_plus_date(days numeric, d timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT kelvo_engine.date_plus_days(d, days) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.date_minus_days(d timestamp, days numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT kelvo_engine.date_plus_days(d, OPERATOR(pg_catalog.-) days) $$;

-- date - date: the days between them, a fraction for the time of day.
CREATE OR REPLACE FUNCTION kelvo_engine.date_minus_date(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT trim_scale(extract(epoch FROM a OPERATOR(pg_catalog.-) b) / 86400) $$;

-- What Oracle refuses: date + date (ORA-00975) and number - date (ORA-00932). NULL gives NULL, as
-- on the embedded database, which cannot tell the type of a NULL.
CREATE OR REPLACE FUNCTION kelvo_engine.date_plus_date(a timestamp, b timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = 'ORA-00975: date + date not allowed', ERRCODE = '42804'; END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.number_minus_date(n numeric, d timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = 'ORA-00932: inconsistent datatypes: expected NUMBER got DATE',
                               ERRCODE = '42804'; END $$;

-- A text in arithmetic with a number is read as a number, as Oracle converts it (ORA-01722 when
-- it is none); the empty text is NULL.
CREATE OR REPLACE FUNCTION kelvo_engine.text_plus_number(a text, b numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT kelvo_engine.text_number(nullif(a, '')) OPERATOR(pg_catalog.+) b $$;

CREATE OR REPLACE FUNCTION kelvo_engine.number_plus_text(a numeric, b text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT a OPERATOR(pg_catalog.+) kelvo_engine.text_number(nullif(b, '')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.text_minus_number(a text, b numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT kelvo_engine.text_number(nullif(a, '')) OPERATOR(pg_catalog.-) b $$;

CREATE OR REPLACE FUNCTION kelvo_engine.number_minus_text(a numeric, b text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT a OPERATOR(pg_catalog.-) kelvo_engine.text_number(nullif(b, '')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.concat_text(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT nullif(pg_catalog.concat(a, b), '') $$;

-- A value joined to a text: a number as its shortest text (1.5, not a NUMBER(15,2)'s 1.50), as the
-- embedded database writes it.
CREATE OR REPLACE FUNCTION kelvo_engine.concat_part(v anynonarray) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_typeof(v) IN ('numeric'::regtype, 'bigint'::regtype, 'integer'::regtype, 'smallint'::regtype)
               THEN trim_scale(v::text::numeric)::text ELSE v::text END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.concat_any(a text, b anynonarray) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT nullif(pg_catalog.concat(a, kelvo_engine.concat_part(b)), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.concat_any(a anynonarray, b text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT nullif(pg_catalog.concat(kelvo_engine.concat_part(a), b), '') $$;

DO $$
DECLARE
    op record;
BEGIN
    FOR op IN SELECT * FROM (VALUES
        ('+', 'timestamp', 'numeric', 'kelvo_engine.date_plus_days'),
        ('+', 'numeric', 'timestamp', 'kelvo_engine.days_plus_date'),
        ('-', 'timestamp', 'numeric', 'kelvo_engine.date_minus_days'),
        ('-', 'timestamp', 'timestamp', 'kelvo_engine.date_minus_date'),
        ('+', 'timestamp', 'timestamp', 'kelvo_engine.date_plus_date'),
        ('-', 'numeric', 'timestamp', 'kelvo_engine.number_minus_date'),
        ('+', 'text', 'numeric', 'kelvo_engine.text_plus_number'),
        ('+', 'numeric', 'text', 'kelvo_engine.number_plus_text'),
        ('-', 'text', 'numeric', 'kelvo_engine.text_minus_number'),
        ('-', 'numeric', 'text', 'kelvo_engine.number_minus_text'),
        ('||', 'text', 'text', 'kelvo_engine.concat_text'),
        ('||', 'text', 'anynonarray', 'kelvo_engine.concat_any'),
        ('||', 'anynonarray', 'text', 'kelvo_engine.concat_any')) AS t(name, lefttype, righttype, fn)
    LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                       WHERE n.nspname = 'kelvo_engine' AND o.oprname = op.name
                         AND o.oprleft = op.lefttype::regtype AND o.oprright = op.righttype::regtype) THEN
            EXECUTE format('CREATE OPERATOR kelvo_engine.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %s)',
                           op.name, op.lefttype, op.righttype, op.fn);
        END IF;
    END LOOP;
END $$;

-- ---------------------------------------------------------------------------------------------
-- NULLs and comparisons

CREATE OR REPLACE FUNCTION kelvo_engine.nvl(a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(a, b) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.nvl2(a anyelement, b anycompatible, c anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.nvl2(a text, b anycompatible, c anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN a IS NULL THEN c ELSE b END $$;

-- GREATEST / LEAST: NULL when any argument is NULL (PostgreSQL's own skip NULLs).
CREATE OR REPLACE FUNCTION kelvo_engine.greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.least(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END $$;

-- ---------------------------------------------------------------------------------------------
-- Numbers

-- ROUND(n [, places]) half away from zero, TRUNC(n [, places]) towards zero, on the decimal
-- value; a fractional count of places is truncated.
CREATE OR REPLACE FUNCTION kelvo_engine.round(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_catalog.trunc(places) > 0 THEN trim_scale(pg_catalog.round(kelvo_engine.normalize(n), least(pg_catalog.trunc(places), 400)::int))
               ELSE pg_catalog.round(kelvo_engine.normalize(n), greatest(pg_catalog.trunc(places), -400)::int) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.trunc(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_catalog.trunc(places) > 0 THEN trim_scale(pg_catalog.trunc(kelvo_engine.normalize(n), least(pg_catalog.trunc(places), 400)::int))
               ELSE pg_catalog.trunc(kelvo_engine.normalize(n), greatest(pg_catalog.trunc(places), -400)::int) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.abs(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.abs(n) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.floor(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.floor(kelvo_engine.normalize(n)) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.ceil(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.ceil(kelvo_engine.normalize(n)) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.sign(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.sign(kelvo_engine.normalize(n)) $$;

-- MOD(m, n) = m - n * TRUNC(m / n): the sign of m; MOD(m, 0) = m.
CREATE OR REPLACE FUNCTION kelvo_engine.mod(m numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN n = 0 THEN m ELSE trim_scale(pg_catalog.mod(kelvo_engine.normalize(m), kelvo_engine.normalize(n))) END $$;

-- A text used as a number: SQL's own form ('.' decimal) or the session's decimal character, as
-- Oracle's implicit conversion reads it; else ORA-01722.
CREATE OR REPLACE FUNCTION kelvo_engine.text_number(s text) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT coalesce(kelvo_engine.read_number(s, '.'), kelvo_engine.parse_number(s, kelvo_engine.setting('nls_decimal', ','))) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.round(s text, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.round(kelvo_engine.text_number(s), places) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.trunc(s text, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.trunc(kelvo_engine.text_number(s), places) $$;

-- ---------------------------------------------------------------------------------------------
-- Texts (in characters; a result of no characters is NULL)

CREATE OR REPLACE FUNCTION kelvo_engine.concat(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.concat(a, b), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.concat(a text, b numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.concat(a, kelvo_engine.to_char(b)), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.concat(a numeric, b text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.concat(kelvo_engine.to_char(a), b), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.concat(a numeric, b numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.concat(kelvo_engine.to_char(a), kelvo_engine.to_char(b)), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.length(s text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.length(s), 0) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.length(n numeric) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.length(kelvo_engine.to_char(n)) $$;

-- SUBSTR(s, position [, length]): position 0 counts as 1, a negative one from the end; NULL when
-- the position lies outside the text, the length is below 1, or an argument is NULL.
CREATE OR REPLACE FUNCTION kelvo_engine.substr(s text, pos numeric, len numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    n bigint := pg_catalog.length(s);
    p bigint := pg_catalog.trunc(pos);
    start bigint;
    taken bigint;
BEGIN
    IF p = 0 THEN
        p := 1;
    END IF;
    start := CASE WHEN p > 0 THEN p - 1 ELSE n + p END;
    IF start < 0 OR start >= n THEN
        RETURN NULL;
    END IF;
    taken := least(n - start, pg_catalog.trunc(len));
    IF taken < 1 THEN
        RETURN NULL;
    END IF;
    RETURN pg_catalog.substr(s, (start + 1)::int, taken::int);
END
$$;

CREATE OR REPLACE FUNCTION kelvo_engine.substr(s text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.substr(s, pos, pg_catalog.length(s)::numeric) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.substr(n numeric, pos numeric, len numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.substr(kelvo_engine.to_char(n), pos, len) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.substr(n numeric, pos numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.substr(kelvo_engine.to_char(n), pos) $$;

-- INSTR(s, sub [, position [, occurrence]]): the position of the occurrence-th sub, searching
-- forward from position or, for a negative one, backward from that many characters before the
-- end; occurrences may overlap; 0 when not found or for position 0.
CREATE OR REPLACE FUNCTION kelvo_engine.instr(s text, sub text, pos numeric, occurrence numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_catalog.trunc(occurrence) < 1
                THEN kelvo_engine.fail_numeric(format('ORA-01428: argument ''%s'' is out of range', pg_catalog.trunc(occurrence)))
               WHEN pg_catalog.trunc(pos) = 0 OR pg_catalog.length(sub) > pg_catalog.length(s) THEN 0
               ELSE oracle.instr(s, sub, pg_catalog.trunc(pos)::int, pg_catalog.trunc(occurrence)::int) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.instr(s text, sub text, pos numeric DEFAULT 1) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pos = 1 THEN pg_catalog.strpos(s, sub)::numeric ELSE kelvo_engine.instr(s, sub, pos, 1) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.instr(n numeric, sub text, pos numeric DEFAULT 1, occurrence numeric DEFAULT 1) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.instr(kelvo_engine.to_char(n), sub, pos, occurrence) $$;

-- LPAD(s, n [, pad]) / RPAD: padded with pad (one blank by default) to n characters, or cut to
-- the first n; NULL for n < 1.
CREATE OR REPLACE FUNCTION kelvo_engine.lpad(s text, width numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_catalog.trunc(width) < 1 THEN NULL
               WHEN pg_catalog.trunc(width) > 1000000 THEN kelvo_engine.fail('ORA-01489: result of string concatenation is too long')::text
               ELSE pg_catalog.lpad(s, pg_catalog.trunc(width)::int, fill) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.rpad(s text, width numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_catalog.trunc(width) < 1 THEN NULL
               WHEN pg_catalog.trunc(width) > 1000000 THEN kelvo_engine.fail('ORA-01489: result of string concatenation is too long')::text
               ELSE pg_catalog.rpad(s, pg_catalog.trunc(width)::int, fill) END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.lpad(n numeric, width numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.lpad(kelvo_engine.to_char(n), width, fill) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.rpad(n numeric, width numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.rpad(kelvo_engine.to_char(n), width, fill) $$;

-- REPLACE(s, search [, replacement]): a NULL replacement removes, a NULL search returns s.
CREATE OR REPLACE FUNCTION kelvo_engine.replace(s text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN search IS NULL THEN s ELSE nullif(pg_catalog.replace(s, search, coalesce(replacement, '')), '') END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.replace(n numeric, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT kelvo_engine.replace(kelvo_engine.to_char(n), search, replacement) $$;

-- TRIM / LTRIM / RTRIM(s [, set]): the characters of set (one blank by default) taken off.
CREATE OR REPLACE FUNCTION kelvo_engine.trim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.btrim(s, chars), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.ltrim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.ltrim(s, chars), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.rtrim(s text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rtrim(s, chars), '') $$;

CREATE OR REPLACE FUNCTION kelvo_engine.trim(n numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.trim(kelvo_engine.to_char(n), chars) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.ltrim(n numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.ltrim(kelvo_engine.to_char(n), chars) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.rtrim(n numeric, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.rtrim(kelvo_engine.to_char(n), chars) $$;

-- UPPER, LOWER, INITCAP on Unicode letters (the database's character type is UTF-8).
CREATE OR REPLACE FUNCTION kelvo_engine.upper(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.upper(s) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.lower(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.lower(s) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.initcap(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.initcap(s) $$;

-- TRANSLATE(s, from, to): characters of from replaced by those at the same place in to, or
-- removed where to is shorter.
CREATE OR REPLACE FUNCTION kelvo_engine.translate(s text, source text, target text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.translate(s, source, target), '') $$;

-- CHR(n): codes up to 255 are Latin-1 (CHR(233) = 'é'); a larger code is the bytes of one UTF-8
-- character (CHR(50089) = 'é').
CREATE OR REPLACE FUNCTION kelvo_engine.chr(code numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    n bigint := pg_catalog.trunc(code);
    bytes bytea := ''::bytea;
    decoded text;
BEGIN
    IF n < 0 OR n > 4294967295 THEN
        PERFORM kelvo_engine.fail('ORA-01722: invalid number');
    END IF;
    IF n < 256 THEN
        RETURN pg_catalog.chr(n::int);
    END IF;
    WHILE n > 0 LOOP
        bytes := set_byte('\x00'::bytea, 0, (n % 256)::int) || bytes;
        n := n / 256;
    END LOOP;
    BEGIN
        decoded := convert_from(bytes, 'UTF8');
    EXCEPTION WHEN OTHERS THEN
        PERFORM kelvo_engine.fail('ORA-01722: invalid number');
    END;
    IF pg_catalog.length(decoded) <> 1 OR pg_catalog.ascii(decoded) < 128 THEN
        PERFORM kelvo_engine.fail('ORA-01722: invalid number');
    END IF;
    RETURN decoded;
END
$$;

-- ASCII(s): the code of the first character, in CHR's numbering.
CREATE OR REPLACE FUNCTION kelvo_engine.ascii(s text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    first text := pg_catalog.substr(s, 1, 1);
    bytes bytea;
    code bigint := 0;
BEGIN
    IF pg_catalog.ascii(first) < 256 THEN
        RETURN pg_catalog.ascii(first);
    END IF;
    bytes := convert_to(first, 'UTF8');
    FOR i IN 0 .. octet_length(bytes) - 1 LOOP
        code := code * 256 + get_byte(bytes, i);
    END LOOP;
    RETURN code;
END
$$;

-- The pattern of text LIKE pattern ESCAPE c (Oracle's LIKE condition) in the server's form, whose
-- escape is a backslash: after c only %, _ or c itself may stand (ORA-01424, also for a c at the
-- end), c is one character (ORA-01425), and a backslash is an ordinary character. The SQL adapter
-- writes every LIKE with ESCAPE through it: like_pattern('50!%', '!') = '50\%'. Immutable, so
-- that a constant pattern is one constant to the planner, which an index then serves.
CREATE OR REPLACE FUNCTION kelvo_engine.like_pattern(pattern text, escape_character text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    written text := '';
    c text;
    i int := 1;
    n int := pg_catalog.length(pattern);
BEGIN
    IF pg_catalog.length(escape_character) <> 1 THEN
        PERFORM kelvo_engine.fail('ORA-01425: escape character must be character string of length 1');
    END IF;
    WHILE i <= n LOOP
        c := pg_catalog.substr(pattern, i, 1);
        IF c = escape_character THEN
            c := pg_catalog.substr(pattern, i + 1, 1);
            IF c NOT IN ('%', '_') AND c <> escape_character THEN
                PERFORM kelvo_engine.fail('ORA-01424: missing or illegal character following the escape character');
            END IF;
            written := pg_catalog.concat(written, '\', c);
            i := i + 2;
        ELSE
            written := pg_catalog.concat(written, CASE WHEN c = '\' THEN '\\' ELSE c END);
            i := i + 1;
        END IF;
    END LOOP;
    RETURN written;
END
$$;

-- ---------------------------------------------------------------------------------------------
-- Dates

-- A text used as a DATE: its ISO form, or the session's date format, as Oracle converts it.
CREATE OR REPLACE FUNCTION kelvo_engine.text_date(s text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS
$$
BEGIN
    IF s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?$' THEN
        RETURN s::timestamp(0);
    END IF;
    RETURN kelvo_engine.to_date(s);
END
$$;

-- ADD_MONTHS(d, n): the same day n months later; from a month's last day, or into a shorter
-- month, the target month's last day.
CREATE OR REPLACE FUNCTION kelvo_engine.add_months(d timestamp, months numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN extract(year FROM d) * 12 + extract(month FROM d) - 1 + pg_catalog.trunc(months) NOT BETWEEN 12 AND 119999
               THEN kelvo_engine.fail_date('ORA-01841: (full) year must be between -4713 and +9999, and not be 0')
               ELSE oracle.add_months(d, pg_catalog.trunc(months)::int)::timestamp(0) END $$;

-- LAST_DAY(d): the last day of d's month, at d's time of day.
CREATE OR REPLACE FUNCTION kelvo_engine.last_day(d timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT oracle.last_day(d)::timestamp(0) $$;

-- MONTHS_BETWEEN(a, b): whole when both fall on the same day of the month or both on their
-- month's last day; else the rest counted in days of a 31-day month, the time of day included.
CREATE OR REPLACE FUNCTION kelvo_engine.months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE
    WHEN extract(day FROM a) = extract(day FROM b)
      OR (a::date = kelvo_engine.last_day(a)::date AND b::date = kelvo_engine.last_day(b)::date)
    THEN (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
    ELSE kelvo_engine.normalize((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
         + (extract(day FROM a) - extract(day FROM b)
            + (extract(epoch FROM a::time) - extract(epoch FROM b::time)) / 86400) / 31)
    END $$;

-- The unit of a ROUND or TRUNC date format.
CREATE OR REPLACE FUNCTION kelvo_engine.date_unit(fmt text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    f text := pg_catalog.upper(fmt);
BEGIN
    RETURN CASE
        WHEN f IN ('CC', 'SCC') THEN 'century'
        WHEN f IN ('SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN 'year'
        WHEN f = 'Q' THEN 'quarter'
        WHEN f IN ('MONTH', 'MON', 'MM', 'RM') THEN 'month'
        WHEN f = 'WW' THEN 'weekofyear'
        WHEN f = 'IW' THEN 'isoweek'
        WHEN f = 'W' THEN 'weekofmonth'
        WHEN f IN ('DAY', 'DY', 'D') THEN 'week'
        WHEN f IN ('DDD', 'DD', 'J') THEN 'day'
        WHEN f IN ('HH', 'HH12', 'HH24') THEN 'hour'
        WHEN f = 'MI' THEN 'minute'
        ELSE kelvo_engine.fail('ORA-01899: bad precision specifier')::text
    END;
END
$$;

-- The start of the period of unit that holds d.
CREATE OR REPLACE FUNCTION kelvo_engine.period_start(d timestamp, unit text) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE unit
    WHEN 'century' THEN make_timestamp(((extract(year FROM d)::int - 1) / 100 * 100 + 1), 1, 1, 0, 0, 0)
    WHEN 'year' THEN date_trunc('year', d)
    WHEN 'quarter' THEN date_trunc('quarter', d)
    WHEN 'month' THEN date_trunc('month', d)
    WHEN 'weekofyear' THEN date_trunc('day', d) OPERATOR(pg_catalog.-) ((extract(doy FROM d)::int - 1) % 7) * interval '1 day'
    WHEN 'isoweek' THEN date_trunc('week', d)
    WHEN 'weekofmonth' THEN date_trunc('day', d) OPERATOR(pg_catalog.-) ((extract(day FROM d)::int - 1) % 7) * interval '1 day'
    WHEN 'week' THEN date_trunc('day', d) OPERATOR(pg_catalog.-) extract(dow FROM d)::int * interval '1 day'
    WHEN 'day' THEN date_trunc('day', d)
    WHEN 'hour' THEN date_trunc('hour', d)
    WHEN 'minute' THEN date_trunc('minute', d)
    END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.trunc(d timestamp, fmt text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.period_start(d, kelvo_engine.date_unit(fmt))::timestamp(0) $$;

-- ROUND(d [, fmt]): years turn up from July 1, quarters from the 16th of their second month,
-- months from the 16th, days from noon, hours from minute 30, minutes from second 30, weeks from
-- half a week on.
CREATE OR REPLACE FUNCTION kelvo_engine.round(d timestamp, fmt text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    unit text := kelvo_engine.date_unit(fmt);
    start timestamp := kelvo_engine.period_start(d, unit);
    up boolean;
BEGIN
    up := CASE unit
        WHEN 'century' THEN (extract(year FROM d)::int - 1) % 100 >= 50
        WHEN 'year' THEN extract(month FROM d) >= 7
        WHEN 'quarter' THEN (extract(month FROM d)::int - 1) % 3 = 2
                            OR ((extract(month FROM d)::int - 1) % 3 = 1 AND extract(day FROM d) >= 16)
        WHEN 'month' THEN extract(day FROM d) >= 16
        WHEN 'day' THEN extract(hour FROM d) >= 12
        WHEN 'hour' THEN extract(minute FROM d) >= 30
        WHEN 'minute' THEN extract(second FROM d) >= 30
        ELSE d OPERATOR(pg_catalog.-) start >= interval '3 days 12 hours'
    END;
    IF NOT up THEN
        RETURN start;
    END IF;
    RETURN (start OPERATOR(pg_catalog.+) CASE unit
        WHEN 'century' THEN interval '100 years'
        WHEN 'year' THEN interval '1 year'
        WHEN 'quarter' THEN interval '3 months'
        WHEN 'month' THEN interval '1 month'
        WHEN 'day' THEN interval '1 day'
        WHEN 'hour' THEN interval '1 hour'
        WHEN 'minute' THEN interval '1 minute'
        ELSE interval '7 days'
    END)::timestamp(0);
END
$$;

-- EXTRACT(field FROM d) of a DATE, as a whole number.
CREATE OR REPLACE FUNCTION kelvo_engine.extract_field(field text, d timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN d IS NULL THEN NULL
               WHEN pg_catalog.upper(field) IN ('YEAR', 'MONTH', 'DAY', 'HOUR', 'MINUTE', 'SECOND')
               THEN pg_catalog.trunc(date_part(pg_catalog.lower(field), d))::numeric
               ELSE kelvo_engine.fail('ORA-30076: invalid extract field for extract source')::text::numeric END $$;

-- ---------------------------------------------------------------------------------------------
-- Numbers as texts and texts as numbers (Oracle's number format models)

CREATE OR REPLACE FUNCTION kelvo_engine.fail_numeric(message text) RETURNS numeric
LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22023'; END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.fail_text(message text) RETURNS text
LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22023'; END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.fail_date(message text) RETURNS timestamp(0)
LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22023'; END $$;

-- TO_CHAR(n) without a format: the shortest text of the value at 15 significant digits, the
-- session's decimal character, no zero before it (0.5 is ',5'); beyond 64 characters in
-- scientific notation.
CREATE OR REPLACE FUNCTION kelvo_engine.number_text(n numeric, dchar text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    s text;
    e int;
    m numeric;
BEGIN
    IF n <> n THEN
        RETURN 'NaN';
    END IF;
    s := trim_scale(kelvo_engine.normalize(n))::text;
    IF pg_catalog.length(s) > 64 THEN
        m := kelvo_engine.normalize(n);
        e := pg_catalog.floor(log(10, pg_catalog.abs(m)))::int;
        m := pg_catalog.round(m / power(10::numeric, e), 14);
        IF pg_catalog.abs(m) >= 10 THEN
            m := m / 10;
            e := e + 1;
        END IF;
        RETURN pg_catalog.replace(trim_scale(m)::text, '.', dchar) || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END
               || CASE WHEN pg_catalog.abs(e) < 10 THEN '0' ELSE '' END || pg_catalog.abs(e)::text;
    END IF;
    IF s LIKE '0.%' THEN
        s := pg_catalog.substr(s, 2);
    ELSIF s LIKE '-0.%' THEN
        s := '-' || pg_catalog.substr(s, 3);
    END IF;
    RETURN pg_catalog.replace(s, '.', dchar);
END
$$;

-- TO_CHAR(n, fmt) with FM, B, S (leading or trailing), 9, 0, '.', ',', D, G, MI, PR and TM.
-- Without FM the text is as wide as the model plus a sign position; a value whose integer part
-- does not fit gives a row of '#' of that width. Other elements: ORA-01481.
CREATE OR REPLACE FUNCTION kelvo_engine.format_number(n numeric, fmt text, dchar text, gchar text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    f text := pg_catalog.upper(fmt);
    flen int := pg_catalog.length(f);
    fill boolean := false;
    blank boolean := false;
    sign text := '';          -- '', 'S<' leading S, 'S>' trailing S, 'MI', 'PR'
    int_part text := '';      -- '9', '0', ',' and 'G'
    has_point boolean := false;
    point_kind text := '';
    frac_part text := '';
    digits_seen boolean := false;
    ended boolean := false;
    i int := 1;
    c text;
    int_slots int;
    width int;
    fixed text;
    negative boolean;
    int_digits text;
    frac_digits text;
    zero boolean;
    frac_keep int;
    first_zero_slot int;
    slot int;
    from_right int;
    last_digit_pos int;
    int_chars text[];
    printed boolean[];
    any_printed boolean;
    seen_printed boolean;
    body text;
    out text;
BEGIN
    IF f IN ('TM', 'TM9', 'FMTM', 'FMTM9') THEN
        RETURN kelvo_engine.number_text(n, dchar);
    END IF;
    WHILE i <= flen LOOP
        IF ended THEN
            PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
        END IF;
        c := pg_catalog.substr(f, i, 1);
        IF NOT digits_seen AND pg_catalog.substr(f, i, 2) = 'FM' THEN
            fill := true;
            i := i + 2;
        ELSIF NOT digits_seen AND c = 'B' THEN
            blank := true;
            i := i + 1;
        ELSIF c = 'S' THEN
            IF sign <> '' THEN
                PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
            END IF;
            sign := CASE WHEN digits_seen THEN 'S>' ELSE 'S<' END;
            ended := digits_seen;
            i := i + 1;
        ELSIF digits_seen AND pg_catalog.substr(f, i, 2) IN ('MI', 'PR') THEN
            IF sign <> '' THEN
                PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
            END IF;
            sign := pg_catalog.substr(f, i, 2);
            ended := true;
            i := i + 2;
        ELSIF c IN ('9', '0') THEN
            IF has_point THEN
                frac_part := frac_part || c;
            ELSE
                int_part := int_part || c;
            END IF;
            digits_seen := true;
            i := i + 1;
        ELSIF c IN (',', 'G') THEN
            IF has_point OR pg_catalog.length(pg_catalog.replace(pg_catalog.replace(int_part, ',', ''), 'G', '')) = 0 THEN
                PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
            END IF;
            int_part := int_part || c;
            i := i + 1;
        ELSIF c IN ('.', 'D') THEN
            IF has_point THEN
                PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
            END IF;
            has_point := true;
            point_kind := c;
            digits_seen := true;
            i := i + 1;
        ELSE
            PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
        END IF;
    END LOOP;
    int_slots := pg_catalog.length(pg_catalog.replace(pg_catalog.replace(int_part, ',', ''), 'G', ''));
    IF sign = 'S<' AND int_slots + pg_catalog.length(frac_part) = 0 THEN
        PERFORM kelvo_engine.fail('ORA-01481: invalid number format model');
    END IF;
    width := pg_catalog.length(int_part) + pg_catalog.length(frac_part) + CASE WHEN has_point THEN 1 ELSE 0 END
             + CASE WHEN sign = 'PR' THEN 2 ELSE 1 END;
    IF n <> n OR n IN ('Infinity'::numeric, '-Infinity'::numeric) THEN
        RETURN repeat('#', width);
    END IF;

    fixed := pg_catalog.round(kelvo_engine.normalize(n), pg_catalog.length(frac_part))::text;
    negative := pg_catalog.left(fixed, 1) = '-';
    IF negative THEN
        fixed := pg_catalog.substr(fixed, 2);
    END IF;
    int_digits := split_part(fixed, '.', 1);
    frac_digits := split_part(fixed, '.', 2);
    int_digits := pg_catalog.ltrim(int_digits, '0');
    zero := int_digits = '' AND pg_catalog.rtrim(frac_digits, '0') = '';
    negative := negative AND NOT zero;

    IF pg_catalog.length(int_digits) > int_slots THEN
        RETURN repeat('#', width);
    END IF;
    IF blank AND zero THEN
        RETURN CASE WHEN fill THEN NULL ELSE repeat(' ', width) END;
    END IF;

    -- In fill mode, trailing zeros under '9' go away.
    frac_keep := pg_catalog.length(frac_digits);
    IF fill THEN
        WHILE frac_keep > 0 AND pg_catalog.substr(frac_part, frac_keep, 1) = '9'
              AND pg_catalog.substr(frac_digits, frac_keep, 1) = '0' LOOP
            frac_keep := frac_keep - 1;
        END LOOP;
    END IF;

    -- The integer part, filled from the right; from the leftmost '0' on, missing digits are zeros.
    first_zero_slot := int_slots;
    slot := 0;
    FOR j IN 1 .. pg_catalog.length(int_part) LOOP
        c := pg_catalog.substr(int_part, j, 1);
        IF c = '0' THEN
            first_zero_slot := slot;
            EXIT;
        END IF;
        IF c = '9' THEN
            slot := slot + 1;
        END IF;
    END LOOP;
    int_chars := array_fill(' '::text, ARRAY[greatest(pg_catalog.length(int_part), 1)]);
    printed := array_fill(false, ARRAY[greatest(pg_catalog.length(int_part), 1)]);
    from_right := 0;
    last_digit_pos := 0;
    FOR j IN REVERSE pg_catalog.length(int_part) .. 1 LOOP
        c := pg_catalog.substr(int_part, j, 1);
        CONTINUE WHEN c NOT IN ('9', '0');
        IF last_digit_pos = 0 THEN
            last_digit_pos := j;
        END IF;
        slot := int_slots - 1 - from_right;
        IF from_right < pg_catalog.length(int_digits) THEN
            int_chars[j] := pg_catalog.substr(int_digits, pg_catalog.length(int_digits) - from_right, 1);
            printed[j] := true;
        ELSIF slot >= first_zero_slot THEN
            int_chars[j] := '0';
            printed[j] := true;
        END IF;
        from_right := from_right + 1;
    END LOOP;
    -- A zero integer part shows one '0' when nothing else would show.
    any_printed := last_digit_pos > 0 AND printed[last_digit_pos];
    IF NOT any_printed AND last_digit_pos > 0 AND (NOT has_point OR (fill AND frac_keep = 0)) THEN
        int_chars[last_digit_pos] := '0';
        printed[last_digit_pos] := true;
    END IF;
    seen_printed := false;
    FOR j IN 1 .. pg_catalog.length(int_part) LOOP
        c := pg_catalog.substr(int_part, j, 1);
        IF c IN ('9', '0') THEN
            seen_printed := seen_printed OR printed[j];
        ELSIF seen_printed THEN
            int_chars[j] := CASE WHEN c = 'G' THEN gchar ELSE ',' END;
        END IF;
    END LOOP;

    body := CASE WHEN pg_catalog.length(int_part) = 0 THEN '' ELSE array_to_string(int_chars, '') END;
    IF has_point THEN
        body := body || CASE WHEN point_kind = 'D' THEN dchar ELSE '.' END;
    END IF;
    body := body || pg_catalog.left(frac_digits, frac_keep);
    body := pg_catalog.ltrim(body, ' ');

    out := CASE sign
        WHEN '' THEN CASE WHEN negative THEN '-' WHEN fill THEN '' ELSE ' ' END || body
        WHEN 'S<' THEN CASE WHEN negative THEN '-' ELSE '+' END || body
        WHEN 'S>' THEN body || CASE WHEN negative THEN '-' ELSE '+' END
        WHEN 'MI' THEN body || CASE WHEN negative THEN '-' WHEN fill THEN '' ELSE ' ' END
        ELSE CASE WHEN negative THEN '<' || body || '>' WHEN fill THEN body ELSE ' ' || body || ' ' END
    END;
    IF NOT fill AND pg_catalog.length(out) < width THEN
        out := repeat(' ', width - pg_catalog.length(out)) || out;
    END IF;
    RETURN nullif(out, '');
END
$$;

-- A number written with sign, digits, one decimal character and an exponent, blanks around; NULL
-- when the text is no such number.
CREATE OR REPLACE FUNCTION kelvo_engine.read_number(s text, dchar text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    parts text[];
    r numeric;
BEGIN
    parts := regexp_match(s, '^[ \t\r\n]*([+-]?)([0-9]*)(' || regexp_replace(dchar, '([^A-Za-z0-9])', '\\\1', 'g')
                             || '([0-9]*))?([eE][+-]?[0-9]+)?[ \t\r\n]*$');
    IF parts IS NULL OR pg_catalog.length(parts[2] || coalesce(parts[4], '')) = 0 THEN
        RETURN NULL;
    END IF;
    BEGIN
        r := (parts[1] || CASE WHEN parts[2] = '' THEN '0' ELSE parts[2] END
              || CASE WHEN parts[3] IS NULL THEN '' ELSE '.' || parts[4] END || coalesce(parts[5], ''))::numeric;
    EXCEPTION WHEN OTHERS THEN
        RETURN NULL;
    END;
    RETURN r;
END
$$;

-- TO_NUMBER(text): ORA-01722 unless the text is a number with the session's decimal character.
CREATE OR REPLACE FUNCTION kelvo_engine.parse_number(s text, dchar text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT coalesce(kelvo_engine.read_number(s, dchar), kelvo_engine.fail_numeric('ORA-01722: invalid number')) $$;

-- TO_NUMBER(text, fmt): the text read under the model's elements; more digits than the model holds
-- or characters it does not name give ORA-01722.
CREATE OR REPLACE FUNCTION kelvo_engine.parse_number(s text, fmt text, dchar text, gchar text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    f text := pg_catalog.upper(fmt);
    t text := pg_catalog.btrim(s, E' \t\r\n');
    sign text := '';
    int_part text := '';
    frac_part text := '';
    has_point boolean := false;
    point_kind text := '';
    digits_seen boolean := false;
    negative boolean := false;
    canonical text := '';
    int_count int := 0;
    frac_count int := 0;
    in_fraction boolean := false;
    point_char text;
    c text;
    i int := 1;
BEGIN
    -- The model is checked as TO_CHAR checks it.
    PERFORM kelvo_engine.format_number(0, fmt, dchar, gchar);
    IF f IN ('TM', 'TM9', 'FMTM', 'FMTM9') THEN
        RETURN kelvo_engine.parse_number(s, dchar);
    END IF;
    WHILE i <= pg_catalog.length(f) LOOP
        c := pg_catalog.substr(f, i, 1);
        IF NOT digits_seen AND pg_catalog.substr(f, i, 2) = 'FM' THEN
            i := i + 2;
            CONTINUE;
        ELSIF c = 'S' THEN
            sign := CASE WHEN digits_seen THEN 'S>' ELSE 'S<' END;
        ELSIF digits_seen AND pg_catalog.substr(f, i, 2) IN ('MI', 'PR') THEN
            sign := pg_catalog.substr(f, i, 2);
            i := i + 1;
        ELSIF c IN ('9', '0') THEN
            IF has_point THEN frac_part := frac_part || c; ELSE int_part := int_part || c; END IF;
            digits_seen := true;
        ELSIF c IN (',', 'G') THEN
            int_part := int_part || c;
        ELSIF c IN ('.', 'D') THEN
            has_point := true;
            point_kind := c;
            digits_seen := true;
        END IF;
        i := i + 1;
    END LOOP;
    IF sign = 'S<' THEN
        IF pg_catalog.left(t, 1) = '-' THEN negative := true;
        ELSIF pg_catalog.left(t, 1) <> '+' THEN PERFORM kelvo_engine.fail('ORA-01722: invalid number');
        END IF;
        t := pg_catalog.substr(t, 2);
    ELSIF sign = 'S>' THEN
        IF pg_catalog.right(t, 1) = '-' THEN negative := true;
        ELSIF pg_catalog.right(t, 1) <> '+' THEN PERFORM kelvo_engine.fail('ORA-01722: invalid number');
        END IF;
        t := pg_catalog.left(t, -1);
    ELSIF sign = 'MI' THEN
        IF pg_catalog.right(t, 1) = '-' THEN
            negative := true;
            t := pg_catalog.left(t, -1);
        END IF;
    ELSIF sign = 'PR' THEN
        IF pg_catalog.left(t, 1) = '<' THEN
            IF pg_catalog.right(t, 1) <> '>' THEN PERFORM kelvo_engine.fail('ORA-01722: invalid number'); END IF;
            negative := true;
            t := pg_catalog.substr(t, 2, pg_catalog.length(t) - 2);
        END IF;
    ELSE
        IF pg_catalog.left(t, 1) = '-' THEN
            negative := true;
            t := pg_catalog.substr(t, 2);
        ELSIF pg_catalog.left(t, 1) = '+' THEN
            t := pg_catalog.substr(t, 2);
        END IF;
    END IF;
    point_char := CASE WHEN point_kind = 'D' THEN dchar ELSE '.' END;
    FOR j IN 1 .. coalesce(pg_catalog.length(t), 0) LOOP
        c := pg_catalog.substr(t, j, 1);
        IF c BETWEEN '0' AND '9' THEN
            canonical := canonical || c;
            IF in_fraction THEN frac_count := frac_count + 1; ELSE int_count := int_count + 1; END IF;
        ELSIF has_point AND NOT in_fraction AND c = point_char THEN
            in_fraction := true;
            canonical := canonical || '.';
        ELSIF NOT in_fraction AND ((pg_catalog.strpos(int_part, 'G') > 0 AND c = gchar) OR (pg_catalog.strpos(int_part, ',') > 0 AND c = ',')) THEN
            CONTINUE;
        ELSE
            PERFORM kelvo_engine.fail('ORA-01722: invalid number');
        END IF;
    END LOOP;
    IF int_count + frac_count = 0
       OR int_count > pg_catalog.length(pg_catalog.replace(pg_catalog.replace(int_part, ',', ''), 'G', ''))
       OR frac_count > pg_catalog.length(frac_part) THEN
        PERFORM kelvo_engine.fail('ORA-01722: invalid number');
    END IF;
    RETURN (CASE WHEN negative THEN '-' ELSE '' END || canonical)::numeric;
END
$$;

-- ---------------------------------------------------------------------------------------------
-- Dates as texts and texts as dates (Oracle's datetime format models, Brazilian Portuguese names;
-- TO_DATE also reads the English ones; weeks start on Sunday, D = 1)

-- The elements of a datetime model in order: (element, text as written, quoted literal).
CREATE OR REPLACE FUNCTION kelvo_engine.date_tokens(fmt text)
RETURNS TABLE(element text, txt text, quoted boolean)
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    patterns constant text[] := ARRAY['SYYYY', 'YYYY', 'YYY', 'YY', 'Y', 'RRRR', 'RR', 'MONTH', 'MON', 'MM', 'MI',
        'DDD', 'DD', 'DAY', 'DY', 'D', 'HH24', 'HH12', 'HH', 'SSSSS', 'SS', 'A.M.', 'P.M.', 'AM', 'PM', 'Q', 'WW', 'W',
        'IW', 'CC', 'J', 'FM', 'FX'];
    n int := pg_catalog.length(fmt);
    i int := 1;
    c text;
    closing int;
    matched boolean;
BEGIN
    WHILE i <= n LOOP
        c := pg_catalog.substr(fmt, i, 1);
        IF c = '"' THEN
            closing := pg_catalog.strpos(pg_catalog.substr(fmt, i + 1), '"');
            IF closing = 0 THEN
                PERFORM kelvo_engine.fail('ORA-01821: date format not recognized');
            END IF;
            element := 'literal';
            txt := pg_catalog.substr(fmt, i + 1, closing - 1);
            quoted := true;
            RETURN NEXT;
            i := i + closing + 1;
            CONTINUE;
        END IF;
        IF c !~ '^[A-Za-z0-9]$' THEN
            element := 'literal';
            txt := c;
            quoted := false;
            RETURN NEXT;
            i := i + 1;
            CONTINUE;
        END IF;
        matched := false;
        FOREACH element IN ARRAY patterns LOOP
            IF pg_catalog.upper(pg_catalog.substr(fmt, i, pg_catalog.length(element))) = element THEN
                txt := pg_catalog.substr(fmt, i, pg_catalog.length(element));
                quoted := false;
                IF element IN ('A.M.', 'P.M.') THEN
                    element := 'A.M.';
                ELSIF element IN ('AM', 'PM') THEN
                    element := 'AM';
                ELSIF element = 'HH' THEN
                    element := 'HH12';
                END IF;
                RETURN NEXT;
                i := i + pg_catalog.length(txt);
                matched := true;
                EXIT;
            END IF;
        END LOOP;
        IF NOT matched THEN
            PERFORM kelvo_engine.fail('ORA-01821: date format not recognized');
        END IF;
    END LOOP;
END
$$;

-- A name in the case its element is written in: 'MON' -> 'JAN', 'Mon' -> 'Jan', 'mon' -> 'jan'.
CREATE OR REPLACE FUNCTION kelvo_engine.name_case(name text, written text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN pg_catalog.substr(written, 1, 1) BETWEEN 'a' AND 'z' THEN pg_catalog.lower(name)
               WHEN pg_catalog.substr(written, 2, 1) BETWEEN 'a' AND 'z' THEN pg_catalog.initcap(name)
               ELSE name END $$;

CREATE OR REPLACE FUNCTION kelvo_engine.date_number(v bigint, width int, fill boolean) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT CASE WHEN v < 0 THEN '-' ELSE '' END
          || CASE WHEN fill THEN pg_catalog.abs(v)::text ELSE pg_catalog.lpad(pg_catalog.abs(v)::text, greatest(width, pg_catalog.length(pg_catalog.abs(v)::text)), '0') END $$;

-- TO_CHAR(d, fmt).
CREATE OR REPLACE FUNCTION kelvo_engine.format_date(d timestamp, fmt text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    months constant text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO',
        'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
    month_abbrevs constant text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ'];
    days constant text[] := ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
        'SEXTA-FEIRA', 'SÁBADO'];
    day_abbrevs constant text[] := ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'];
    fill boolean := false;
    out text := '';
    t record;
    y int := extract(year FROM d)::int;
    mo int := extract(month FROM d)::int;
    dd int := extract(day FROM d)::int;
    h int := extract(hour FROM d)::int;
    mi int := extract(minute FROM d)::int;
    ss int := pg_catalog.floor(extract(second FROM d))::int;
    wd int := extract(dow FROM d)::int + 1;
    doy int := extract(doy FROM d)::int;
    name text;
BEGIN
    FOR t IN SELECT * FROM kelvo_engine.date_tokens(fmt) LOOP
        out := out || CASE t.element
            WHEN 'literal' THEN t.txt
            WHEN 'FM' THEN ''
            WHEN 'FX' THEN ''
            WHEN 'SYYYY' THEN CASE WHEN fill THEN '' ELSE ' ' END || kelvo_engine.date_number(y, 4, fill)
            WHEN 'YYYY' THEN kelvo_engine.date_number(y, 4, fill)
            WHEN 'RRRR' THEN kelvo_engine.date_number(y, 4, fill)
            WHEN 'YYY' THEN kelvo_engine.date_number(y % 1000, 3, fill)
            WHEN 'YY' THEN kelvo_engine.date_number(y % 100, 2, fill)
            WHEN 'RR' THEN kelvo_engine.date_number(y % 100, 2, fill)
            WHEN 'Y' THEN kelvo_engine.date_number(y % 10, 1, fill)
            WHEN 'MM' THEN kelvo_engine.date_number(mo, 2, fill)
            WHEN 'MON' THEN kelvo_engine.name_case(month_abbrevs[mo], t.txt)
            WHEN 'MONTH' THEN CASE WHEN fill THEN kelvo_engine.name_case(months[mo], t.txt)
                                   ELSE pg_catalog.rpad(kelvo_engine.name_case(months[mo], t.txt), 9) END
            WHEN 'DD' THEN kelvo_engine.date_number(dd, 2, fill)
            WHEN 'DDD' THEN kelvo_engine.date_number(doy, 3, fill)
            WHEN 'D' THEN kelvo_engine.date_number(wd, 1, fill)
            WHEN 'DY' THEN kelvo_engine.name_case(day_abbrevs[wd], t.txt)
            WHEN 'DAY' THEN CASE WHEN fill THEN kelvo_engine.name_case(days[wd], t.txt)
                                 ELSE pg_catalog.rpad(kelvo_engine.name_case(days[wd], t.txt), 13) END
            WHEN 'HH12' THEN kelvo_engine.date_number((h + 11) % 12 + 1, 2, fill)
            WHEN 'HH24' THEN kelvo_engine.date_number(h, 2, fill)
            WHEN 'MI' THEN kelvo_engine.date_number(mi, 2, fill)
            WHEN 'SS' THEN kelvo_engine.date_number(ss, 2, fill)
            WHEN 'SSSSS' THEN kelvo_engine.date_number(h * 3600 + mi * 60 + ss, 5, fill)
            WHEN 'AM' THEN kelvo_engine.name_case(CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END, t.txt)
            WHEN 'A.M.' THEN kelvo_engine.name_case(CASE WHEN h < 12 THEN 'A.M.' ELSE 'P.M.' END, t.txt)
            WHEN 'Q' THEN kelvo_engine.date_number((mo - 1) / 3 + 1, 1, fill)
            WHEN 'W' THEN kelvo_engine.date_number((dd - 1) / 7 + 1, 1, fill)
            WHEN 'WW' THEN kelvo_engine.date_number((doy - 1) / 7 + 1, 2, fill)
            WHEN 'IW' THEN kelvo_engine.date_number(extract(week FROM d)::int, 2, fill)
            WHEN 'CC' THEN kelvo_engine.date_number((y + 99) / 100, 2, fill)
            WHEN 'J' THEN kelvo_engine.date_number(pg_catalog.to_char(d, 'J')::bigint, 7, fill)
        END;
        IF t.element = 'FM' THEN
            fill := NOT fill;
        END IF;
    END LOOP;
    RETURN nullif(out, '');
END
$$;

-- TO_DATE(text, fmt): numbers may have fewer digits than their element, any punctuation matches
-- any punctuation (FX makes both exact), parts the text does not give take the current year and
-- month, day 1, midnight; RR and RRRR read two-digit years into the century nearest today.
CREATE OR REPLACE FUNCTION kelvo_engine.parse_date(s text, fmt text, now timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS
$$
DECLARE
    months constant text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO',
        'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
    english_months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
        'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
    month_abbrevs constant text[] := ARRAY['JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET', 'OUT', 'NOV', 'DEZ'];
    english_month_abbrevs constant text[] := ARRAY['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT',
        'NOV', 'DEC'];
    days constant text[] := ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
        'SEXTA-FEIRA', 'SÁBADO'];
    english_days constant text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
    day_abbrevs constant text[] := ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'];
    english_day_abbrevs constant text[] := ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
    tokens record;
    els text[];
    txts text[];
    quotes boolean[];
    n int := pg_catalog.length(s);
    pos int := 1;
    exact boolean := false;
    last_digits int := 0;
    el text;
    v int;
    width int;
    next_numeric boolean;
    rest text;
    yr int; mon int; dy int; doy int; hr int; mi int; sec int; sod int; jul int; pm int; wkd int;
    twelve boolean := false;
    y_ int;
    m_ int;
    d_ int;
    h_ int;
    mi_ int;
    s_ int;
    b timestamp;
    nm text[];
    best int;
    best_len int;
BEGIN
    SELECT array_agg(t.element), array_agg(t.txt), array_agg(t.quoted) INTO els, txts, quotes
      FROM kelvo_engine.date_tokens(fmt) t;
    FOR ti IN 1 .. coalesce(array_length(els, 1), 0) LOOP
        el := els[ti];
        IF el = 'FM' THEN
            CONTINUE;
        END IF;
        IF el = 'FX' THEN
            exact := NOT exact;
            CONTINUE;
        END IF;
        EXIT WHEN pos > n;
        next_numeric := ti < array_length(els, 1)
            AND els[ti + 1] NOT IN ('literal', 'MON', 'MONTH', 'DY', 'DAY', 'AM', 'A.M.', 'FM', 'FX');
        IF el = 'literal' THEN
            IF quotes[ti] THEN
                IF pg_catalog.substr(s, pos, pg_catalog.length(txts[ti])) <> txts[ti] THEN
                    PERFORM kelvo_engine.fail('ORA-01861: literal does not match format string');
                END IF;
                pos := pos + pg_catalog.length(txts[ti]);
            ELSIF exact THEN
                IF pg_catalog.substr(s, pos, 1) <> txts[ti] THEN
                    PERFORM kelvo_engine.fail('ORA-01861: literal does not match format string');
                END IF;
                pos := pos + 1;
            ELSIF txts[ti] = ' ' THEN
                WHILE pos <= n AND pg_catalog.substr(s, pos, 1) = ' ' LOOP
                    pos := pos + 1;
                END LOOP;
            ELSIF pg_catalog.substr(s, pos, 1) !~ '^[A-Za-z0-9]$' THEN
                pos := pos + 1;
            END IF;
            CONTINUE;
        END IF;
        IF NOT exact THEN
            WHILE pos <= n AND pg_catalog.substr(s, pos, 1) !~ '^[A-Za-z0-9]$' LOOP
                pos := pos + 1;
            END LOOP;
        END IF;
        EXIT WHEN pos > n;
        IF el IN ('MON', 'MONTH', 'DY', 'DAY') THEN
            rest := pg_catalog.upper(pg_catalog.substr(s, pos));
            best := NULL;
            FOREACH nm SLICE 1 IN ARRAY CASE WHEN el IN ('MON', 'MONTH')
                    THEN ARRAY[months, english_months, month_abbrevs, english_month_abbrevs]
                    ELSE ARRAY[days || ARRAY['', '', '', '', ''], english_days || ARRAY['', '', '', '', ''],
                               day_abbrevs || ARRAY['', '', '', '', ''], english_day_abbrevs || ARRAY['', '', '', '', '']] END LOOP
                best_len := 0;
                FOR k IN 1 .. array_length(nm, 1) LOOP
                    IF nm[k] <> '' AND starts_with(rest, nm[k]) AND pg_catalog.length(nm[k]) > best_len THEN
                        best := k;
                        best_len := pg_catalog.length(nm[k]);
                    END IF;
                END LOOP;
                IF best IS NOT NULL THEN
                    pos := pos + best_len;
                    EXIT;
                END IF;
            END LOOP;
            IF best IS NULL THEN
                PERFORM kelvo_engine.fail(CASE WHEN el IN ('MON', 'MONTH') THEN 'ORA-01843: not a valid month'
                                               ELSE 'ORA-01846: not a valid day of the week' END);
            END IF;
            IF el IN ('MON', 'MONTH') THEN
                IF mon IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
                mon := best;
            ELSE
                IF wkd IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
                wkd := best;
            END IF;
            CONTINUE;
        END IF;
        IF el IN ('AM', 'A.M.') THEN
            rest := pg_catalog.upper(pg_catalog.substr(s, pos, 4));
            IF pm IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            IF rest LIKE 'A.M.%' OR rest LIKE 'P.M.%' THEN
                pm := CASE WHEN rest LIKE 'P%' THEN 1 ELSE 0 END;
                pos := pos + 4;
            ELSIF rest LIKE 'AM%' OR rest LIKE 'PM%' THEN
                pm := CASE WHEN rest LIKE 'P%' THEN 1 ELSE 0 END;
                pos := pos + 2;
            ELSE
                PERFORM kelvo_engine.fail('ORA-01855: AM/A.M. or PM/P.M. required');
            END IF;
            CONTINUE;
        END IF;
        IF el IN ('Q', 'W', 'WW', 'IW', 'CC') THEN
            PERFORM kelvo_engine.fail('ORA-01820: format code cannot appear in date input format');
        END IF;
        -- A number of at most `width` digits.
        width := CASE el WHEN 'SYYYY' THEN 4 WHEN 'YYYY' THEN 4 WHEN 'YYY' THEN 3 WHEN 'YY' THEN 2 WHEN 'Y' THEN 1
                         WHEN 'RRRR' THEN 4 WHEN 'RR' THEN CASE WHEN next_numeric THEN 2 ELSE 4 END
                         WHEN 'DDD' THEN 3 WHEN 'D' THEN 1 WHEN 'SSSSS' THEN 5 WHEN 'J' THEN 7 ELSE 2 END;
        v := 0;
        last_digits := 0;
        WHILE last_digits < width AND pos <= n AND pg_catalog.substr(s, pos, 1) BETWEEN '0' AND '9' LOOP
            v := v * 10 + pg_catalog.substr(s, pos, 1)::int;
            pos := pos + 1;
            last_digits := last_digits + 1;
        END LOOP;
        IF last_digits = 0 THEN
            PERFORM kelvo_engine.fail('ORA-01858: a non-numeric character was found where a numeric was expected');
        END IF;
        IF exact AND last_digits < width AND el NOT IN ('RR', 'RRRR') THEN
            PERFORM kelvo_engine.fail('ORA-01862: the numeric value does not match the length of the format item');
        END IF;
        IF el IN ('SYYYY', 'YYYY', 'YYY', 'YY', 'Y', 'RRRR', 'RR') THEN
            IF yr IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            yr := CASE el
                WHEN 'YYY' THEN extract(year FROM now)::int / 1000 * 1000 + v
                WHEN 'YY' THEN extract(year FROM now)::int / 100 * 100 + v
                WHEN 'Y' THEN extract(year FROM now)::int / 10 * 10 + v
                WHEN 'RRRR' THEN CASE WHEN last_digits <= 2 THEN NULL ELSE v END
                WHEN 'RR' THEN CASE WHEN last_digits <= 2 THEN NULL ELSE v END
                ELSE v END;
            IF yr IS NULL THEN
                -- Two digits take the century nearest today.
                yr := CASE WHEN v < 50
                    THEN (CASE WHEN extract(year FROM now)::int % 100 < 50 THEN extract(year FROM now)::int / 100
                               ELSE extract(year FROM now)::int / 100 + 1 END) * 100 + v
                    ELSE (CASE WHEN extract(year FROM now)::int % 100 < 50 THEN extract(year FROM now)::int / 100 - 1
                               ELSE extract(year FROM now)::int / 100 END) * 100 + v END;
            END IF;
        ELSIF el = 'MM' THEN
            IF mon IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            mon := v;
        ELSIF el = 'DD' THEN
            IF dy IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            dy := v;
        ELSIF el = 'DDD' THEN
            IF doy IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            doy := v;
        ELSIF el = 'D' THEN
            IF v < 1 OR v > 7 THEN PERFORM kelvo_engine.fail('ORA-01846: not a valid day of the week'); END IF;
            IF wkd IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            wkd := v;
        ELSIF el = 'HH12' THEN
            twelve := true;
            IF v < 1 OR v > 12 THEN PERFORM kelvo_engine.fail('ORA-01849: hour must be between 1 and 12'); END IF;
            IF hr IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            hr := v;
        ELSIF el = 'HH24' THEN
            IF v > 23 THEN PERFORM kelvo_engine.fail('ORA-01850: hour must be between 0 and 23'); END IF;
            IF hr IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            hr := v;
        ELSIF el = 'MI' THEN
            IF v > 59 THEN PERFORM kelvo_engine.fail('ORA-01851: minutes must be between 0 and 59'); END IF;
            IF mi IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            mi := v;
        ELSIF el = 'SS' THEN
            IF v > 59 THEN PERFORM kelvo_engine.fail('ORA-01852: seconds must be between 0 and 59'); END IF;
            IF sec IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            sec := v;
        ELSIF el = 'SSSSS' THEN
            IF v > 86399 THEN PERFORM kelvo_engine.fail('ORA-01853: seconds in day must be between 0 and 86399'); END IF;
            IF sod IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            sod := v;
        ELSIF el = 'J' THEN
            IF jul IS NOT NULL THEN PERFORM kelvo_engine.fail('ORA-01810: format code appears twice'); END IF;
            jul := v;
        END IF;
    END LOOP;
    WHILE pos <= n AND pg_catalog.substr(s, pos, 1) = ' ' LOOP
        pos := pos + 1;
    END LOOP;
    IF pos <= n THEN
        PERFORM kelvo_engine.fail('ORA-01830: date format picture ends before converting entire input string');
    END IF;
    IF jul IS NOT NULL THEN
        IF jul < 1721426 OR jul > 5373484 THEN
            PERFORM kelvo_engine.fail('ORA-01854: julian date must be between 1 and 5373484');
        END IF;
        b := pg_catalog.to_date(jul::text, 'J')::timestamp;
        yr := extract(year FROM b);
        mon := extract(month FROM b);
        dy := extract(day FROM b);
    END IF;
    y_ := coalesce(yr, extract(year FROM now)::int);
    IF y_ < 1 OR y_ > 9999 THEN
        PERFORM kelvo_engine.fail('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    END IF;
    m_ := coalesce(mon, extract(month FROM now)::int);
    IF m_ < 1 OR m_ > 12 THEN
        PERFORM kelvo_engine.fail('ORA-01843: not a valid month');
    END IF;
    d_ := coalesce(dy, 1);
    IF d_ < 1 OR d_ > 31 THEN
        PERFORM kelvo_engine.fail('ORA-01847: day of month must be between 1 and last day of month');
    END IF;
    IF doy IS NOT NULL THEN
        IF doy < 1 OR doy > (CASE WHEN make_date(y_, 12, 31) - make_date(y_, 1, 1) = 365 THEN 366 ELSE 365 END) THEN
            PERFORM kelvo_engine.fail('ORA-01848: day of year must be between 1 and 365 (366 for leap year)');
        END IF;
        b := make_date(y_, 1, 1) + (doy - 1);
        m_ := extract(month FROM b);
        d_ := extract(day FROM b);
    END IF;
    IF d_ > extract(day FROM make_date(y_, m_, 1) + interval '1 month' - interval '1 day') THEN
        PERFORM kelvo_engine.fail('ORA-01839: date not valid for month specified');
    END IF;
    h_ := coalesce(hr, 0);
    IF twelve AND pm IS NOT NULL THEN
        IF h_ = 12 THEN
            h_ := 0;
        END IF;
        IF pm = 1 THEN
            h_ := h_ + 12;
        END IF;
    END IF;
    mi_ := coalesce(mi, 0);
    s_ := coalesce(sec, 0);
    IF sod IS NOT NULL THEN
        h_ := sod / 3600;
        mi_ := sod / 60 % 60;
        s_ := sod % 60;
    END IF;
    RETURN make_timestamp(y_, m_, d_, h_, mi_, s_);
END
$$;

-- ---------------------------------------------------------------------------------------------
-- TO_CHAR, TO_DATE, TO_NUMBER with the session's NLS settings

CREATE OR REPLACE FUNCTION kelvo_engine.to_char(n numeric) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.number_text(n, kelvo_engine.setting('nls_decimal', ',')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_char(n numeric, fmt text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.format_number(n, fmt, kelvo_engine.setting('nls_decimal', ','), kelvo_engine.setting('nls_group', '.')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_char(d timestamp) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.format_date(d, kelvo_engine.setting('nls_date_format', 'DD/MM/YYYY')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_char(d timestamp, fmt text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.format_date(d, fmt) $$;

-- A text stays as it is without a format, and is read as a number under a number format.
CREATE OR REPLACE FUNCTION kelvo_engine.to_char(s text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT s $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_char(s text, fmt text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.to_char(kelvo_engine.text_number(s), fmt) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_date(s text, fmt text) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.parse_date(s, fmt, kelvo_engine.sysdate()) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_date(s text) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.to_date(s, kelvo_engine.setting('nls_date_format', 'DD/MM/YYYY')) $$;

-- A DATE is written in the session's format and read again, as Oracle converts it.
CREATE OR REPLACE FUNCTION kelvo_engine.to_date(d timestamp, fmt text) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.to_date(kelvo_engine.to_char(d), fmt) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_date(d timestamp) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.to_date(kelvo_engine.to_char(d)) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_number(s text) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.parse_number(s, kelvo_engine.setting('nls_decimal', ',')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_number(s text, fmt text) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.parse_number(s, fmt, kelvo_engine.setting('nls_decimal', ','), kelvo_engine.setting('nls_group', '.')) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_number(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT n $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_number(n numeric, fmt text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT n $$;

CREATE OR REPLACE FUNCTION kelvo_engine.to_date(n numeric, fmt text) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.to_date(kelvo_engine.to_char(n), fmt) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.add_months(s text, months numeric) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.add_months(kelvo_engine.text_date(s), months) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.last_day(s text) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT kelvo_engine.last_day(kelvo_engine.text_date(s)) $$;

CREATE OR REPLACE FUNCTION kelvo_engine.months_between(a text, b text) RETURNS numeric
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS
$$ SELECT kelvo_engine.months_between(kelvo_engine.text_date(a), kelvo_engine.text_date(b)) $$;
