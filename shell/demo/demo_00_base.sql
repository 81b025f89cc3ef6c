-- Sample rows of the demo account set (scripts/run.sh). Run by zarvo-demo through the server
-- module's batch call, as one transaction, on an account set made by the engine from the schema
-- and its shipped rows. Every statement adds its row only when it is missing, so a second run
-- changes nothing. Stock is set as the system initialisation sets it: opening quantities B0..B9
-- and the same current quantities K0..K9 in the stock rows (D1802).

-- Warehouses: the shop and a second one.
INSERT INTO D1007 (CK_ID, CK_NAME, PYM, CK_ADDR, G1, G2)
  SELECT '01', '門市', 'MS', '中山路一號', 0, 0 WHERE NOT EXISTS (SELECT 1 FROM D1007 WHERE CK_ID='01');
INSERT INTO D1007 (CK_ID, CK_NAME, PYM, CK_ADDR, G1, G2)
  SELECT '02', '總倉', 'ZC', '工業區五號', 0, 0 WHERE NOT EXISTS (SELECT 1 FROM D1007 WHERE CK_ID='02');

-- A size group of five sizes.
INSERT INTO D1006 (M_ID, M_NAME, PYM, M0, M1, M2, M3, M4, BS0, BS1, BS2, BS3, BS4)
  SELECT '01', '服裝五碼', 'FZWM', 'S', 'M', 'L', 'XL', 'XXL', '1', '2', '3', '4', '5'
  WHERE NOT EXISTS (SELECT 1 FROM D1006 WHERE M_ID='01');

-- Colours.
INSERT INTO D1005 (COL_ID, COL_NAME, S, PYM)
  SELECT '01', '黑色', 'B', 'HS' WHERE NOT EXISTS (SELECT 1 FROM D1005 WHERE COL_ID='01');
INSERT INTO D1005 (COL_ID, COL_NAME, S, PYM)
  SELECT '02', '白色', 'W', 'BS' WHERE NOT EXISTS (SELECT 1 FROM D1005 WHERE COL_ID='02');
INSERT INTO D1005 (COL_ID, COL_NAME, S, PYM)
  SELECT '03', '藍色', 'L', 'LS' WHERE NOT EXISTS (SELECT 1 FROM D1005 WHERE COL_ID='03');

-- A brand.
INSERT INTO D1009 (PP_ID, PP_NAME, PYM)
  SELECT '001', '雲杉', 'YS' WHERE NOT EXISTS (SELECT 1 FROM D1009 WHERE PP_ID='001');

-- Styles (sales price SJ is in the goods-colour price list of the documents; CGJ purchase
-- price, PFJ wholesale price, DJ average cost).
INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, PP, WL_YS, CHECK_KC, VIPF, KC, DJ,
                   MONEY, CGJ, PFJ, TMI, BDATE, T, USER_ID, PYM)
  SELECT 'A1001', 'A1001', '圓領棉質T恤', '件', '01', '001', '雲杉', 1, 0, 1, 0, 45, 0, 45, 99, 0,
         getdate(), 1, 'admin', 'YLMZTX' WHERE NOT EXISTS (SELECT 1 FROM D1800 WHERE K_ID='A1001');
INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, PP, WL_YS, CHECK_KC, VIPF, KC, DJ,
                   MONEY, CGJ, PFJ, TMI, BDATE, T, USER_ID, PYM)
  SELECT 'B2001', 'B2001', '修身牛仔長褲', '條', '01', '001', '雲杉', 1, 0, 1, 0, 120, 0, 120, 259, 0,
         getdate(), 1, 'admin', 'XSNZCK' WHERE NOT EXISTS (SELECT 1 FROM D1800 WHERE K_ID='B2001');
INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, PP, WL_YS, CHECK_KC, VIPF, KC, DJ,
                   MONEY, CGJ, PFJ, TMI, BDATE, T, USER_ID, PYM)
  SELECT 'C3001', 'C3001', '連帽防風外套', '件', '01', '001', '雲杉', 1, 1, 1, 0, 260, 0, 260, 599, 0,
         getdate(), 1, 'admin', 'LMFFWT' WHERE NOT EXISTS (SELECT 1 FROM D1800 WHERE K_ID='C3001');

-- Goods colours: style code followed by colour code.
INSERT INTO D1801 (WL_ID, K_ID, COL_ID)
  SELECT K_ID || COL_ID, K_ID, COL_ID FROM D1800, D1005
  WHERE K_ID IN ('A1001', 'B2001', 'C3001') AND COL_ID IN ('01', '02')
    AND NOT EXISTS (SELECT 1 FROM D1801 WHERE D1801.WL_ID = D1800.K_ID || D1005.COL_ID);

-- Stock in the shop and the second warehouse (opening quantities and current quantities).
INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, B0, B1, B2, B3, B4, BEGIN_SL, BDATE)
  SELECT D1801.WL_ID, D1007.CK_ID, 0,
         CASE WHEN D1007.CK_ID='01' THEN 3 ELSE 10 END, CASE WHEN D1007.CK_ID='01' THEN 5 ELSE 20 END,
         CASE WHEN D1007.CK_ID='01' THEN 5 ELSE 20 END, CASE WHEN D1007.CK_ID='01' THEN 3 ELSE 10 END,
         CASE WHEN D1007.CK_ID='01' THEN 1 ELSE 5 END,
         CASE WHEN D1007.CK_ID='01' THEN 3 ELSE 10 END, CASE WHEN D1007.CK_ID='01' THEN 5 ELSE 20 END,
         CASE WHEN D1007.CK_ID='01' THEN 5 ELSE 20 END, CASE WHEN D1007.CK_ID='01' THEN 3 ELSE 10 END,
         CASE WHEN D1007.CK_ID='01' THEN 1 ELSE 5 END,
         CASE WHEN D1007.CK_ID='01' THEN 17 ELSE 65 END, getdate()
  FROM D1801, D1007
  WHERE D1007.CK_ID IN ('01', '02')
    AND NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = D1801.WL_ID AND D1802.CK_ID = D1007.CK_ID);

-- The styles' stock totals and stock value follow their stock rows.
UPDATE D1800 SET
  KC = (SELECT coalesce(SUM(K0 + K1 + K2 + K3 + K4 + K5 + K6 + K7 + K8 + K9), 0) FROM D1802
        INNER JOIN D1801 ON D1801.WL_ID = D1802.WL_ID WHERE D1801.K_ID = D1800.K_ID),
  MONEY = DJ * (SELECT coalesce(SUM(K0 + K1 + K2 + K3 + K4 + K5 + K6 + K7 + K8 + K9), 0)
                FROM D1802 INNER JOIN D1801 ON D1801.WL_ID = D1802.WL_ID
                WHERE D1801.K_ID = D1800.K_ID)
WHERE K_ID IN ('A1001', 'B2001', 'C3001');

-- A supplier and a customer.
INSERT INTO D1103 (KH_GYS_ID, KG_NAME, FULL_NAME, PYM, FZR, TEL, ADDR, BEGIN_MONEY)
  SELECT 'S001', '華興製衣', '華興製衣有限公司', 'HXZY', '陳先生', '02-2345-6789', '紡織路八號', 0
  WHERE NOT EXISTS (SELECT 1 FROM D1103 WHERE KH_GYS_ID='S001');
INSERT INTO D1102 (KH_GYS_ID, KG_NAME, FULL_NAME, PYM, FZR, TEL, ADDR, BEGIN_MONEY)
  SELECT 'C001', '東城服飾', '東城服飾商行', 'DCFS', '林小姐', '03-8765-4321', '東門街十號', 0
  WHERE NOT EXISTS (SELECT 1 FROM D1102 WHERE KH_GYS_ID='C001');

