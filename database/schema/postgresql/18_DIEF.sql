-- @version 28
-- FORMATA_LOGRADOURO(endereco, parte): 'T' the abbreviated street type of the first word (Rua R,
-- Avenida AV, Travessa TV, Alameda AL, Praça PC, Rodovia ROD, Estrada EST), 'L' the street name
-- up to the first comma without that word, 'N' the number after the comma ("S/N" without one);
-- NULL for NULL and for an unknown part (the client's stand-in:
-- database/packages/FormataLogradouro.cpp).
CREATE OR REPLACE FUNCTION KELVO_FIS.FORMATA_LOGRADOURO(ENDERECO TEXT, PARTE TEXT) RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS
$$
DECLARE
  logradouro TEXT := BTRIM(SPLIT_PART(ENDERECO, ',', 1));
  primeira TEXT := SPLIT_PART(logradouro, ' ', 1);
  tipo TEXT;
  resultado TEXT;
BEGIN
  tipo := CASE TRANSLATE(UPPER(primeira), 'ÇÃÁÂ', 'CAAA')
            WHEN 'RUA' THEN 'R' WHEN 'AVENIDA' THEN 'AV' WHEN 'TRAVESSA' THEN 'TV'
            WHEN 'ALAMEDA' THEN 'AL' WHEN 'PRACA' THEN 'PC' WHEN 'RODOVIA' THEN 'ROD'
            WHEN 'ESTRADA' THEN 'EST' END;
  IF PARTE = 'T' THEN
    resultado := tipo;
  ELSIF PARTE = 'L' THEN
    IF tipo IS NULL THEN
      resultado := logradouro;
    ELSIF POSITION(' ' IN logradouro) = 0 THEN
      resultado := NULL;
    ELSE
      resultado := BTRIM(SUBSTR(logradouro, POSITION(' ' IN logradouro)));
    END IF;
  ELSIF PARTE = 'N' THEN
    resultado := CASE WHEN POSITION(',' IN ENDERECO) > 0 THEN BTRIM(SPLIT_PART(ENDERECO, ',', 2)) END;
    IF resultado IS NULL OR resultado = '' THEN
      resultado := 'S/N';
    END IF;
  END IF;
  RETURN NULLIF(resultado, '');
END
$$;

-- PKG_CONTA_CONTABIL.SALDO_ANTERIOR(conta, data, estabelecimento, ...): the account's debit less
-- credit totals of KELVO_FIS.SALDO_CONTA before the day in establishment ID_FILIAL + 1 (1 the head
-- office); the client's stand-in: database/packages/PkgContaContabil.cpp.
CREATE OR REPLACE FUNCTION KELVO_FIS.PKG_CONTA_CONTABIL__SALDO_ANTERIOR(CONTA NUMERIC, DATA TIMESTAMP,
    ESTABELECIMENTO NUMERIC, A NUMERIC, B NUMERIC, C NUMERIC) RETURNS NUMERIC
LANGUAGE SQL STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN $1 IS NULL OR $2 IS NULL OR $3 IS NULL THEN NULL ELSE
     (SELECT COALESCE(SUM(COALESCE(S.TOTAL_DEBITO, 0) - COALESCE(S.TOTAL_CREDITO, 0)), 0)
        FROM KELVO_FIS.SALDO_CONTA S
       WHERE S.CODIGO_CONTA_CONTABIL = $1 AND S.DATA < DATE_TRUNC('day', $2)
         AND COALESCE(S.ID_FILIAL, 0) = $3 - 1) END $$;
