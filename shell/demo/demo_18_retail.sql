-- Sample rows of the retail package: members (one whose birthday falls in the coming week of the
-- day the demo is made), two further shifts, a terminal of the shop and two redemption options.
-- Every statement adds its row only when it is missing.

-- Members. Card numbers have eight digits, as with automatic numbers of length 8.
INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPFAX, VIPADD, VIPEMAIL, VIPNUM, BDATE, EDATE,
                  BIRDATE, VIPGRARD, VIPZK, VIPF, VIPF_B, VIPM, VIPM_B, VIPNOTE, T)
  SELECT '00000001', '陳美玲', 'CML', '0912-111-222', '教師', '中山路十二號', 'meiling@example.com',
         '35', '2026-01-05', '2028-01-05', '3.15', '2', 0.9, 320, 200, 150, 100, '常客', 0
  WHERE NOT EXISTS (SELECT 1 FROM D702 WHERE VIPID='00000001');
INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPFAX, VIPADD, VIPEMAIL, VIPNUM, BDATE, EDATE,
                  BIRDATE, VIPGRARD, VIPZK, VIPF, VIPF_B, VIPM, VIPM_B, VIPNOTE, T)
  SELECT '00000002', '林志明', 'LZM', '0922-333-444', '工程師', '民生路八號', 'zhiming@example.com',
         '42', '2026-02-10', '2028-02-10', '11.8', '0', 1, 0, 0, 0, 0, '', 0
  WHERE NOT EXISTS (SELECT 1 FROM D702 WHERE VIPID='00000002');
-- Born a few days after the demo is made (1 to 4 days later): the day after today while that
-- stays in the month, else the first of the next month.
INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPFAX, VIPADD, VIPEMAIL, VIPNUM, BDATE, EDATE,
                  BIRDATE, VIPGRARD, VIPZK, VIPF, VIPF_B, VIPM, VIPM_B, VIPNOTE, T)
  SELECT '00000003', '王小華', 'WXH', '0933-555-666', '設計師', '復興路三號', 'xiaohua@example.com',
         '28', '2026-03-01', '2028-03-01',
         CASE WHEN CAST(substr(getdate(), 9, 2) AS integer) <= 27
              THEN CAST(CAST(substr(getdate(), 6, 2) AS integer) AS varchar(2)) || '.'
                   || CAST(CAST(substr(getdate(), 9, 2) AS integer) + 1 AS varchar(2))
              ELSE CAST(CAST(substr(getdate(), 6, 2) AS integer) % 12 + 1 AS varchar(2)) || '.1'
         END,
         '1', 0.95, 80, 50, 0, 0, '生日在下週', 0
  WHERE NOT EXISTS (SELECT 1 FROM D702 WHERE VIPID='00000003');
INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, BDATE, EDATE, BIRDATE, VIPGRARD, VIPZK, VIPF,
                  VIPF_B, VIPM, VIPM_B, VIPNOTE, T)
  SELECT '00000004', '張卡遺失', 'ZKYS', '0955-777-888', '2025-06-01', '2027-06-01', '', '0', 1,
         10, 10, 0, 0, '卡已掛失', 2
  WHERE NOT EXISTS (SELECT 1 FROM D702 WHERE VIPID='00000004');

-- Shifts beyond the three shipped ones.
INSERT INTO D711 (CLASSID, CLASSNAME)
  SELECT '4', '週末班' WHERE NOT EXISTS (SELECT 1 FROM D711 WHERE CLASSID='4');
INSERT INTO D711 (CLASSID, CLASSNAME)
  SELECT '5', '假日班' WHERE NOT EXISTS (SELECT 1 FROM D711 WHERE CLASSID='5');

-- The shop's terminal (as the till's registration would leave it).
INSERT INTO D701 (ZD_ID, ZD_NAME, ZD_KEY, CK_ID, BDATE, EDATE, T, DB)
  SELECT '001', '門市一號機', '0017351', '01', getdate(), getdate(), 0, 1
  WHERE NOT EXISTS (SELECT 1 FROM D701 WHERE ZD_ID='001');

-- Redemption options: points spent are negative, a voucher's cash value too.
INSERT INTO D705 (ID, VIPF, VIPFM, NOTE)
  SELECT '{6F1A2B3C-0001-4D5E-8F90-A1B2C3D4E5F6}', -100, 0, '100分換購環保袋'
  WHERE NOT EXISTS (SELECT 1 FROM D705 WHERE ID='{6F1A2B3C-0001-4D5E-8F90-A1B2C3D4E5F6}');
INSERT INTO D705 (ID, VIPF, VIPFM, NOTE)
  SELECT '{6F1A2B3C-0002-4D5E-8F90-A1B2C3D4E5F6}', -300, -30, '300分抵現金30元'
  WHERE NOT EXISTS (SELECT 1 FROM D705 WHERE ID='{6F1A2B3C-0002-4D5E-8F90-A1B2C3D4E5F6}');
