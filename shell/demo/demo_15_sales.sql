-- Sales, returns and a branch order of the demo shop. Each document goes in only when its number
-- is missing, so a second run changes nothing; the stock triggers move the stock, and the lines
-- of sales and returns take the style's average cost as the windows' saves do.

-- A delivery method for the documents' heads (their lists join it).
INSERT INTO D1011 (SEND_ID, SEND_NAME, PYM)
  SELECT '01', '送貨上門', 'SHSM' WHERE NOT EXISTS (SELECT 1 FROM D1011 WHERE SEND_ID='01');

-- A sale to the customer out of the shop: T-shirts at 10% off the tag price, jeans at tag price.
INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, S7, S8, S9,
                    SJ, SMONEY, ZK, ODJ, OMONEY, NOTE, DJ, MONEY)
  SELECT 'XS2601000001', 'A100101', 'A1001', '01', '01', 0, 2, 1, 0, 0, 0, 0, 0, 0, 0,
         89.1, 267.3, 0.9, 99, 297, '', 0, 0
  WHERE NOT EXISTS (SELECT 1 FROM D8201 WHERE NOID='XS2601000001');
INSERT INTO D8201A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, S7, S8, S9,
                    SJ, SMONEY, ZK, ODJ, OMONEY, NOTE, DJ, MONEY)
  SELECT 'XS2601000001', 'B200102', 'B2001', '02', '01', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
         259, 259, 1, 259, 259, '', 0, 0
  WHERE NOT EXISTS (SELECT 1 FROM D8201 WHERE NOID='XS2601000001');
INSERT INTO D8201 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY)
  SELECT 0, 'XS2601000001', 'C001', '01', substr(getdate(), 1, 10), '01', '0001', '1', 'admin',
         '門市批發', 526.3
  WHERE NOT EXISTS (SELECT 1 FROM D8201 WHERE NOID='XS2601000001');

-- The customer brings one T-shirt back into the shop.
INSERT INTO D8202A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, S7, S8, S9,
                    DJ, MONEY, SJ, SMONEY, NOTE)
  SELECT 'XT2601000001', 'A100101', 'A1001', '01', '01', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 89.1, 89.1, '尺碼不合'
  WHERE NOT EXISTS (SELECT 1 FROM D8202 WHERE NOID='XT2601000001');
INSERT INTO D8202 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY)
  SELECT 0, 'XT2601000001', 'C001', '01', substr(getdate(), 1, 10), '01', '0001', '1', 'admin',
         '', 89.1
  WHERE NOT EXISTS (SELECT 1 FROM D8202 WHERE NOID='XT2601000001');

-- Two pairs of jeans go back to the supplier out of the second warehouse.
INSERT INTO D8102A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, S7, S8, S9,
                    DJ, MONEY, SJ, SMONEY, NOTE)
  SELECT 'CT2601000001', 'B200101', 'B2001', '01', '02', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 120, 240, '車線不良'
  WHERE NOT EXISTS (SELECT 1 FROM D8102 WHERE NOID='CT2601000001');
INSERT INTO D8102 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY)
  SELECT 0, 'CT2601000001', 'S001', '02', substr(getdate(), 1, 10), '01', '0001', '1', 'admin',
         '', 240
  WHERE NOT EXISTS (SELECT 1 FROM D8102 WHERE NOID='CT2601000001');

-- The lines of the sale and the returns at the style's average cost.
UPDATE D8201A SET DJ = (SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = D8201A.K_ID),
  MONEY = (S0 + S1 + S2 + S3 + S4 + S5 + S6 + S7 + S8 + S9)
          * (SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = D8201A.K_ID)
  WHERE NOID='XS2601000001';
UPDATE D8202A SET DJ = (SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = D8202A.K_ID),
  MONEY = (S0 + S1 + S2 + S3 + S4 + S5 + S6 + S7 + S8 + S9)
          * (SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = D8202A.K_ID)
  WHERE NOID='XT2601000001';
UPDATE D8102A SET DJ = (SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = D8102A.K_ID),
  MONEY = (S0 + S1 + S2 + S3 + S4 + S5 + S6 + S7 + S8 + S9)
          * (SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = D8102A.K_ID)
  WHERE NOID='CT2601000001';

-- The shop asks for more white T-shirts (a request: no stock moves).
INSERT INTO D8203A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, S7, S8, S9,
                    DJ, MONEY, NOTE)
  SELECT 'DH2601000001', 'A100102', 'A1001', '02', '01', 0, 3, 3, 2, 0, 0, 0, 0, 0, 0,
         45, 360, ''
  WHERE NOT EXISTS (SELECT 1 FROM D8203 WHERE NOID='DH2601000001');
INSERT INTO D8203 (NOID, CK_ID, BDATE, USER_ID, NOTE)
  SELECT 'DH2601000001', '01', substr(getdate(), 1, 10), 'admin', '週末補貨'
  WHERE NOT EXISTS (SELECT 1 FROM D8203 WHERE NOID='DH2601000001');
