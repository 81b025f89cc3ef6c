-- Rows every account set ships with. Each statement inserts only what is missing, so the
-- script may run again without changing anything.
--
-- The menu (sys_modul): eight top-level entries (main_id 0) group the modules; a module's rights
-- row names the package that serves it (dll_id): 1xx base data 100, 2xx and 901/932 purchasing,
-- sales and stock 200, 6xx receivables and payables 600, 7xx retail 700, the other 9xx the
-- administration package 900. Module 105 opens nothing and stands as the separator of the base-
-- data menu. xh runs through the whole table in menu order (the favourites editor orders by xh).
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 1, 0, '基礎資料', '基礎資料', 1
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 1);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 2, 0, '採購管理', '採購管理', 2
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 2);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 3, 0, '銷售管理', '銷售管理', 3
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 3);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 4, 0, '庫存管理', '庫存管理', 4
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 4);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 5, 0, '統計分析', '統計分析', 5
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 5);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 6, 0, '應收應付', '應收應付', 6
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 6);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 7, 0, '零售管理', '零售管理', 7
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 7);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 9, 0, '繫統管理', '繫統管理', 8
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 9);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 101, 1, '商品基本資料', '商品基本資料', 11
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 101);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 102, 1, '尺碼組資料', '尺碼組資料', 12
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 102);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 103, 1, '顏色基本資料', '顏色基本資料', 13
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 103);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 104, 1, '類別資料設定', '類別資料設定', 14
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 104);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 109, 1, '品牌資料', '品牌資料', 15
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 109);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 105, 1, '-', NULL, 16
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 105);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 107, 1, '倉庫基本資料', '倉庫基本資料', 17
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 107);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 108, 1, '部門基本資料', '部門基本資料', 18
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 108);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 112, 1, '公司職員', '公司職員', 19
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 112);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 111, 1, '區域詳細劃分', '區域詳細劃分', 20
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 111);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 113, 1, '客戶基本資料', '客戶基本資料', 21
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 113);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 114, 1, '供應商基本資料', '供應商基本資料', 22
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 114);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 122, 1, '現金銀行', '現金銀行', 23
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 122);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 123, 1, '送貨方式資料', '送貨方式資料', 24
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 123);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 124, 1, '銷售方式', '銷售方式', 25
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 124);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 201, 2, '採購進貨', '採購進貨', 26
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 201);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 202, 2, '採購退貨', '採購退貨', 27
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 202);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 203, 2, '採購進貨明細表', '採購進貨明細表', 28
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 203);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 204, 2, '採購進貨匯總表', '採購進貨匯總表', 29
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 204);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 211, 3, '銷售開單', '銷售開單', 30
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 211);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 212, 3, '銷售退貨', '銷售退貨', 31
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 212);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 215, 3, '分倉(訂貨/補貨申請)', '分倉(訂貨/補貨申請)', 32
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 215);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 213, 3, '銷售明細表', '銷售明細表', 33
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 213);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 214, 3, '銷售匯總表', '銷售匯總表', 34
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 214);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 217, 4, '調撥單', '調撥單', 35
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 217);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 219, 4, '調撥到貨點收', '調撥到貨點收', 36
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 219);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 235, 4, '盤點錄入', '盤點錄入', 37
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 235);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 218, 4, '盤點單', '盤點單', 38
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 218);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 241, 4, '商品庫存期初', '商品庫存期初', 39
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 241);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 242, 4, '庫存期間月結', '庫存期間月結', 40
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 242);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 252, 4, '進銷存分類表', '進銷存分類表', 41
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 252);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 253, 4, '進銷存匯總表', '進銷存匯總表', 42
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 253);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 254, 4, '進銷存明細表', '進銷存明細表', 43
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 254);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 255, 4, '庫存查詢', '庫存查詢', 44
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 255);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 256, 4, '庫存分布查詢', '庫存分布查詢', 45
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 256);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 299, 4, '吊牌標簽制作', '吊牌標簽制作', 46
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 299);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 263, 5, '採購年報表(金額)', '採購年報表(金額)', 47
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 263);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 273, 5, '銷售年報表(銷售額)', '銷售年報表(銷售額)', 48
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 273);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 281, 5, '銷售排行', '銷售排行', 49
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 281);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 282, 5, '經營綜合分析', '經營綜合分析', 50
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 282);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 283, 5, '銷售進度表', '銷售進度表', 51
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 283);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 628, 6, '期初應收款', '期初應收款', 52
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 628);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 629, 6, '期初應付款', '期初應付款', 53
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 629);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 631, 6, '銷售收款', '銷售收款', 54
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 631);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 632, 6, '銷售收款明細表', '銷售收款明細表', 55
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 632);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 633, 6, '銷售收款匯總表', '銷售收款匯總表', 56
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 633);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 641, 6, '採購付款', '採購付款', 57
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 641);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 642, 6, '採購付款明細表', '採購付款明細表', 58
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 642);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 643, 6, '採購付款匯總表', '採購付款匯總表', 59
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 643);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 701, 7, '會員信息管理', '會員信息管理', 60
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 701);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 704, 7, '促銷方案', '促銷方案', 61
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 704);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 718, 7, '積分換購', '積分換購', 62
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 718);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 711, 7, 'POS班次資料', 'POS班次資料', 63
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 711);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 712, 7, '終端資料', '終端資料', 64
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 712);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 719, 7, 'POS銷售單', 'POS銷售單', 65
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 719);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 721, 7, 'POS單明細表', 'POS單明細表', 66
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 721);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 722, 7, 'POS銷售匯總表', 'POS銷售匯總表', 67
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 722);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 731, 7, '交班明細表', '交班明細表', 68
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 731);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 717, 7, 'POS日結表', 'POS日結表', 69
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 717);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 781, 7, '短信群發繫統', '短信群發繫統', 70
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 781);

INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 901, 9, '繫統設置', '繫統設置', 71
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 901);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 932, 9, '繫統初始化', '繫統初始化', 72
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 932);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 902, 9, '用戶資料', '用戶資料', 73
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 902);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 903, 9, '用戶權限', '用戶權限', 74
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 903);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 904, 9, '登錄日誌', '登錄日誌', 75
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 904);
INSERT INTO sys_modul (mod_id, main_id, chs_name, Hint, xh)
SELECT 931, 9, '數據備份', '數據備份', 76
WHERE NOT EXISTS (SELECT 1 FROM sys_modul WHERE mod_id = 931);

-- Company settings. param, items 0..37: goods numbering on, no category prefix, 6 serial
-- digits, per-user warehouse rights off (= ck_qs), offer new styles, discounts on, dates not yet
-- bound to the stock period, offline selling on, member not required first, note column shown,
-- barcode composition 1234, hand-over on, 1, 1, 1, partner numbering on with 4 digits, no
-- operation log, 2 decimals, rounding, not yet in formal use, 1 per point, 1 x6, new goods refuse
-- negative stock, member numbering off, single brand, colour code as mark, all colours, all four
-- barcode rules, discount first. Approval is off (SK 0). The stock period opens this month.
INSERT INTO SYS_CO (ID, co, fzr, tel, fax, addr, email, note, BACKPATH, backday, param,
  PriceLen, AmountLen, QtyLen, ck_date, ck_qs, CK_MENOY, CK_END_DATE, QJ_MONTH, SK)
SELECT 1, '我的公司', '', '', '', '', '', '', '', 7,
  '1,0,6,0,1,1,0,1,0,1,1234,1,1,1,1,1,4,0,2' || ',1,0,1,1,1,1,1,1,1,1,0,1,1,1,1,1,1,1,1',
  2, 2, 9, 1, 0, 4, substr(getdate(), 1, 8) || '01', NULL, 0
WHERE NOT EXISTS (SELECT 1 FROM SYS_CO);

-- The administrator. The password is set from the caller's password when the account set is
-- created; until then the empty hash lets nobody log in. Every module right, every cashier right.
INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, BM_ID, PYM, POS_QS, POS)
SELECT 'admin', '繫統管理員', '', 1, NULL, 'XTGLY', '11111111111111111', 1
WHERE NOT EXISTS (SELECT 1 FROM SYS_USER WHERE USER_ID = 'admin');
INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, Reader_bm, Reader_me, new,
  modify, deleted, printed, excel, ot1, ot2, ot3)
SELECT 'admin', M.mod_id,
  CASE WHEN M.mod_id IN (901, 932) THEN 200 WHEN M.mod_id >= 900 THEN 900
       ELSE (M.mod_id / 100) * 100 END,
  '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'
FROM sys_modul M
WHERE M.mod_id >= 100
  AND NOT EXISTS (SELECT 1 FROM SYS_USER_RIGHT R WHERE R.USER_ID = 'admin' AND R.MOD_ID = M.mod_id);

-- System accounts: 0 offset (returns), 1 cash (the default of new documents), 2 on account.
INSERT INTO D1010 (JY_ID, JY_NAME, PYM, CLASSID, KM_ID)
SELECT '0', '抵衝', 'DC', 2, NULL
WHERE NOT EXISTS (SELECT 1 FROM D1010 WHERE JY_ID = '0');
INSERT INTO D1010 (JY_ID, JY_NAME, PYM, CLASSID, KM_ID)
SELECT '1', '現金', 'XJ', 0, '1001'
WHERE NOT EXISTS (SELECT 1 FROM D1010 WHERE JY_ID = '1');
INSERT INTO D1010 (JY_ID, JY_NAME, PYM, CLASSID, KM_ID)
SELECT '2', '月結/待結', 'YJDJ', 2, NULL
WHERE NOT EXISTS (SELECT 1 FROM D1010 WHERE JY_ID = '2');

