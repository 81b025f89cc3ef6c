-- Stock movement of the document lines.
--
-- Every inserted line moves the stock row (D1802, goods colour WL_ID x warehouse) slot for slot
-- (K0..K9 by S0..S9) and its style's total D1800.KC; a deleted line moves it back; an update of
-- the quantities, the goods or the warehouse moves it back and again. Lines of the pseudo goods
-- 'Z', 'ZZZZZ' and 'ZZZZC' move nothing. A missing stock row is created by the movement, with
-- CHECK_KC taken from the style (0 when the style is unknown).
--
--   table    document               stock row                 sign
--   D8101A   purchase receipt       CK_ID                     +S
--   D8102A   purchase return        CK_ID                     -S
--   D8201A   sales                  CK_ID                     -S
--   D8202A   sales return           CK_ID                     +S
--   D8301A   stocktake gain/loss    CK_ID                     +S as stored (a loss is negative)
--   D8303A   transfer               CK_ID -S and CK_ID_IN +S  (D1800.KC unchanged)
--   D712A    point-of-sale bill     CK_ID                     -S (a return line is negative)
--   D8203A, D8300A (branch orders, count entries): no movement.
--
-- Cost (moving weighted average per style, over all its colours and warehouses): D1800.MONEY is
-- the cost amount of the style's stock and D1800.DJ its average cost price. Only purchase
-- receipt lines move the average. With q = S0+..+S9 and m = the line's MONEY:
--   receipt line, q > 0, inserted / deleted: KC +/- q, MONEY +/- m, then DJ = MONEY / KC
--                                      where KC <> 0 and MONEY / KC >= 0, otherwise DJ kept
--   any other movement of q pieces (receipt lines with q <= 0 too): KC and MONEY move by q and
--                                      q * DJ, DJ kept
-- DJ and MONEY are rounded to 4 decimals (q * DJ is exact at 4 decimals). A movement and its
-- inverse add and take back the same KC and MONEY, and a receipt line sets DJ from KC and MONEY
-- alone, so a line inserted and deleted again (a re-save, an edit and its edit back, an edit
-- that deletes and re-inserts its lines) leaves KC and MONEY exactly as they were, and DJ too
-- wherever it was MONEY / KC before (always after a receipt). A receipt into negative stock is
-- spread over what remains, because the oversold pieces left at the average of their time; the
-- cost recomputation of the period closing repairs documents entered out of date order.
-- Transfers change neither KC nor the cost.
--
-- The refusal of negative stock is not here: see the stock check (002), run at the end of a batch.
--
-- Form: these bodies run for every line of every save, so they avoid what makes SQLite build a
-- temporary b-tree at each firing: an IN list of three constants (written as a chain of <>),
-- UPDATE ... FROM (the line's totals come from a correlated row instead) and INSERT ... SELECT
-- into a table with triggers (a missing stock row is one VALUES row with ON CONFLICT). A line
-- moves its stock row in one statement: inserted with the line's quantities when missing, else
-- updated by them (ON CONFLICT DO UPDATE), which notes the row for the stock check as an UPDATE
-- does. The receipt's new cost amount is worked out once, in a subquery kept whole by its LIMIT
-- (merged into the outer one, its rounding would run once for every use).
-- D8101A, purchase receipt: into the line warehouse
CREATE TRIGGER TR_D8101A_I AFTER INSERT ON D8101A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    NEW.S0, NEW.S1, NEW.S2, NEW.S3, NEW.S4,
    NEW.S5, NEW.S6, NEW.S7, NEW.S8, NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (MONEY, DJ, KC) = (SELECT
    L.MN,
    CASE WHEN L.Q > 0 AND L.KN <> 0 AND L.MN * L.KN >= 0 THEN round(L.MN * 1.0 / L.KN, 4)
    ELSE D1800.DJ END,
    L.KN
  FROM (SELECT P.Q, D1800.KC + P.Q AS KN,
          round(D1800.MONEY + CASE WHEN P.Q > 0 THEN P.M ELSE P.Q * D1800.DJ END, 4) AS MN
        FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
                AS Q,
                NEW.MONEY AS M) AS P LIMIT 1) AS L)
  WHERE D1800.K_ID = NEW.K_ID;
