-- Sample rows of the stock movements between and within warehouses: a transfer from the second
-- warehouse (02) to the shop (01), approved and checked in with one piece short; an approved
-- stocktake gain/loss document of the shop; and a count entry of the second warehouse still in
-- counting. The database moves the stock for every line inserted here. Every statement adds its
-- rows only when they are missing.

-- Transfer 02 -> 01: 5 + 3 pieces shipped, 7 received.
INSERT INTO D8303 (NOID, T, CK_ID, CK_ID_IN, BDATE, STRPARAM1, USER_ID, NOTE, SK, SDATE, Y, YNAME,
                   YDATE, Y_WC, Y_NOTE)
  SELECT 'DM2170001', 1, '02', '01', '2026-01-05', '陳店長', 'admin', '週末補貨', '繫統管理員',
         '2026-01-05 10:00:00', 1, '繫統管理員', '2026-01-06 09:30:00', 1, 'M 號黑色少一件'
  WHERE NOT EXISTS (SELECT 1 FROM D8303 WHERE NOID='DM2170001');
INSERT INTO D8303A (NOID, WL_ID, K_ID, COL_ID, CK_ID, CK_ID_IN, S0, S1, S2, S3, S4, DJ, MONEY, SJ,
                    SMONEY, NOTE, Y0, Y1, Y2, Y3, Y4)
  SELECT 'DM2170001', 'A100101', 'A1001', '01', '02', '01', 0, 3, 2, 0, 0, 45, 225, 99, 495, '',
         0, 2, 2, 0, 0
  WHERE NOT EXISTS (SELECT 1 FROM D8303A WHERE NOID='DM2170001' AND WL_ID='A100101');
INSERT INTO D8303A (NOID, WL_ID, K_ID, COL_ID, CK_ID, CK_ID_IN, S0, S1, S2, S3, S4, DJ, MONEY, SJ,
                    SMONEY, NOTE, Y0, Y1, Y2, Y3, Y4)
  SELECT 'DM2170001', 'B200102', 'B2001', '02', '02', '01', 0, 1, 1, 1, 0, 120, 360, 259, 777, '',
         0, 1, 1, 1, 0
  WHERE NOT EXISTS (SELECT 1 FROM D8303A WHERE NOID='DM2170001' AND WL_ID='B200102');

-- Stocktake of the shop: one T-shirt found, one pair of jeans missing.
INSERT INTO D8301 (NOID, T, CK_ID, BDATE, STRPARAM1, USER_ID, NOTE, SK, SDATE)
  SELECT 'DM2180001', 1, '01', '2026-01-31', '陳店長', 'admin', '月底盤點', '繫統管理員',
         '2026-01-31 18:00:00'
  WHERE NOT EXISTS (SELECT 1 FROM D8301 WHERE NOID='DM2180001');
INSERT INTO D8301A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, DJ, MONEY, NOTE)
  SELECT 'DM2180001', 'A100102', 'A1001', '02', '01', 0, 0, 1, 0, 0, 45, 45, ''
  WHERE NOT EXISTS (SELECT 1 FROM D8301A WHERE NOID='DM2180001' AND WL_ID='A100102');
INSERT INTO D8301A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, DJ, MONEY, NOTE)
  SELECT 'DM2180001', 'B200101', 'B2001', '01', '01', -1, 0, 0, 0, 0, 120, -120, ''
  WHERE NOT EXISTS (SELECT 1 FROM D8301A WHERE NOID='DM2180001' AND WL_ID='B200101');

-- A count sheet of the second warehouse, ready for the summary (F12 in 盤點錄入).
INSERT INTO D8300 (NOID, T, CK_ID, BDATE, STRPARAM1, USER_ID, NOTE)
  SELECT 'DM2350001', 0, '02', '2026-02-01', '倉管小李', 'admin', '第一排貨架'
  WHERE NOT EXISTS (SELECT 1 FROM D8300 WHERE NOID='DM2350001');
INSERT INTO D8300A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, DJ, MONEY, NOTE)
  SELECT 'DM2350001', 'C300101', 'C3001', '01', '02', 10, 19, 20, 10, 5, 0, 0, ''
  WHERE NOT EXISTS (SELECT 1 FROM D8300A WHERE NOID='DM2350001' AND WL_ID='C300101');
