-- Stock movements as one statement of the stock triggers' rules (003), and the balance check.
--
-- V_MOVE: one row per movement of every document line of every state and of every bill: mytype
-- (11 receipt, 55 purchase return, 54 sales, 14 sales return, 13 stocktake, 53 transfer out of
-- CK_ID, 12 transfer into CK_ID_IN, 60 bill line, 20 bill line with a negative quantity), the
-- line table TB and its rowid LINE, NOID, T (bills: their F), BDATE (date part), the warehouse
-- moved, goods colour, style, signed quantities Q0..Q9 and their total Q, and the line's MONEY
-- with the same sign. Lines of the pseudo goods move nothing and are left out, as in 003.
-- A change to the triggers' rules changes this view with them.
--
-- V_CHECKKC: the stock rows whose book stock K0..K9 differs from the opening stock B0..B9 plus
-- their movements (C0..C9), with names, the size labels M0..M9 and S0..S9 = K0..K9.
--
-- SYS_CBKS_NEG: the movements of the styles that went negative in the last cost recomputation.

CREATE VIEW IF NOT EXISTS V_MOVE AS
SELECT 11 AS mytype, 'D8101A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  A.S0 AS Q0, A.S1 AS Q1, A.S2 AS Q2, A.S3 AS Q3, A.S4 AS Q4, A.S5 AS Q5, A.S6 AS Q6, A.S7 AS Q7, A.S8 AS Q8, A.S9 AS Q9,
  (A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, A.MONEY AS MONEY
FROM D8101A A LEFT JOIN D8101 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT 55 AS mytype, 'D8102A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  -A.S0 AS Q0, -A.S1 AS Q1, -A.S2 AS Q2, -A.S3 AS Q3, -A.S4 AS Q4, -A.S5 AS Q5, -A.S6 AS Q6, -A.S7 AS Q7, -A.S8 AS Q8, -A.S9 AS Q9,
  -(A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, -A.MONEY AS MONEY
FROM D8102A A LEFT JOIN D8102 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT 54 AS mytype, 'D8201A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  -A.S0 AS Q0, -A.S1 AS Q1, -A.S2 AS Q2, -A.S3 AS Q3, -A.S4 AS Q4, -A.S5 AS Q5, -A.S6 AS Q6, -A.S7 AS Q7, -A.S8 AS Q8, -A.S9 AS Q9,
  -(A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, -A.MONEY AS MONEY
FROM D8201A A LEFT JOIN D8201 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT 14 AS mytype, 'D8202A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  A.S0 AS Q0, A.S1 AS Q1, A.S2 AS Q2, A.S3 AS Q3, A.S4 AS Q4, A.S5 AS Q5, A.S6 AS Q6, A.S7 AS Q7, A.S8 AS Q8, A.S9 AS Q9,
  (A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, A.MONEY AS MONEY
FROM D8202A A LEFT JOIN D8202 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT 13 AS mytype, 'D8301A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  A.S0 AS Q0, A.S1 AS Q1, A.S2 AS Q2, A.S3 AS Q3, A.S4 AS Q4, A.S5 AS Q5, A.S6 AS Q6, A.S7 AS Q7, A.S8 AS Q8, A.S9 AS Q9,
  (A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, A.MONEY AS MONEY
FROM D8301A A LEFT JOIN D8301 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT 53 AS mytype, 'D8303A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  -A.S0 AS Q0, -A.S1 AS Q1, -A.S2 AS Q2, -A.S3 AS Q3, -A.S4 AS Q4, -A.S5 AS Q5, -A.S6 AS Q6, -A.S7 AS Q7, -A.S8 AS Q8, -A.S9 AS Q9,
  -(A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, -A.MONEY AS MONEY
FROM D8303A A LEFT JOIN D8303 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT 12 AS mytype, 'D8303A' AS TB, A.rowid AS LINE, A.NOID, H.T AS T, H.BDATE AS BDATE,
  A.CK_ID_IN AS CK_ID, A.WL_ID, A.K_ID AS K_ID, A.COL_ID AS COL_ID,
  A.S0 AS Q0, A.S1 AS Q1, A.S2 AS Q2, A.S3 AS Q3, A.S4 AS Q4, A.S5 AS Q5, A.S6 AS Q6, A.S7 AS Q7, A.S8 AS Q8, A.S9 AS Q9,
  (A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, A.MONEY AS MONEY
FROM D8303A A LEFT JOIN D8303 H ON H.NOID = A.NOID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC'
UNION ALL
SELECT CASE WHEN A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9 < 0 THEN 20 ELSE 60 END AS mytype, 'D712A' AS TB, A.rowid AS LINE, A.NOID, H.F AS T, substr(H.BDATE, 1, 10) AS BDATE,
  A.CK_ID AS CK_ID, A.WL_ID, W.K_ID AS K_ID, W.COL_ID AS COL_ID,
  -A.S0 AS Q0, -A.S1 AS Q1, -A.S2 AS Q2, -A.S3 AS Q3, -A.S4 AS Q4, -A.S5 AS Q5, -A.S6 AS Q6, -A.S7 AS Q7, -A.S8 AS Q8, -A.S9 AS Q9,
  -(A.S0 + A.S1 + A.S2 + A.S3 + A.S4 + A.S5 + A.S6 + A.S7 + A.S8 + A.S9) AS Q, -A.MONEY AS MONEY
FROM D712A A LEFT JOIN D712 H ON H.NOID = A.NOID
  LEFT JOIN D1801 W ON W.WL_ID = A.WL_ID
WHERE A.WL_ID <> 'Z' AND A.WL_ID <> 'ZZZZZ' AND A.WL_ID <> 'ZZZZC';

CREATE VIEW IF NOT EXISTS V_CHECKKC AS
SELECT K.WL_ID, K.CK_ID, C.CK_NAME, W.K_ID, S.WL_NAME, W.COL_ID, L.COL_NAME,
  K.B0 + coalesce(M.Q0, 0) AS C0,
  K.B1 + coalesce(M.Q1, 0) AS C1,
  K.B2 + coalesce(M.Q2, 0) AS C2,
  K.B3 + coalesce(M.Q3, 0) AS C3,
  K.B4 + coalesce(M.Q4, 0) AS C4,
  K.B5 + coalesce(M.Q5, 0) AS C5,
  K.B6 + coalesce(M.Q6, 0) AS C6,
  K.B7 + coalesce(M.Q7, 0) AS C7,
  K.B8 + coalesce(M.Q8, 0) AS C8,
  K.B9 + coalesce(M.Q9, 0) AS C9,
  K.K0, K.K1, K.K2, K.K3, K.K4, K.K5, K.K6, K.K7, K.K8, K.K9,
  G.M0, G.M1, G.M2, G.M3, G.M4, G.M5, G.M6, G.M7, G.M8, G.M9,
  K.K0 AS S0, K.K1 AS S1, K.K2 AS S2, K.K3 AS S3, K.K4 AS S4, K.K5 AS S5, K.K6 AS S6, K.K7 AS S7, K.K8 AS S8, K.K9 AS S9
FROM D1802 K
LEFT JOIN (SELECT WL_ID, CK_ID, sum(Q0) AS Q0, sum(Q1) AS Q1, sum(Q2) AS Q2, sum(Q3) AS Q3, sum(Q4) AS Q4, sum(Q5) AS Q5, sum(Q6) AS Q6, sum(Q7) AS Q7, sum(Q8) AS Q8, sum(Q9) AS Q9
           FROM V_MOVE GROUP BY WL_ID, CK_ID) M ON M.WL_ID = K.WL_ID AND M.CK_ID = K.CK_ID
LEFT JOIN D1801 W ON W.WL_ID = K.WL_ID
LEFT JOIN D1800 S ON S.K_ID = W.K_ID
LEFT JOIN D1006 G ON G.M_ID = S.M_ID
LEFT JOIN D1007 C ON C.CK_ID = K.CK_ID
LEFT JOIN D1005 L ON L.COL_ID = W.COL_ID
WHERE K.B0 + coalesce(M.Q0, 0) <> K.K0
   OR K.B1 + coalesce(M.Q1, 0) <> K.K1
   OR K.B2 + coalesce(M.Q2, 0) <> K.K2
   OR K.B3 + coalesce(M.Q3, 0) <> K.K3
   OR K.B4 + coalesce(M.Q4, 0) <> K.K4
   OR K.B5 + coalesce(M.Q5, 0) <> K.K5
   OR K.B6 + coalesce(M.Q6, 0) <> K.K6
   OR K.B7 + coalesce(M.Q7, 0) <> K.K7
   OR K.B8 + coalesce(M.Q8, 0) <> K.K8
   OR K.B9 + coalesce(M.Q9, 0) <> K.K9;

CREATE TABLE IF NOT EXISTS SYS_CBKS_NEG (
  K_ID varchar(17) COLLATE NOCASE,
  WL_NAME varchar(80),
  noid varchar(12) COLLATE NOCASE,
  BDATE varchar(10),
  mytype integer,
  C varchar(9),
  in1 integer,
  in_mon numeric(18,4),
  ou1 integer,
  ou_mon numeric(18,4),
  jc integer,
  jc_mon numeric(18,4),
  SEQ integer
);
