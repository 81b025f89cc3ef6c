-- Document lists and reports filter the heads by date and by warehouse.
-- Safe to run twice, as every script from 010 on must be.
CREATE INDEX IF NOT EXISTS IX_D8101_BDATE ON D8101 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8101_CK_ID ON D8101 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8102_BDATE ON D8102 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8102_CK_ID ON D8102 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8201_BDATE ON D8201 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8201_CK_ID ON D8201 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8202_BDATE ON D8202 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8202_CK_ID ON D8202 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8203_BDATE ON D8203 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8203_CK_ID ON D8203 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8300_BDATE ON D8300 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8300_CK_ID ON D8300 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8301_BDATE ON D8301 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8301_CK_ID ON D8301 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8303_BDATE ON D8303 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D8303_CK_ID ON D8303 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D8303_CK_ID_IN ON D8303 (CK_ID_IN);
CREATE INDEX IF NOT EXISTS IX_D712_CK_ID ON D712 (CK_ID);
CREATE INDEX IF NOT EXISTS IX_D631_BDATE ON D631 (BDATE);
CREATE INDEX IF NOT EXISTS IX_D641_BDATE ON D641 (BDATE);

-- The stock check reads the few rows a batch touched and looks each one up in the stock table,
-- whatever the size of D1802 and whether or not the database has statistics: CROSS JOIN keeps
-- SYS_STOCK_TOUCH as the outer loop (the planner never reorders it).
DROP VIEW IF EXISTS V_STOCK_SHORT;
CREATE VIEW V_STOCK_SHORT AS
SELECT '庫存不足: ' || K.WL_ID || ' ' || K.CK_ID AS MSG, K.WL_ID, K.CK_ID
FROM SYS_STOCK_TOUCH T
CROSS JOIN D1802 K
WHERE K.WL_ID = T.WL_ID AND K.CK_ID = T.CK_ID
  AND K.CHECK_KC = 0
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

-- The save of a receipt and of a transfer reads these views for one document (WHERE NOID = ...);
-- the condition must reach every branch and its index on NOID, also now that NOID compares
-- without regard to case: a GROUP BY or a UNION over such a column keeps it out (SQLite only
-- moves a condition into a GROUP BY or a UNION of columns that compare as bytes), and every save
-- would read all the lines of all documents. V1809 reads the document's lines once against the
-- ten size slots (in place of a branch per slot, each grouped), DISTINCT folding the repeats;
-- V_D8303A is a UNION ALL whose second branch leaves out the rows the first one has.
-- V1809 gives only the barcodes still missing: every save of a receipt reads it, and once the
-- goods are known nearly all of them exist. The joins are written in the order they run (CROSS
-- JOIN keeps it): a line whose goods colour has a barcode for slot 0 and for each slot with a
-- quantity (one count over its few barcodes) is passed over at once; of the others, the slots are
-- tried against D1809 one by one, and the style, colour and size marks read, and the barcode text
-- made, only for a missing one.
DROP VIEW IF EXISTS V1809;
CREATE VIEW V1809 AS
SELECT DISTINCT A.NOID, A.WL_ID, N.M AS mindex, A.K_ID,
  CASE WHEN S.TMI = 0 THEN coalesce(S.PP_KID, '')
       WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(CASE N.M WHEN 0 THEN G.BS0 WHEN 1 THEN G.BS1 WHEN 2 THEN G.BS2 WHEN 3 THEN G.BS3 WHEN 4 THEN G.BS4 WHEN 5 THEN G.BS5 WHEN 6 THEN G.BS6 WHEN 7 THEN G.BS7 WHEN 8 THEN G.BS8 WHEN 9 THEN G.BS9 END, '')
                           || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '')
            || coalesce(CASE N.M WHEN 0 THEN G.BS0 WHEN 1 THEN G.BS1 WHEN 2 THEN G.BS2 WHEN 3 THEN G.BS3 WHEN 4 THEN G.BS4 WHEN 5 THEN G.BS5 WHEN 6 THEN G.BS6 WHEN 7 THEN G.BS7 WHEN 8 THEN G.BS8 WHEN 9 THEN G.BS9 END, '') END AS tm
FROM D8101A A
CROSS JOIN (SELECT 0 AS M UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3
            UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7
            UNION ALL SELECT 8 UNION ALL SELECT 9) N
CROSS JOIN D1800 S
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE (SELECT count(*) FROM D1809 X WHERE X.WL_ID = A.WL_ID
        AND (X.M_INDEX = 0 OR CASE X.M_INDEX WHEN 1 THEN A.S1 WHEN 2 THEN A.S2 WHEN 3 THEN A.S3 WHEN 4 THEN A.S4 WHEN 5 THEN A.S5 WHEN 6 THEN A.S6 WHEN 7 THEN A.S7 WHEN 8 THEN A.S8 WHEN 9 THEN A.S9 END <> 0))
      < 1 + (A.S1 <> 0) + (A.S2 <> 0) + (A.S3 <> 0) + (A.S4 <> 0) + (A.S5 <> 0)
      + (A.S6 <> 0) + (A.S7 <> 0) + (A.S8 <> 0) + (A.S9 <> 0)
  AND (N.M = 0 OR CASE N.M WHEN 0 THEN A.S0 WHEN 1 THEN A.S1 WHEN 2 THEN A.S2 WHEN 3 THEN A.S3 WHEN 4 THEN A.S4 WHEN 5 THEN A.S5 WHEN 6 THEN A.S6 WHEN 7 THEN A.S7 WHEN 8 THEN A.S8 WHEN 9 THEN A.S9 END <> 0)
  AND NOT EXISTS (SELECT 1 FROM D1809 X WHERE X.WL_ID = A.WL_ID AND X.M_INDEX = N.M)
  AND S.K_ID = A.K_ID
  AND ((S.TMI = 0 AND N.M = 0)
   OR (S.TMI IN (1, 2, 3) AND CASE N.M WHEN 0 THEN A.S0 WHEN 1 THEN A.S1 WHEN 2 THEN A.S2 WHEN 3 THEN A.S3 WHEN 4 THEN A.S4 WHEN 5 THEN A.S5 WHEN 6 THEN A.S6 WHEN 7 THEN A.S7 WHEN 8 THEN A.S8 WHEN 9 THEN A.S9 END <> 0));

DROP VIEW IF EXISTS V_D8303A;
CREATE VIEW V_D8303A AS
SELECT DISTINCT NOID, WL_ID, K_ID, CK_ID FROM D8303A
UNION ALL
SELECT DISTINCT A.NOID, A.WL_ID, A.K_ID, A.CK_ID_IN AS CK_ID FROM D8303A A
WHERE NOT EXISTS (SELECT 1 FROM D8303A B WHERE B.NOID = A.NOID AND B.WL_ID IS A.WL_ID
                  AND B.K_ID IS A.K_ID AND B.CK_ID IS A.CK_ID_IN);
