-- V_D712: the lines of the counted point-of-sale bills (F = 1), as the annual and analysis reports
-- read them: bill date and time, style (NULL for the pseudo goods), sizes, amount, bill, warehouse
-- and member.
CREATE VIEW IF NOT EXISTS V_D712 AS
SELECT H.BDATE AS BDATE, W.K_ID AS K_ID, A.WL_ID AS WL_ID,
  A.S0, A.S1, A.S2, A.S3, A.S4, A.S5, A.S6, A.S7, A.S8, A.S9,
  A.SMONEY AS SMONEY, A.NOID AS NOID, A.CK_ID AS CK_ID, H.VIPID AS VIPID
FROM D712A A JOIN D712 H ON H.NOID = A.NOID
  LEFT JOIN D1801 W ON W.WL_ID = A.WL_ID
WHERE H.F = 1;