-- Subjects under which the accounts are kept: 1001 cash, 1002 bank deposits.
INSERT INTO d601 (km_id, km_name)
SELECT '1001', '現金'
WHERE NOT EXISTS (SELECT 1 FROM d601 WHERE km_id = '1001');
INSERT INTO d601 (km_id, km_name)
SELECT '1002', '銀行存款'
WHERE NOT EXISTS (SELECT 1 FROM d601 WHERE km_id = '1002');

-- Shifts: a sale is always written in shift 1, the hand-over in 1, 2 or 3.
INSERT INTO D711 (CLASSID, CLASSNAME)
SELECT '1', '早班'
WHERE NOT EXISTS (SELECT 1 FROM D711 WHERE CLASSID = '1');
INSERT INTO D711 (CLASSID, CLASSNAME)
SELECT '2', '中班'
WHERE NOT EXISTS (SELECT 1 FROM D711 WHERE CLASSID = '2');
INSERT INTO D711 (CLASSID, CLASSNAME)
SELECT '3', '晚班'
WHERE NOT EXISTS (SELECT 1 FROM D711 WHERE CLASSID = '3');

-- Grouping metadata of the purchase summary (204). Buttons: A supplier, B supplier/goods,
-- C goods, D department, E salesperson, F warehouse, G warehouse/goods; group_show the custom
-- summary. Class "S" rows are summed, the others grouped.
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 1, '供應商', 'KG_NAME', 'G', 1, 160, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 1);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 2, '部門', 'BM_NAME', 'G', 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 2);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 3, '業務員', 'YW_NAME', 'G', 0, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 3);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 4, '倉庫', 'CK_NAME', 'G', 0, 100, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 4);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 5, '款號', 'WL_ID', 'G', 1, 100, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 5);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 6, '品名', 'WL_NAME', 'G', 1, 160, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 6);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 7, '規格', 'WL_GG', 'G', 0, 80, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 7);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 8, '單位', 'DW_NAME', 'G', 0, 40, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 8);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 9, '數量', 'S0+S1+S2+S3+S4+S5+S6+S7+S8+S9', 'S', 1, 60, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,
  0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 9);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 204, 10, '金額', 'MONEY', 'S', 1, 90, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 204 AND orderby = 10);

-- Sales summary (214). Buttons: A customer, B customer/goods, C goods, E salesperson,
-- F warehouse, G warehouse/goods, H brand, I brand/goods.
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 1, '客戶', 'KG_NAME', 'G', 1, 160, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 1);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 2, '業務員', 'YW_NAME', 'G', 0, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 2);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 3, '倉庫', 'CK_NAME', 'G', 0, 100, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 3);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 4, '品牌', 'WL_GG', 'G', 0, 100, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 4);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 5, '款號', 'WL_ID', 'G', 1, 100, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 5);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 6, '品名', 'WL_NAME', 'G', 1, 160, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 6);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 7, '單位', 'DW_NAME', 'G', 0, 40, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 7);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 8, '數量', 'S0+S1+S2+S3+S4+S5+S6+S7+S8+S9', 'S', 1, 60, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0,
  0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 8);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 9, '吊牌合計', 'DP_M', 'S', 1, 90, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 9);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 10, '金額', 'MONEY', 'S', 1, 90, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 10);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 214, 11, '毛利', 'LY', 'S', 1, 90, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 214 AND orderby = 11);

-- Point-of-sale summary (722), over the columns of its bill union. Buttons: A terminal,
-- B terminal/goods, C warehouse, D warehouse/goods, E member, F salesperson, G goods, H cashier,
-- I brand.
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 1, '終端', 'zd_id', 'G', 0, 60, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 1);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 2, '倉庫', 'CK_NAME', 'G', 0, 100, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 2);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 3, '會員', 'VIPID', 'G', 0, 120, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 3);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 4, '業務員', 'yw_id', 'G', 0, 80, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 4);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 5, '收銀員', 'USER_NAME', 'G', 0, 80, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 5);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 6, '品牌', 'WL_GG', 'G', 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 6);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 7, '款號', 'wl_id', 'G', 1, 100, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 7);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 8, '品名', 'wl_name', 'G', 1, 160, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 8);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 9, '單位', 'DW_NAME', 'G', 0, 40, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 9);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 10, '數量', 'S0+S1+S2+S3+S4+S5+S6+S7+S8+S9', 'S', 1, 60, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
  0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 10);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 11, '吊牌合計', 'DP_M', 'S', 1, 90, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 11);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 12, '金額', 'SMONEY', 'S', 1, 90, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 12);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, group_show,
  SHOW_WIDTH, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P)
