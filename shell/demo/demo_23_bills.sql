-- Sample rows of the point-of-sale bills and the promotion scheme: the shop's scheme (special
-- price on A1001, a threshold discount on B2001) and four bills of terminal 001 written as the
-- till writes them (head, lines, the member's points and stored value). Every statement adds
-- its rows only when they are missing; the member's movements go with their bill.

-- The shop's scheme: eleven rows, inserted by position.
INSERT INTO D704 SELECT '01', 0, '0', '', 0, 0, 0, 0, 0, '1990-01-01', '2050-01-01'
  WHERE NOT EXISTS (SELECT 1 FROM D704 WHERE CK_ID='01');
INSERT INTO D704 SELECT '01', 1, '1', '', 0, 0, 0, 0, 0, '2026-01-01', '2030-12-31'
  WHERE NOT EXISTS (SELECT 1 FROM D704 WHERE CK_ID='01' AND I=1);
INSERT INTO D704 SELECT '01', 2, '0', '', 0, 0, 0, 0, 0, '2026-01-01', '2030-12-31'
  WHERE NOT EXISTS (SELECT 1 FROM D704 WHERE CK_ID='01' AND I=2);
INSERT INTO D704 SELECT '01', 3, '1', '長褲滿2件打8折', 0, 0, 2, 0.8, 0.75, '2026-01-01', '2030-12-31'
  WHERE NOT EXISTS (SELECT 1 FROM D704 WHERE CK_ID='01' AND I=3);
INSERT INTO D704 SELECT '01', I, '0', '', 0, 0, 0, 0, 0, '2026-01-01', '2030-12-31'
  FROM (SELECT 4 AS I UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8
        UNION ALL SELECT 9 UNION ALL SELECT 10) R
  WHERE NOT EXISTS (SELECT 1 FROM D704 WHERE CK_ID='01' AND D704.I=R.I);
INSERT INTO D704A (I, K_ID, CK_ID, DJ, DJ_VIP) SELECT 1, 'A1001', '01', 79, 69
  WHERE NOT EXISTS (SELECT 1 FROM D704A WHERE K_ID='A1001' AND CK_ID='01');
INSERT INTO D704A (I, K_ID, CK_ID, DJ, DJ_VIP) SELECT 3, 'B2001', '01', 0, 0
  WHERE NOT EXISTS (SELECT 1 FROM D704A WHERE K_ID='B2001' AND CK_ID='01');
UPDATE D1007 SET CS_DATE=getdate() WHERE CK_ID='01' AND CS_DATE IS NULL;

-- A cash sale without member: two T-shirts at the special price.
INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, YW_ID, BDATE, USER_ID, S1, S2, S3, S4,
                  S5, S6, S7, NOTE)
  SELECT '00110000001', '01', '001', '1', NULL, '1', '0001', getdate(), 'admin', 158, 0, 0, 0, 0,
         200, 42, NULL
  WHERE NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='00110000001');
INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S1, SJ, SMONEY, ODJ, OMONEY, ZK, G, FLAG1, FLAG2, FLAG3,
                   NOTE, VIPF)
  SELECT '00110000001', 'A100101', '1', '01', '2', '79', '158', '99', '198', '0.798', '-2', '0', '0',
         '0', '【特價】', 1
  WHERE NOT EXISTS (SELECT 1 FROM D712A WHERE NOID='00110000001');

-- A member's sale: two trousers in the threshold promotion, a rebate line, 12 points, 50 paid
-- from the stored value and the rest in cash.
UPDATE D702 SET VIPF=VIPF+12, VIPM=VIPM-50
  WHERE VIPID='00000001' AND NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='00110000002');
INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, YW_ID, BDATE, USER_ID, S1, S2, S3, S4,
                  S5, S6, S7, NOTE)
  SELECT '00110000002', '01', '001', '1', '00000001', '0.9', NULL, getdate(), 'admin', 378.5, 0.5,
         0, 50, 0, 330, 1.5, NULL
  WHERE NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='00110000002');
INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S2, SJ, SMONEY, ODJ, OMONEY, ZK, G, FLAG1, FLAG2, FLAG3,
                   NOTE, VIPF)
  SELECT '00110000002', 'B200101', '1', '01', '2', '207.2', '414.4', '259', '518', '0.8', '1', '1',
         '0', '0', '長褲滿2件打8折', 1
  WHERE NOT EXISTS (SELECT 1 FROM D712A WHERE NOID='00110000002');
INSERT INTO D712A (VIPF, NOID, WL_ID, XH, CK_ID, SJ, SMONEY, ODJ, OMONEY, ZK, G, FLAG1, FLAG2,
                   FLAG3, NOTE)
  SELECT 0, '00110000002', 'ZZZZZ', '1', '01', '-35.4', '-35.4', '0', '0', '1', '0', '0', '0', '0',
         ''
  WHERE NOT EXISTS (SELECT 1 FROM D712A WHERE NOID='00110000002' AND WL_ID='ZZZZZ');
UPDATE D712 SET VIPF=12 WHERE NOID='00110000002';

-- A stored-value top-up of 100 for the same member.
UPDATE D702 SET VIPM=VIPM+100
  WHERE VIPID='00000001' AND NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='00110000003');
INSERT INTO D712 (VIPF, M, NOID, CK_ID, ZD_ID, CLASSID, VIPID, BDATE, USER_ID, S1, S2, S3, S4, S5,
                  S6, S7)
  SELECT 0, 1, '00110000003', '01', '001', '1', '00000001', getdate(), 'admin', 100, 0, 0, 0, 0,
         100, 0
  WHERE NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='00110000003');
INSERT INTO D712A (VIPF, NOID, WL_ID, XH, CK_ID, SJ, SMONEY, ODJ, OMONEY, ZK, G, FLAG1, FLAG2,
                   FLAG3, NOTE)
  SELECT 0, '00110000003', 'ZZZZC', '1', '01', '100', '100', '0', '0', '1', '0', '0', '0', '0', ''
  WHERE NOT EXISTS (SELECT 1 FROM D712A WHERE NOID='00110000003');

-- A bank-card sale of a jacket in the second warehouse.
INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, YW_ID, BDATE, USER_ID, S1, S2, S3, S4,
                  S5, S6, S7, NOTE)
  SELECT '00110000004', '02', '001', '2', NULL, '1', NULL, getdate(), 'admin', 599, 0, 0, 0, 599,
         0, 0, NULL
  WHERE NOT EXISTS (SELECT 1 FROM D712 WHERE NOID='00110000004');
INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S3, SJ, SMONEY, ODJ, OMONEY, ZK, G, FLAG1, FLAG2, FLAG3,
                   NOTE, VIPF)
  SELECT '00110000004', 'C300103', '1', '02', '1', '599', '599', '599', '599', '1', '0', '0', '0',
         '0', '', 1
  WHERE NOT EXISTS (SELECT 1 FROM D712A WHERE NOID='00110000004');