END;

CREATE TRIGGER TR_D8101A_D AFTER DELETE ON D8101A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    -OLD.S0, -OLD.S1, -OLD.S2, -OLD.S3, -OLD.S4,
    -OLD.S5, -OLD.S6, -OLD.S7, -OLD.S8, -OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (MONEY, DJ, KC) = (SELECT
    L.MN,
    CASE WHEN L.Q > 0 AND L.KN <> 0 AND L.MN * L.KN >= 0 THEN round(L.MN * 1.0 / L.KN, 4)
    ELSE D1800.DJ END,
    L.KN
  FROM (SELECT P.Q, D1800.KC - P.Q AS KN,
          round(D1800.MONEY - CASE WHEN P.Q > 0 THEN P.M ELSE P.Q * D1800.DJ END, 4) AS MN
        FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
                AS Q,
                OLD.MONEY AS M) AS P LIMIT 1) AS L)
  WHERE D1800.K_ID = OLD.K_ID;
END;

CREATE TRIGGER TR_D8101A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID, K_ID, MONEY
ON D8101A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - OLD.S0,
    K1 = K1 - OLD.S1,
    K2 = K2 - OLD.S2,
    K3 = K3 - OLD.S3,
    K4 = K4 - OLD.S4,
    K5 = K5 - OLD.S5,
    K6 = K6 - OLD.S6,
    K7 = K7 - OLD.S7,
    K8 = K8 - OLD.S8,
    K9 = K9 - OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (MONEY, DJ, KC) = (SELECT
    L.MN,
    CASE WHEN L.Q > 0 AND L.KN <> 0 AND L.MN * L.KN >= 0 THEN round(L.MN * 1.0 / L.KN, 4)
    ELSE D1800.DJ END,
    L.KN
  FROM (SELECT P.Q, D1800.KC - P.Q AS KN,
          round(D1800.MONEY - CASE WHEN P.Q > 0 THEN P.M ELSE P.Q * D1800.DJ END, 4) AS MN
        FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
                AS Q,
                OLD.MONEY AS M) AS P LIMIT 1) AS L)
  WHERE D1800.K_ID = OLD.K_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + NEW.S0,
    K1 = K1 + NEW.S1,
    K2 = K2 + NEW.S2,
    K3 = K3 + NEW.S3,
    K4 = K4 + NEW.S4,
    K5 = K5 + NEW.S5,
    K6 = K6 + NEW.S6,
    K7 = K7 + NEW.S7,
    K8 = K8 + NEW.S8,
    K9 = K9 + NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (MONEY, DJ, KC) = (SELECT
    L.MN,
    CASE WHEN L.Q > 0 AND L.KN <> 0 AND L.MN * L.KN >= 0 THEN round(L.MN * 1.0 / L.KN, 4)
    ELSE D1800.DJ END,
    L.KN
  FROM (SELECT P.Q, D1800.KC + P.Q AS KN,
          round(D1800.MONEY + CASE WHEN P.Q > 0 THEN P.M ELSE P.Q * D1800.DJ END, 4) AS MN
        FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
                AS Q,
                NEW.MONEY AS M) AS P LIMIT 1) AS L)
  WHERE D1800.K_ID = NEW.K_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

-- D8102A, purchase return: out of the line warehouse
CREATE TRIGGER TR_D8102A_I AFTER INSERT ON D8102A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    -NEW.S0, -NEW.S1, -NEW.S2, -NEW.S3, -NEW.S4,
    -NEW.S5, -NEW.S6, -NEW.S7, -NEW.S8, -NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID;
END;

CREATE TRIGGER TR_D8102A_D AFTER DELETE ON D8102A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    OLD.S0, OLD.S1, OLD.S2, OLD.S3, OLD.S4,
    OLD.S5, OLD.S6, OLD.S7, OLD.S8, OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID;
END;

