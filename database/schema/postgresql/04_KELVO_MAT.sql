-- @version 22
-- PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL(empresa, almoxarifado, material, data): the stock of a
-- material in a warehouse of the company at the end of the day, one row with the summed quantity
-- and weight of its movements up to it (0 without movements; no row for a NULL argument). The
-- client's stand-in: database/packages/PkgSaldoEstoque.cpp.
CREATE OR REPLACE FUNCTION KELVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_ESTOQUE_ATUAL(
    EMPRESA NUMERIC, ALMOXARIFADO NUMERIC, MATERIAL NUMERIC, DATA TIMESTAMP)
RETURNS TABLE (CODIGO_MATERIAL NUMERIC(12), QUANTIDADE NUMERIC, PESO NUMERIC)
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$
SELECT $3, COALESCE(SUM(C.QUANTIDADE), 0), COALESCE(SUM(C.PESO), 0)
  FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE C
 WHERE $1 IS NOT NULL AND $2 IS NOT NULL AND $3 IS NOT NULL AND $4 IS NOT NULL
   AND C.CODIGO_EMPRESA = $1 AND C.CODIGO_ALMOXARIFADO = $2 AND C.CODIGO_MATERIAL = $3
   AND C.DATA_MOVIMENTO < DATE_TRUNC('day', $4) + INTERVAL '1 day'
HAVING $1 IS NOT NULL AND $2 IS NOT NULL AND $3 IS NOT NULL AND $4 IS NOT NULL
$$;

-- @version 31
-- CNPJ(texto): 1 when the digits of the text are a CNPJ whose two check digits are right (modulo
-- 11, weights 5 to 2 and 9 to 2, then 6 before them; remainders 0 and 1 give 0), not one digit
-- repeated; else 0, NULL included. The client's stand-in: database/packages/KelvoTexto.cpp.
CREATE OR REPLACE FUNCTION KELVO_MAT.CNPJ(TEXTO TEXT) RETURNS NUMERIC
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
  D TEXT := REGEXP_REPLACE(COALESCE(TEXTO, ''), '[^0-9]', '', 'g');
  PESOS INT[] := ARRAY[6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  SOMA INT;
  RESTO INT;
BEGIN
  IF LENGTH(D) <> 14 OR D = REPEAT(SUBSTR(D, 1, 1), 14) THEN
    RETURN 0;
  END IF;
  FOR N IN 12..13 LOOP
    SOMA := 0;
    FOR I IN 1..N LOOP
      SOMA := SOMA + CAST(SUBSTR(D, I, 1) AS INT) * PESOS[I + 13 - N];
    END LOOP;
    RESTO := MOD(SOMA, 11);
    IF CAST(SUBSTR(D, N + 1, 1) AS INT) <> (CASE WHEN RESTO < 2 THEN 0 ELSE 11 - RESTO END) THEN
      RETURN 0;
    END IF;
  END LOOP;
  RETURN 1;
END
$$;
