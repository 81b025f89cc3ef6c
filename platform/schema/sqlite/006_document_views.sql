-- Views that the document saves read.

-- V1809: the barcodes a purchase receipt creates, one row per receipt (NOID), goods colour and size
-- slot with a quantity, by the style's barcode rule TMI:
--   0  one barcode for the whole style: slot 0, the brand style number PP_KID
--   2  PP_KID + colour mark D1005.S + size mark D1006.BSk
--   3  PP_KID + size mark + colour mark
--   1  (typed barcodes) the rule-2 text as a placeholder: the save overwrites it with the typed one
--   other rules create nothing.
-- GROUP BY folds repeats (two lines of one goods colour); UNION ALL lets a condition on NOID
-- reach every branch (and its index).
CREATE VIEW V1809 AS
SELECT A.NOID, A.WL_ID, 0 AS mindex, A.K_ID, coalesce(S.PP_KID, '') AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
WHERE S.TMI = 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.PP_KID
UNION ALL
SELECT A.NOID, A.WL_ID, 0 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS0, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS0, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S0 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS0
UNION ALL
SELECT A.NOID, A.WL_ID, 1 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS1, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS1, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S1 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS1
UNION ALL
SELECT A.NOID, A.WL_ID, 2 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS2, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS2, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S2 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS2
UNION ALL
SELECT A.NOID, A.WL_ID, 3 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS3, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS3, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S3 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS3
UNION ALL
SELECT A.NOID, A.WL_ID, 4 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS4, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS4, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S4 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS4
UNION ALL
SELECT A.NOID, A.WL_ID, 5 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS5, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS5, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S5 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS5
UNION ALL
SELECT A.NOID, A.WL_ID, 6 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS6, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS6, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S6 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS6
UNION ALL
SELECT A.NOID, A.WL_ID, 7 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS7, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS7, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S7 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS7
UNION ALL
SELECT A.NOID, A.WL_ID, 8 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS8, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS8, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S8 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS8
UNION ALL
SELECT A.NOID, A.WL_ID, 9 AS mindex, A.K_ID,
  CASE WHEN S.TMI = 3 THEN coalesce(S.PP_KID, '') || coalesce(G.BS9, '') || coalesce(C.S, '')
       ELSE coalesce(S.PP_KID, '') || coalesce(C.S, '') || coalesce(G.BS9, '') END AS tm
FROM D8101A A
INNER JOIN D1800 S ON S.K_ID = A.K_ID
LEFT JOIN D1005 C ON C.COL_ID = A.COL_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
WHERE S.TMI IN (1, 2, 3) AND A.S9 <> 0
GROUP BY A.NOID, A.WL_ID, A.K_ID, S.TMI, S.PP_KID, C.S, G.BS9;

-- V_D8303A: both stock rows of every transfer line, the out warehouse and the in warehouse.
CREATE VIEW V_D8303A AS
SELECT NOID, WL_ID, K_ID, CK_ID FROM D8303A
UNION
SELECT NOID, WL_ID, K_ID, CK_ID_IN AS CK_ID FROM D8303A;