CREATE TRIGGER TR_D8102A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID, K_ID
ON D8102A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + OLD.S0,
    K1 = K1 + OLD.S1,
    K2 = K2 + OLD.S2,
    K3 = K3 + OLD.S3,
    K4 = K4 + OLD.S4,
    K5 = K5 + OLD.S5,
    K6 = K6 + OLD.S6,
    K7 = K7 + OLD.S7,
    K8 = K8 + OLD.S8,
    K9 = K9 + OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - NEW.S0,
    K1 = K1 - NEW.S1,
    K2 = K2 - NEW.S2,
    K3 = K3 - NEW.S3,
    K4 = K4 - NEW.S4,
    K5 = K5 - NEW.S5,
    K6 = K6 - NEW.S6,
    K7 = K7 - NEW.S7,
    K8 = K8 - NEW.S8,
    K9 = K9 - NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

-- D8201A, sales: out of the line warehouse
CREATE TRIGGER TR_D8201A_I AFTER INSERT ON D8201A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    -NEW.S0, -NEW.S1, -NEW.S2, -NEW.S3, -NEW.S4,
    -NEW.S5, -NEW.S6, -NEW.S7, -NEW.S8, -NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID;
END;

CREATE TRIGGER TR_D8201A_D AFTER DELETE ON D8201A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    OLD.S0, OLD.S1, OLD.S2, OLD.S3, OLD.S4,
    OLD.S5, OLD.S6, OLD.S7, OLD.S8, OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID;
END;

CREATE TRIGGER TR_D8201A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID, K_ID
ON D8201A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + OLD.S0,
    K1 = K1 + OLD.S1,
    K2 = K2 + OLD.S2,
    K3 = K3 + OLD.S3,
    K4 = K4 + OLD.S4,
    K5 = K5 + OLD.S5,
    K6 = K6 + OLD.S6,
    K7 = K7 + OLD.S7,
    K8 = K8 + OLD.S8,
    K9 = K9 + OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - NEW.S0,
    K1 = K1 - NEW.S1,
    K2 = K2 - NEW.S2,
    K3 = K3 - NEW.S3,
    K4 = K4 - NEW.S4,
    K5 = K5 - NEW.S5,
    K6 = K6 - NEW.S6,
    K7 = K7 - NEW.S7,
    K8 = K8 - NEW.S8,
    K9 = K9 - NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

-- D8202A, sales return: into the line warehouse
CREATE TRIGGER TR_D8202A_I AFTER INSERT ON D8202A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    NEW.S0, NEW.S1, NEW.S2, NEW.S3, NEW.S4,
    NEW.S5, NEW.S6, NEW.S7, NEW.S8, NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID;
END;

CREATE TRIGGER TR_D8202A_D AFTER DELETE ON D8202A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    -OLD.S0, -OLD.S1, -OLD.S2, -OLD.S3, -OLD.S4,
    -OLD.S5, -OLD.S6, -OLD.S7, -OLD.S8, -OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID;
END;

CREATE TRIGGER TR_D8202A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID, K_ID
ON D8202A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - OLD.S0,
    K1 = K1 - OLD.S1,
    K2 = K2 - OLD.S2,
    K3 = K3 - OLD.S3,
    K4 = K4 - OLD.S4,
    K5 = K5 - OLD.S5,
    K6 = K6 - OLD.S6,
    K7 = K7 - OLD.S7,
    K8 = K8 - OLD.S8,
    K9 = K9 - OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + NEW.S0,
    K1 = K1 + NEW.S1,
    K2 = K2 + NEW.S2,
    K3 = K3 + NEW.S3,
    K4 = K4 + NEW.S4,
    K5 = K5 + NEW.S5,
    K6 = K6 + NEW.S6,
    K7 = K7 + NEW.S7,
    K8 = K8 + NEW.S8,
    K9 = K9 + NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

-- D8301A, stocktake gain/loss: by the sign of the stored quantities
CREATE TRIGGER TR_D8301A_I AFTER INSERT ON D8301A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    NEW.S0, NEW.S1, NEW.S2, NEW.S3, NEW.S4,
    NEW.S5, NEW.S6, NEW.S7, NEW.S8, NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID;
END;

