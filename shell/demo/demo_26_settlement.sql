-- Receivables and payables of the demo shop: opening balances, a monthly settlement from the
-- customer and an advance payment to the supplier (receipts carry no lines for these types, so
-- no document's settled amount moves). Each receipt goes in only when its number is missing.

UPDATE D1102 SET BEGIN_MONEY = 500 WHERE KH_GYS_ID = 'C001' AND BEGIN_MONEY = 0;
UPDATE D1103 SET BEGIN_MONEY = 1200 WHERE KH_GYS_ID = 'S001' AND BEGIN_MONEY = 0;

INSERT INTO D631 (T, NOID, KH_GYS_ID, JY_KM, KM_ID, JY_ID, MONEY, BDATE, EDATE, PH, USER_ID)
  SELECT 1, 'SK2601000001', 'C001', 2, '1001', '11', 200, substr(getdate(), 1, 10), NULL, '',
         'admin'
  WHERE NOT EXISTS (SELECT 1 FROM D631 WHERE NOID = 'SK2601000001');

INSERT INTO D641 (T, NOID, KH_GYS_ID, JY_KM, KM_ID, JY_ID, MONEY, BDATE, EDATE, PH, USER_ID)
  SELECT 1, 'FK2601000001', 'S001', 1, '1001', '12', 300, substr(getdate(), 1, 10), NULL,
         'TT-0001', 'admin'
  WHERE NOT EXISTS (SELECT 1 FROM D641 WHERE NOID = 'FK2601000001');