SELECT 722, 13, '毛利', 'LY', 'S', 1, 90, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 722 AND orderby = 13);

-- Month seed of the annual reports (263): SHOW_WIDTH holds the month numbers 1..12.
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 1, '一月', '', 'G', 1
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 1);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 2, '二月', '', 'G', 2
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 2);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 3, '三月', '', 'G', 3
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 3);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 4, '四月', '', 'G', 4
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 4);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 5, '五月', '', 'G', 5
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 5);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 6, '六月', '', 'G', 6
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 6);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 7, '七月', '', 'G', 7
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 7);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 8, '八月', '', 'G', 8
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 8);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 9, '九月', '', 'G', 9
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 9);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 10, '十月', '', 'G', 10
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 10);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 11, '十一月', '', 'G', 11
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 11);
INSERT INTO sys_GROUP (group_id, orderby, group_name, group_sql, group_class, SHOW_WIDTH)
SELECT 263, 12, '十二月', '', 'G', 12
WHERE NOT EXISTS (SELECT 1 FROM sys_GROUP WHERE group_id = 263 AND orderby = 12);

-- Mobile views: their columns (field_type 'c'), then the ten column titles of the purchase view
-- (field_type 'm', field_table 'cg', keyed by field_show 1..10).
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 1, 'CG', 'c', '日期', 70, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 1);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 2, 'CG', 'c', '單號', 90, 1, 2
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 2);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 3, 'CG', 'c', '供應商', 80, 1, 3
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 3);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 4, 'CG', 'c', '款號', 70, 1, 4
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 4);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 5, 'CG', 'c', '品名', 90, 1, 5
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 5);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 6, 'CG', 'c', '顏色', 40, 1, 6
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 6);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 7, 'CG', 'c', '數量', 40, 1, 7
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 7);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 8, 'CG', 'c', '單價', 50, 1, 8
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 8);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 9, 'CG', 'c', '金額', 60, 1, 9
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 9);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 10, 'kc', 'c', '倉庫', 60, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 10);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 11, 'kc', 'c', '款號', 70, 1, 2
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 11);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 12, 'kc', 'c', '品名', 90, 1, 3
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 12);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 13, 'kc', 'c', '顏色', 40, 1, 4
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 13);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 14, 'kc', 'c', '數量', 40, 1, 5
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 14);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 15, 'vip', 'c', '卡號', 80, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 15);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 16, 'vip', 'c', '姓名', 60, 1, 2
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 16);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 17, 'vip', 'c', '電話', 80, 1, 3
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 17);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 18, 'vip', 'c', '積分', 50, 1, 4
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 18);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 19, 'vip', 'c', '餘額', 60, 1, 5
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 19);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 20, 'ss', 'c', '日期', 70, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 20);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 21, 'ss', 'c', '單號', 90, 1, 2
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 21);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 22, 'ss', 'c', '倉庫', 60, 1, 3
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 22);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 23, 'ss', 'c', '款號', 70, 1, 4
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 23);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 24, 'ss', 'c', '品名', 90, 1, 5
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 24);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 25, 'ss', 'c', '顏色', 40, 1, 6
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 25);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 26, 'ss', 'c', '數量', 40, 1, 7
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 26);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 27, 'ss', 'c', '單價', 50, 1, 8
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 27);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 28, 'ss', 'c', '金額', 60, 1, 9
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 28);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 29, 'xsg', 'c', '倉庫', 60, 1, 1
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 29);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 30, 'xsg', 'c', '數量', 50, 1, 2
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 30);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 31, 'xsg', 'c', '金額', 70, 1, 3
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 31);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 32, 'cg', 'm', '尺碼1', 40, 1, 101
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 32);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 33, 'cg', 'm', '尺碼2', 40, 2, 102
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 33);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 34, 'cg', 'm', '尺碼3', 40, 3, 103
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 34);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 35, 'cg', 'm', '尺碼4', 40, 4, 104
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 35);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 36, 'cg', 'm', '尺碼5', 40, 5, 105
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 36);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 37, 'cg', 'm', '尺碼6', 40, 6, 106
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 37);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 38, 'cg', 'm', '尺碼7', 40, 7, 107
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 38);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 39, 'cg', 'm', '尺碼8', 40, 8, 108
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 39);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 40, 'cg', 'm', '尺碼9', 40, 9, 109
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 40);
INSERT INTO SYS_WEB (id, field_table, field_type, field_name, field_width, field_show,
  field_order)
SELECT 41, 'cg', 'm', '尺碼10', 40, 10, 110
WHERE NOT EXISTS (SELECT 1 FROM SYS_WEB WHERE id = 41);
