-- The helper functions every engine gives to the SQL of the account sets (the SQLite engine
-- registers them in C++, engine/sqlfunctions.h), here as SQL functions; and citext for the codes.
-- citext is a trusted extension: the database's owner may create it.

CREATE EXTENSION IF NOT EXISTS citext;

-- Local date and time of the database host as text "YYYY-MM-DD hh:mm:ss".
CREATE OR REPLACE FUNCTION getdate() RETURNS text
LANGUAGE sql VOLATILE AS $$ SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS') $$;

-- The day n days after the first ten characters of d, "YYYY-MM-DD"; NULL when those are no date.
CREATE OR REPLACE FUNCTION adddays(d text, n integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF d IS NULL OR n IS NULL OR left(d, 10) !~ '^\d{4}-\d{2}-\d{2}$' THEN
    RETURN NULL;
  END IF;
  RETURN to_char(CAST(left(d, 10) AS date) + n, 'YYYY-MM-DD');
EXCEPTION WHEN others THEN
  RETURN NULL;
END $$;

-- Fails the statement, and so the batch; the batch's answer is exactly msg.
CREATE OR REPLACE FUNCTION raiserror(msg text) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = coalesce(msg, ''), ERRCODE = 'P0001';
END $$;

-- The department data scope: the user and the users of the user's department.
-- (PL/pgSQL: its body is read when it first runs, after the tables exist.)
CREATE OR REPLACE FUNCTION GetUserGrant(u text) RETURNS TABLE (bm_id citext)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY
  SELECT CAST(u AS citext)
  UNION
  SELECT O.USER_ID FROM SYS_USER M JOIN SYS_USER O ON O.BM_ID = M.BM_ID
  WHERE M.USER_ID = CAST(u AS citext) AND M.BM_ID IS NOT NULL AND M.BM_ID <> '';
END $$;

-- cbks_dj / cbks_money: the moving weighted average of the cost recomputation as aggregates that
-- run as window functions (costfunction.h). State: KC, MONEY, DJ, started.
CREATE OR REPLACE FUNCTION cbks_step(s numeric[], kind integer, q numeric, m numeric,
                                     begin_kc numeric, begin_money numeric)
RETURNS numeric[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  kc numeric; money numeric; dj numeric;
BEGIN
  IF s IS NULL THEN
    kc := coalesce(begin_kc, 0);
    money := round(coalesce(begin_money, 0), 4);
    dj := CASE WHEN kc <> 0 AND money * kc >= 0 THEN round(money / kc, 4) ELSE 0 END;
  ELSE
    kc := s[1]; money := s[2]; dj := s[3];
  END IF;
  q := coalesce(q, 0);
  m := coalesce(m, 0);
  IF kind = 0 AND q > 0 THEN
    kc := kc + q;
    money := round(money + m, 4);
    IF kc <> 0 AND money * kc >= 0 THEN
      dj := round(money / kc, 4);
    END IF;
  ELSIF kind = 2 THEN
    NULL;   -- valued at the average without moving it
  ELSE
    kc := kc + q;
    money := round(money + q * dj, 4);
  END IF;
  RETURN ARRAY[kc, money, dj];
END $$;

CREATE OR REPLACE FUNCTION cbks_dj_final(s numeric[]) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(s[3] AS double precision) $$;
CREATE OR REPLACE FUNCTION cbks_money_final(s numeric[]) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(s[2] AS double precision) $$;

DROP AGGREGATE IF EXISTS cbks_dj(integer, numeric, numeric, numeric, numeric);
CREATE AGGREGATE cbks_dj(integer, numeric, numeric, numeric, numeric) (
  SFUNC = cbks_step, STYPE = numeric[], FINALFUNC = cbks_dj_final
);
DROP AGGREGATE IF EXISTS cbks_money(integer, numeric, numeric, numeric, numeric);
CREATE AGGREGATE cbks_money(integer, numeric, numeric, numeric, numeric) (
  SFUNC = cbks_step, STYPE = numeric[], FINALFUNC = cbks_money_final
);