CREATE TRIGGER TR_D8301A_D AFTER DELETE ON D8301A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    -OLD.S0, -OLD.S1, -OLD.S2, -OLD.S3, -OLD.S4,
    -OLD.S5, -OLD.S6, -OLD.S7, -OLD.S8, -OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID;
END;

CREATE TRIGGER TR_D8301A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID, K_ID
ON D8301A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - OLD.S0,
    K1 = K1 - OLD.S1,
    K2 = K2 - OLD.S2,
    K3 = K3 - OLD.S3,
    K4 = K4 - OLD.S4,
    K5 = K5 - OLD.S5,
    K6 = K6 - OLD.S6,
    K7 = K7 - OLD.S7,
    K8 = K8 - OLD.S8,
    K9 = K9 - OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = OLD.K_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + NEW.S0,
    K1 = K1 + NEW.S1,
    K2 = K2 + NEW.S2,
    K3 = K3 + NEW.S3,
    K4 = K4 + NEW.S4,
    K5 = K5 + NEW.S5,
    K6 = K6 + NEW.S6,
    K7 = K7 + NEW.S7,
    K8 = K8 + NEW.S8,
    K9 = K9 + NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = NEW.K_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

-- D8303A, transfer: out of CK_ID, into CK_ID_IN
CREATE TRIGGER TR_D8303A_I AFTER INSERT ON D8303A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    -NEW.S0, -NEW.S1, -NEW.S2, -NEW.S3, -NEW.S4,
    -NEW.S5, -NEW.S6, -NEW.S7, -NEW.S8, -NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID_IN,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0),
    NEW.S0, NEW.S1, NEW.S2, NEW.S3, NEW.S4,
    NEW.S5, NEW.S6, NEW.S7, NEW.S8, NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
END;

CREATE TRIGGER TR_D8303A_D AFTER DELETE ON D8303A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    OLD.S0, OLD.S1, OLD.S2, OLD.S3, OLD.S4,
    OLD.S5, OLD.S6, OLD.S7, OLD.S8, OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID_IN,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0),
    -OLD.S0, -OLD.S1, -OLD.S2, -OLD.S3, -OLD.S4,
    -OLD.S5, -OLD.S6, -OLD.S7, -OLD.S8, -OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
END;

CREATE TRIGGER TR_D8303A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID, K_ID, CK_ID_IN
ON D8303A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + OLD.S0,
    K1 = K1 + OLD.S1,
    K2 = K2 + OLD.S2,
    K3 = K3 + OLD.S3,
    K4 = K4 + OLD.S4,
    K5 = K5 + OLD.S5,
    K6 = K6 + OLD.S6,
    K7 = K7 + OLD.S7,
    K8 = K8 + OLD.S8,
    K9 = K9 + OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID_IN,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = OLD.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID_IN)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - OLD.S0,
    K1 = K1 - OLD.S1,
    K2 = K2 - OLD.S2,
    K3 = K3 - OLD.S3,
    K4 = K4 - OLD.S4,
    K5 = K5 - OLD.S5,
    K6 = K6 - OLD.S6,
    K7 = K7 - OLD.S7,
    K8 = K8 - OLD.S8,
    K9 = K9 - OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID_IN
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - NEW.S0,
    K1 = K1 - NEW.S1,
    K2 = K2 - NEW.S2,
    K3 = K3 - NEW.S3,
    K4 = K4 - NEW.S4,
    K5 = K5 - NEW.S5,
    K6 = K6 - NEW.S6,
    K7 = K7 - NEW.S7,
    K8 = K8 - NEW.S8,
    K9 = K9 - NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID_IN,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = NEW.K_ID), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID_IN)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + NEW.S0,
    K1 = K1 + NEW.S1,
    K2 = K2 + NEW.S2,
    K3 = K3 + NEW.S3,
    K4 = K4 + NEW.S4,
    K5 = K5 + NEW.S5,
    K6 = K6 + NEW.S6,
    K7 = K7 + NEW.S7,
    K8 = K8 + NEW.S8,
    K9 = K9 + NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID_IN
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