-- A salesperson.
INSERT INTO D1101 (YW_ID, YW_NAME, PYM, TEL, TC, BDATE, T)
  SELECT '0001', '王小明', 'WXM', '0912-345-678', 0, '2026-01-01', 0
  WHERE NOT EXISTS (SELECT 1 FROM D1101 WHERE YW_ID='0001');

-- Cash and bank accounts with their subjects.
INSERT INTO d601 (km_id, km_name)
  SELECT '1001', '現金' WHERE NOT EXISTS (SELECT 1 FROM d601 WHERE km_id='1001');
INSERT INTO d601 (km_id, km_name)
  SELECT '1002001', '銀行存款-台灣銀行' WHERE NOT EXISTS (SELECT 1 FROM d601 WHERE km_id='1002001');
INSERT INTO D1010 (JY_ID, JY_NAME, PYM, CLASSID, KM_ID)
  SELECT '11', '門市現金', 'MSXJ', 0, '1001' WHERE NOT EXISTS (SELECT 1 FROM D1010 WHERE JY_ID='11');
INSERT INTO D1010 (JY_ID, JY_NAME, PYM, CLASSID, YH_NUM, YH_NAME, KM_ID)
  SELECT '12', '台灣銀行', 'TWYH', 1, '012-345-678901', '台灣銀行中山分行', '1002001'
  WHERE NOT EXISTS (SELECT 1 FROM D1010 WHERE JY_ID='12');

-- Users: 01 the shop's administrator with every right of the administrator, 11 a cashier who
-- may sell at the till and read the retail modules. Their passwords are set afterwards by
-- zarvo-demo through SYS_SETPWD.
INSERT INTO SYS_USER (USER_ID, USER_NAME, T, POS, POS_QS, PYM)
  SELECT '01', '店長', 1, 1, '11111111111111111', 'DZ'
  WHERE NOT EXISTS (SELECT 1 FROM SYS_USER WHERE USER_ID='01');
INSERT INTO SYS_USER (USER_ID, USER_NAME, T, POS, POS_QS, PYM)
  SELECT '11', '收銀員', 1, 1, '10000000000000000', 'SYY'
  WHERE NOT EXISTS (SELECT 1 FROM SYS_USER WHERE USER_ID='11');
INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, Reader_bm, Reader_me, new,
                            modify, deleted, printed, excel, ot1, ot2, ot3, Param2, Param3,
                            Param4, Param5, Param6)
  SELECT '01', MOD_ID, dll_id, Reader_all, Reader_bm, Reader_me, new, modify, deleted, printed,
         excel, ot1, ot2, ot3, Param2, Param3, Param4, Param5, Param6
  FROM SYS_USER_RIGHT R WHERE R.USER_ID='admin'
    AND NOT EXISTS (SELECT 1 FROM SYS_USER_RIGHT U WHERE U.USER_ID='01' AND U.MOD_ID=R.MOD_ID);
INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, Reader_bm, Reader_me, new,
                            modify, deleted, printed, excel, ot1, ot2, ot3)
  SELECT '11', MOD_ID, dll_id, CASE WHEN dll_id=700 THEN '1' ELSE '0' END, '0', '0', '0', '0',
         '0', '0', '0', '0', '0', '0'
  FROM SYS_USER_RIGHT R WHERE R.USER_ID='admin'
    AND NOT EXISTS (SELECT 1 FROM SYS_USER_RIGHT U WHERE U.USER_ID='11' AND U.MOD_ID=R.MOD_ID);
-- Every user works in both warehouses.
INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W)
  SELECT SYS_USER.USER_ID, D1007.CK_ID, 1 FROM SYS_USER, D1007
  WHERE NOT EXISTS (SELECT 1 FROM SYS_USER_CK C WHERE C.USER_ID=SYS_USER.USER_ID AND C.CK_ID=D1007.CK_ID)
