-- End-of-batch check against negative stock.
--
-- The triggers of D1802 note every stock row that a batch touches, with its quantities as they
-- were before the batch's first change (0 for a row the batch creates), in SYS_STOCK_TOUCH. Before
-- COMMIT the engine reads V_STOCK_SHORT; its first row refuses the batch with the text in MSG,
-- and the engine empties SYS_STOCK_TOUCH (so the table is empty between batches).
-- A slot is short when its row does not allow negative stock (D1802.CHECK_KC = 0), it ends below 0
-- and below where it started: a slot that was already negative may rise. Because the check judges
-- the end of the batch, an edit that deletes and re-inserts its lines is judged by its result.

CREATE TABLE SYS_STOCK_TOUCH (
  WL_ID VARCHAR(20) COLLATE NOCASE NOT NULL,
  CK_ID VARCHAR(4) COLLATE NOCASE NOT NULL,
  O0 INTEGER NOT NULL DEFAULT 0,
  O1 INTEGER NOT NULL DEFAULT 0,
  O2 INTEGER NOT NULL DEFAULT 0,
  O3 INTEGER NOT NULL DEFAULT 0,
  O4 INTEGER NOT NULL DEFAULT 0,
  O5 INTEGER NOT NULL DEFAULT 0,
  O6 INTEGER NOT NULL DEFAULT 0,
  O7 INTEGER NOT NULL DEFAULT 0,
  O8 INTEGER NOT NULL DEFAULT 0,
  O9 INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (WL_ID, CK_ID)
);

CREATE TRIGGER TR_D1802_TOUCH_I AFTER INSERT ON D1802
BEGIN
  INSERT INTO SYS_STOCK_TOUCH (WL_ID, CK_ID, O0, O1, O2, O3, O4, O5, O6, O7, O8, O9)
  VALUES (NEW.WL_ID, NEW.CK_ID, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
  ON CONFLICT (WL_ID, CK_ID) DO NOTHING;
END;

CREATE TRIGGER TR_D1802_TOUCH_U AFTER UPDATE OF K0, K1, K2, K3, K4, K5, K6, K7, K8, K9
ON D1802
BEGIN
  INSERT INTO SYS_STOCK_TOUCH (WL_ID, CK_ID, O0, O1, O2, O3, O4, O5, O6, O7, O8, O9)
  VALUES (OLD.WL_ID, OLD.CK_ID, OLD.K0, OLD.K1, OLD.K2, OLD.K3, OLD.K4,
         OLD.K5, OLD.K6, OLD.K7, OLD.K8, OLD.K9)
  ON CONFLICT (WL_ID, CK_ID) DO NOTHING;
END;

CREATE VIEW V_STOCK_SHORT AS
SELECT '庫存不足: ' || K.WL_ID || ' ' || K.CK_ID AS MSG, K.WL_ID, K.CK_ID
FROM SYS_STOCK_TOUCH T
INNER JOIN D1802 K ON K.WL_ID = T.WL_ID AND K.CK_ID = T.CK_ID
WHERE K.CHECK_KC = 0
  AND ((K.K0 < 0 AND K.K0 < T.O0)
   OR (K.K1 < 0 AND K.K1 < T.O1)
   OR (K.K2 < 0 AND K.K2 < T.O2)
   OR (K.K3 < 0 AND K.K3 < T.O3)
   OR (K.K4 < 0 AND K.K4 < T.O4)
   OR (K.K5 < 0 AND K.K5 < T.O5)
   OR (K.K6 < 0 AND K.K6 < T.O6)
   OR (K.K7 < 0 AND K.K7 < T.O7)
   OR (K.K8 < 0 AND K.K8 < T.O8)
   OR (K.K9 < 0 AND K.K9 < T.O9));
