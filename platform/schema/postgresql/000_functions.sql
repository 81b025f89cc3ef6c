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

-- The part kind of a text date and time "YYYY-MM-DD[ hh:mm:ss]": 'hh' the hour (0 for a bare
-- date), 'dw' the weekday 1 = Sunday .. 7, 'wk' the week of the year (weeks begin on Sunday, the
-- week of 1 January is 1); NULL for another kind or no date.
CREATE OR REPLACE FUNCTION datepart(kind text, d text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_day date;
BEGIN
  IF kind IS NULL OR d IS NULL OR left(d, 10) !~ '^\d{4}-\d{2}-\d{2}$' THEN
    RETURN NULL;
  END IF;
  v_day := CAST(left(d, 10) AS date);
  CASE lower(trim(kind))
    WHEN 'dw' THEN
      RETURN CAST(extract(dow FROM v_day) AS integer) + 1;
    WHEN 'wk' THEN
      RETURN (CAST(extract(doy FROM v_day) AS integer) - 1
              + CAST(extract(dow FROM date_trunc('year', v_day)) AS integer)) / 7 + 1;
    WHEN 'hh' THEN
      IF length(d) <= 10 THEN
        RETURN 0;
      END IF;
      RETURN CAST(substr(d, 12, 2) AS integer);
    ELSE
      RETURN NULL;
  END CASE;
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