-- D712A, point-of-sale bill: out (a return line carries negative quantities)
CREATE TRIGGER TR_D712A_I AFTER INSERT ON D712A
WHEN NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = NEW.WL_ID)), 0),
    -NEW.S0, -NEW.S1, -NEW.S2, -NEW.S3, -NEW.S4,
    -NEW.S5, -NEW.S6, -NEW.S7, -NEW.S8, -NEW.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = NEW.WL_ID);
END;

CREATE TRIGGER TR_D712A_D AFTER DELETE ON D712A
WHEN OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC'
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)
  VALUES (OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = OLD.WL_ID)), 0),
    OLD.S0, OLD.S1, OLD.S2, OLD.S3, OLD.S4,
    OLD.S5, OLD.S6, OLD.S7, OLD.S8, OLD.S9)
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    K0 = K0 + excluded.K0,
    K1 = K1 + excluded.K1,
    K2 = K2 + excluded.K2,
    K3 = K3 + excluded.K3,
    K4 = K4 + excluded.K4,
    K5 = K5 + excluded.K5,
    K6 = K6 + excluded.K6,
    K7 = K7 + excluded.K7,
    K8 = K8 + excluded.K8,
    K9 = K9 + excluded.K9;
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = OLD.WL_ID);
END;

CREATE TRIGGER TR_D712A_U
AFTER UPDATE OF S0, S1, S2, S3, S4, S5, S6, S7, S8, S9, WL_ID, CK_ID
ON D712A
BEGIN
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT OLD.WL_ID, OLD.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = OLD.WL_ID)), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = OLD.WL_ID
                    AND D1802.CK_ID = OLD.CK_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 + OLD.S0,
    K1 = K1 + OLD.S1,
    K2 = K2 + OLD.S2,
    K3 = K3 + OLD.S3,
    K4 = K4 + OLD.S4,
    K5 = K5 + OLD.S5,
    K6 = K6 + OLD.S6,
    K7 = K7 + OLD.S7,
    K8 = K8 + OLD.S8,
    K9 = K9 + OLD.S9
  WHERE WL_ID = OLD.WL_ID AND CK_ID = OLD.CK_ID
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC + L.Q,
    round(MONEY + L.Q * DJ, 4)
  FROM (SELECT OLD.S0 + OLD.S1 + OLD.S2 + OLD.S3 + OLD.S4 +
          OLD.S5 + OLD.S6 + OLD.S7 + OLD.S8 + OLD.S9
          AS Q) AS L)
  WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = OLD.WL_ID)
    AND OLD.WL_ID <> 'Z' AND OLD.WL_ID <> 'ZZZZZ' AND OLD.WL_ID <> 'ZZZZC';
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)
  SELECT NEW.WL_ID, NEW.CK_ID,
    coalesce((SELECT D1800.CHECK_KC FROM D1800
              WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = NEW.WL_ID)), 0)
  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = NEW.WL_ID
                    AND D1802.CK_ID = NEW.CK_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1802 SET
    K0 = K0 - NEW.S0,
    K1 = K1 - NEW.S1,
    K2 = K2 - NEW.S2,
    K3 = K3 - NEW.S3,
    K4 = K4 - NEW.S4,
    K5 = K5 - NEW.S5,
    K6 = K6 - NEW.S6,
    K7 = K7 - NEW.S7,
    K8 = K8 - NEW.S8,
    K9 = K9 - NEW.S9
  WHERE WL_ID = NEW.WL_ID AND CK_ID = NEW.CK_ID
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
  UPDATE D1800 SET (KC, MONEY) = (SELECT
    KC - L.Q,
    round(MONEY - L.Q * DJ, 4)
  FROM (SELECT NEW.S0 + NEW.S1 + NEW.S2 + NEW.S3 + NEW.S4 +
          NEW.S5 + NEW.S6 + NEW.S7 + NEW.S8 + NEW.S9
          AS Q) AS L)
  WHERE D1800.K_ID = (SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = NEW.WL_ID)
    AND NEW.WL_ID <> 'Z' AND NEW.WL_ID <> 'ZZZZZ' AND NEW.WL_ID <> 'ZZZZC';
END;

