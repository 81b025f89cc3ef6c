-- Tables of an account set (SQLite). Later scripts add the triggers and views (002..009) and the
-- shipped rows (010..). Each script runs once; SYS_SCHEMA records which ones ran.
--
-- Conventions
--   text        varchar(n) with the width the windows allow; free text as text
--   dates       varchar(10) "YYYY-MM-DD"; date-times varchar(19) "YYYY-MM-DD hh:mm:ss"
--   quantities  integer NOT NULL DEFAULT 0 (size slots S0..S9, K0..K9, B0..B9, Y0..Y9)
--   amounts     numeric(18,4) NOT NULL DEFAULT 0 (prices, amounts, rates, points)
--   flags       smallint 0/1
--   keys        every primary key is named PK_<table>, unique keys UQ_<table>_<column>; the names
--               are listed in SYS_CONSTRAINT, because SQLite's own error text does not carry them
--               (a duplicate bill number must answer with a text that holds "PK_D712").
--   A column "INTEGER" that is the whole primary key is drawn by the database when the insert
--   leaves it out (D703.NOID, SYS_Msg.ID, SYS_BACK.NOID, the log tables' ID).
--   Names are unquoted and spelled as the programs spell them; SQLite matches them without
--   regard to case, PostgreSQL folds them to lower case. None of them is reserved in either
--   (new, modify, deleted, T, S, I, M, F, G, OID, PASSWORD, COLUMNS are all accepted unquoted).
--
-- System tables read by the server module
--   SYS_SCHEMA      the scripts that ran: NUMBER (key), NAME, APPLIED. Created by the account-set
--                   code before the first script runs, hence IF NOT EXISTS here.
--   SYS_CONSTRAINT  names of keys: TABLE_NAME, COLUMNS (comma-separated, key order),
--                   CONSTRAINT_NAME (key). Used to put the key's name into a duplicate-key answer.
--   SYS_CO          the company settings, exactly one row: name and contact data, param (the
--                   38-item company parameter list), PriceLen, AmountLen, QtyLen, ck_qs (per-user
--                   warehouse rights), CK_END_DATE (first day of the open stock period), SK
--                   (approval in use, 0/1), QJ_MONTH.
--   SYS_USER        users: USER_ID (key; compared without regard to case at log-in), USER_NAME,
--                   PASSWORD (the slow hash of the password's MD5 text; empty = cannot log in),
--                   T (1 active), BM_ID, PYM, POS_QS (cashier rights), POS (may work at the till).
--   SYS_USER_RIGHT  one rights row per user and module, key (USER_ID, MOD_ID); the columns that
--                   MAINGetUserRight answers: MOD_ID, dll_id (package 100, 200, 600, 700, 900),
--                   Reader_all, Reader_bm, Reader_me, new, modify, deleted, printed, excel, ot1,
--                   ot2, ot3 (each "1" or "0"), Param2..Param6.
--   SYS_USER_CK     per-user warehouse rights: USER_ID, CK_ID (key), W (1 write, 0 read only).
--   SYS_USER_CY     favourites: USER_ID, MOD_ID (key), T.
--   sys_modul       the menu: mod_id (key), main_id (0 top level, else the parent's mod_id),
--                   chs_name (caption, "-" separator), Hint, xh (order; rows with xh > 0 count).
--   SYS_NOID        document numbers: per module key NOID_KEY and series NOID_SERIES (prefix,
--                   with the day for daily series) the last number drawn, LAST_NO.
--   SYS_Msg         waiting chat messages; SYS_LOG_LOGIN the log-in log; SYS_BACK the backups.

CREATE TABLE IF NOT EXISTS SYS_SCHEMA (
  NUMBER integer NOT NULL PRIMARY KEY,
  NAME varchar(100) NOT NULL,
  APPLIED varchar(19) NOT NULL
);

CREATE TABLE SYS_CONSTRAINT (
  TABLE_NAME varchar(30) NOT NULL,
  COLUMNS varchar(200) NOT NULL,
  CONSTRAINT_NAME varchar(60) NOT NULL,
  CONSTRAINT PK_SYS_CONSTRAINT PRIMARY KEY (CONSTRAINT_NAME)
);

-- ---- Base data ------------------------------------------------------------------------------

-- Regions (tree; OID is the parent, "Z" at the top). No pinyin column.
CREATE TABLE D1002 (
  ADDR_ID varchar(4) COLLATE NOCASE NOT NULL,
  ADDR_NAME varchar(10),
  addr_GL varchar(10),
  addr_TEL varchar(15),
  addr_ADDR varchar(40),
  addr_NOTE varchar(100),
  OID varchar(4) COLLATE NOCASE,
  CONSTRAINT PK_D1002 PRIMARY KEY (ADDR_ID)
);

-- Goods categories (tree). The insert is positional: code, name, note, parent, pinyin.
CREATE TABLE D1004 (
  CLASS_ID varchar(4) COLLATE NOCASE NOT NULL,
  CLASS_NAME varchar(30),
  CLASS_NOTE varchar(50),
  OID varchar(4) COLLATE NOCASE,
  PYM varchar(30),
  CONSTRAINT PK_D1004 PRIMARY KEY (CLASS_ID)
);

-- Colours. S is the colour's mark inside generated barcodes.
CREATE TABLE D1005 (
  COL_ID varchar(3) COLLATE NOCASE NOT NULL,
  COL_NAME varchar(20),
  S varchar(3),
  PP_ID varchar(3) COLLATE NOCASE,
  PYM varchar(20),
  CONSTRAINT PK_D1005 PRIMARY KEY (COL_ID)
);

-- Size groups: 23 columns in this order (the point of sale copies the table positionally).
CREATE TABLE D1006 (
  M_ID varchar(2) COLLATE NOCASE NOT NULL,
  M_NAME varchar(20),
  PYM varchar(20),
  M0 varchar(10), M1 varchar(10), M2 varchar(10), M3 varchar(10), M4 varchar(10),
  M5 varchar(10), M6 varchar(10), M7 varchar(10), M8 varchar(10), M9 varchar(10),
  BS0 varchar(10), BS1 varchar(10), BS2 varchar(10), BS3 varchar(10), BS4 varchar(10),
  BS5 varchar(10), BS6 varchar(10), BS7 varchar(10), BS8 varchar(10), BS9 varchar(10),
  CONSTRAINT PK_D1006 PRIMARY KEY (M_ID)
);

-- Warehouses and shops (tree). G1: 0 own, 1 agent; G2: agent level.
CREATE TABLE D1007 (
  CK_ID varchar(4) COLLATE NOCASE NOT NULL,
  CK_NAME varchar(16),
  PYM varchar(16),
  CK_GL varchar(10),
  CK_TEL varchar(15),
  CK_ADDR varchar(40),
  CK_NOTE varchar(100),
  OID varchar(4) COLLATE NOCASE,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  G1 integer NOT NULL DEFAULT 0,
  G2 integer NOT NULL DEFAULT 0,
  CS_DATE varchar(19),
  CONSTRAINT PK_D1007 PRIMARY KEY (CK_ID)
);

-- Departments (tree).
CREATE TABLE D1008 (
  BM_ID varchar(4) COLLATE NOCASE NOT NULL,
  BM_NAME varchar(10),
  PYM varchar(10),
  BM_ZG varchar(8),
  BM_NOTE varchar(20),
  OID varchar(4) COLLATE NOCASE,
  CONSTRAINT PK_D1008 PRIMARY KEY (BM_ID)
);

-- Brands.
CREATE TABLE D1009 (
  PP_ID varchar(3) COLLATE NOCASE NOT NULL,
  PP_NAME varchar(20),
  PYM varchar(20),
  CONSTRAINT PK_D1009 PRIMARY KEY (PP_ID)
);

-- Cash and bank accounts. CLASSID: 0 cash, 1 bank deposit, 2 system account.
CREATE TABLE D1010 (
  JY_ID varchar(2) COLLATE NOCASE NOT NULL,
  JY_NAME varchar(50),
  PYM varchar(50),
  CLASSID integer NOT NULL DEFAULT 0,
  YH_NUM varchar(25),
  YH_NAME varchar(50),
  KM_ID varchar(18) COLLATE NOCASE,
  CONSTRAINT PK_D1010 PRIMARY KEY (JY_ID)
);

-- Delivery methods.
CREATE TABLE D1011 (
  SEND_ID varchar(2) COLLATE NOCASE NOT NULL,
  SEND_NAME varchar(10),
  PYM varchar(10),
  CONSTRAINT PK_D1011 PRIMARY KEY (SEND_ID)
);

-- Sales methods.
CREATE TABLE D1012 (
  FF_ID varchar(2) COLLATE NOCASE NOT NULL,
  FF_NAME varchar(30),
  PYM varchar(30),
  CONSTRAINT PK_D1012 PRIMARY KEY (FF_ID)
);

-- Staff and salespeople. T: 1 left the company. TC: commission ratio 0..1.
CREATE TABLE D1101 (
  YW_ID varchar(4) COLLATE NOCASE NOT NULL,
  YW_NAME varchar(20),
  PYM varchar(20),
  BM_ID varchar(4) COLLATE NOCASE,
  TEL varchar(40),
  FAX varchar(40),
  EMAIL varchar(40),
  ADDR varchar(60),
  TC numeric(18,4) NOT NULL DEFAULT 0,
  BDATE varchar(10),
  EDATE varchar(10),
  T smallint NOT NULL DEFAULT 0,
  NOTE varchar(100),
  CONSTRAINT PK_D1101 PRIMARY KEY (YW_ID)
);

-- Customers (D1102) and suppliers (D1103): the same columns.
CREATE TABLE D1102 (
  KH_GYS_ID varchar(10) COLLATE NOCASE NOT NULL,
  KG_NAME varchar(40),
  FULL_NAME varchar(40),
  PYM varchar(40),
  FZR varchar(20),
  TEL varchar(50),
  TEL1 varchar(50),
  FAX varchar(30),
  GRADE varchar(2),
  ADDR_ID varchar(4) COLLATE NOCASE,
  SEND_ID varchar(2) COLLATE NOCASE,
  KM_IDA varchar(18) COLLATE NOCASE,
  KM_IDB varchar(18) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  ADDR varchar(100),
  EMAIL varchar(100),
  WEB varchar(100),
  NOTE varchar(100),
  BEGIN_MONEY numeric(18,4) NOT NULL DEFAULT 0,
  CONSTRAINT PK_D1102 PRIMARY KEY (KH_GYS_ID)
);

CREATE TABLE D1103 (
  KH_GYS_ID varchar(10) COLLATE NOCASE NOT NULL,
  KG_NAME varchar(40),
  FULL_NAME varchar(40),
  PYM varchar(40),
  FZR varchar(20),
  TEL varchar(50),
  TEL1 varchar(50),
  FAX varchar(30),
  GRADE varchar(2),
  ADDR_ID varchar(4) COLLATE NOCASE,
  SEND_ID varchar(2) COLLATE NOCASE,
  KM_IDA varchar(18) COLLATE NOCASE,
  KM_IDB varchar(18) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  ADDR varchar(100),
  EMAIL varchar(100),
  WEB varchar(100),
  NOTE varchar(100),
  BEGIN_MONEY numeric(18,4) NOT NULL DEFAULT 0,
  CONSTRAINT PK_D1103 PRIMARY KEY (KH_GYS_ID)
);

-- Chart of accounts (subjects): 1001 cash, 1002 bank and the subjects under them.
CREATE TABLE d601 (
  km_id varchar(18) COLLATE NOCASE NOT NULL,
  km_name varchar(50),
  CONSTRAINT PK_d601 PRIMARY KEY (km_id)
);

-- ---- Goods and stock ------------------------------------------------------------------------

-- Goods styles. KC, DJ and MONEY (stock, average cost, cost amount) are kept by the database.
-- CHECK_KC 1 allows negative stock; TMI is the barcode rule (0..3).
CREATE TABLE D1800 (
  K_ID varchar(17) COLLATE NOCASE NOT NULL,
  PP_KID varchar(17) COLLATE NOCASE,
  WL_NAME varchar(80),
  DW_NAME varchar(8),
  M_ID varchar(2) COLLATE NOCASE,
  CLASS_ID varchar(4) COLLATE NOCASE,
  PP_ID varchar(3) COLLATE NOCASE,
  PP varchar(30),
  DYEAR varchar(4),
  JJ varchar(16),
  WL_YS smallint NOT NULL DEFAULT 1,
  CHECK_KC smallint NOT NULL DEFAULT 0,
  VIPF smallint NOT NULL DEFAULT 1,
  KC integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  CGJ numeric(18,4) NOT NULL DEFAULT 0,
  PFJ numeric(18,4) NOT NULL DEFAULT 0,
  GHS varchar(50),
  CL varchar(50),
  TMI smallint NOT NULL DEFAULT 0,
  COL_GROUP varchar(500),
  BDATE varchar(19),
  EDATE varchar(19),
  T smallint DEFAULT 1,
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  PYM varchar(80),
  PICT blob,
  CONSTRAINT PK_D1800 PRIMARY KEY (K_ID)
);

-- Goods colours: style code followed by colour code, or a pseudo-goods code ('Z', 'ZZZZZ',
-- 'ZZZZC') written without style and colour.
CREATE TABLE D1801 (
  WL_ID varchar(20) COLLATE NOCASE NOT NULL,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CONSTRAINT PK_D1801 PRIMARY KEY (WL_ID)
);
CREATE INDEX IX_D1801_K_ID ON D1801 (K_ID);

-- Stock rows (goods colour x warehouse). K0..K9 current stock, B0..B9 opening stock.
CREATE TABLE D1802 (
  WL_ID varchar(20) COLLATE NOCASE NOT NULL,
  CK_ID varchar(4) COLLATE NOCASE NOT NULL,
  CHECK_KC smallint NOT NULL DEFAULT 0,
  K0 integer NOT NULL DEFAULT 0, K1 integer NOT NULL DEFAULT 0,
  K2 integer NOT NULL DEFAULT 0, K3 integer NOT NULL DEFAULT 0,
  K4 integer NOT NULL DEFAULT 0, K5 integer NOT NULL DEFAULT 0,
  K6 integer NOT NULL DEFAULT 0, K7 integer NOT NULL DEFAULT 0,
  K8 integer NOT NULL DEFAULT 0, K9 integer NOT NULL DEFAULT 0,
  B0 integer NOT NULL DEFAULT 0, B1 integer NOT NULL DEFAULT 0,
  B2 integer NOT NULL DEFAULT 0, B3 integer NOT NULL DEFAULT 0,
  B4 integer NOT NULL DEFAULT 0, B5 integer NOT NULL DEFAULT 0,
  B6 integer NOT NULL DEFAULT 0, B7 integer NOT NULL DEFAULT 0,
  B8 integer NOT NULL DEFAULT 0, B9 integer NOT NULL DEFAULT 0,
  BEGIN_DJ numeric(18,4) NOT NULL DEFAULT 0,
  BEGIN_MONEY numeric(18,4) NOT NULL DEFAULT 0,
  BEGIN_SL integer NOT NULL DEFAULT 0,
  BDATE varchar(19),
  CONSTRAINT PK_D1802 PRIMARY KEY (WL_ID, CK_ID)
);
CREATE INDEX IX_D1802_CK_ID ON D1802 (CK_ID);

-- Cleared with the goods by the system initialisation; its content is not used.
CREATE TABLE D1803 (
  ID integer NOT NULL,
  CONSTRAINT PK_D1803 PRIMARY KEY (ID)
);

-- Style colours written by the goods import.
CREATE TABLE D1804 (
  K_ID varchar(17) COLLATE NOCASE NOT NULL,
  COL_ID varchar(3) COLLATE NOCASE NOT NULL,
  CONSTRAINT PK_D1804 PRIMARY KEY (K_ID, COL_ID)
);

-- Barcodes (goods colour x size slot 0..9).
CREATE TABLE D1809 (
  WL_ID varchar(20) COLLATE NOCASE NOT NULL,
  M_INDEX smallint NOT NULL,
  K_ID varchar(17) COLLATE NOCASE,
  TM varchar(30) COLLATE NOCASE,
  CONSTRAINT PK_D1809 PRIMARY KEY (WL_ID, M_INDEX)
);
CREATE INDEX IX_D1809_TM ON D1809 (TM);
CREATE INDEX IX_D1809_K_ID ON D1809 (K_ID);

-- Staging table of the goods import: one row per sheet row, in sheet order; empty cells are NULL.
-- Cells arrive as typed in the sheet, hence the generous widths.
CREATE TABLE D1801IMP (
  A varchar(200),
  B varchar(200),
  C varchar(200),
  D varchar(200),
  E varchar(200),
  F varchar(200),
  G varchar(200),
  dyear varchar(200),
  djj varchar(200),
  col_id varchar(200) COLLATE NOCASE,
  H varchar(200),
  I varchar(200),
  J integer, K integer, L integer, M integer, N integer,
  O integer, P integer, Q integer, R integer, S integer,
  T numeric(18,4),
  U numeric(18,4),
  V numeric(18,4),
  w varchar(200),
  x varchar(200),
  vipf varchar(200),
  check_kc varchar(200)
);

-- ---- Point of sale, members, promotions ---------------------------------------------------

-- Terminals. ZD_KEY identifies the terminal at log-in and must not repeat.
CREATE TABLE D701 (
  ZD_ID varchar(6) COLLATE NOCASE NOT NULL,
  ZD_NAME varchar(30),
  ZD_KEY varchar(30),
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(19),
  EDATE varchar(19),
  T smallint NOT NULL DEFAULT 0,
  DB smallint NOT NULL DEFAULT 0,
  POSTOP text,
  POSDE text,
  POSEND text,
  POSSIZE varchar(10),
  POSFont1 varchar(10),
  POSFont2 varchar(10),
  CONSTRAINT PK_D701 PRIMARY KEY (ZD_ID),
  CONSTRAINT UQ_D701_ZD_KEY UNIQUE (ZD_KEY)
);

-- Members. T: 0 active, 1 disabled, 2 lost. VIPF points, VIPM stored value.
CREATE TABLE D702 (
  VIPID varchar(30) COLLATE NOCASE NOT NULL,
  VIPNAME varchar(20),
  PYM varchar(20),
  VIPTEL varchar(30),
  VIPFAX varchar(30),
  VIPADD varchar(100),
  VIPEMAIL varchar(30),
  VIPNUM varchar(30),
  BDATE varchar(19),
  EDATE varchar(19),
  BIRDATE varchar(5),
  VIPGRARD varchar(1) NOT NULL DEFAULT '0',
  VIPZK numeric(18,4) NOT NULL DEFAULT 1,
  VIPF numeric(18,4) NOT NULL DEFAULT 0,
  VIPF_B numeric(18,4) NOT NULL DEFAULT 0,
  VIPM numeric(18,4) NOT NULL DEFAULT 0,
  VIPM_B numeric(18,4) NOT NULL DEFAULT 0,
  VIPNOTE varchar(100),
  T smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_D702 PRIMARY KEY (VIPID)
);

-- Shift hand-overs; NOID is drawn by the database. T: uploaded from offline mode.
CREATE TABLE D703 (
  NOID integer NOT NULL,
  ZD_ID varchar(6) COLLATE NOCASE,
  CLASSID varchar(2) COLLATE NOCASE,
  USER_ID varchar(12) COLLATE NOCASE,
  BDATE varchar(19),
  EDATE varchar(19),
  BMONEY numeric(18,4) NOT NULL DEFAULT 0,
  EMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SL integer NOT NULL DEFAULT 0,
  NUM integer NOT NULL DEFAULT 0,
  S1 numeric(18,4) NOT NULL DEFAULT 0, S2 numeric(18,4) NOT NULL DEFAULT 0,
  S3 numeric(18,4) NOT NULL DEFAULT 0, S4 numeric(18,4) NOT NULL DEFAULT 0,
  S5 numeric(18,4) NOT NULL DEFAULT 0, S6 numeric(18,4) NOT NULL DEFAULT 0,
  S7 numeric(18,4) NOT NULL DEFAULT 0,
  BNOID varchar(11) COLLATE NOCASE,
  ENOID varchar(11) COLLATE NOCASE,
  T smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_D703 PRIMARY KEY (NOID)
);

-- Promotion scheme rows, eleven per warehouse; the save inserts these eleven columns by position.
CREATE TABLE D704 (
  CK_ID varchar(4) COLLATE NOCASE NOT NULL,
  I integer NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  FA varchar(200),
  CLA integer NOT NULL DEFAULT 0,
  CLAZK integer NOT NULL DEFAULT 0,
  F1 numeric(18,4) NOT NULL DEFAULT 0,
  F2 numeric(18,4) NOT NULL DEFAULT 0,
  F3 numeric(18,4) NOT NULL DEFAULT 0,
  BDATE varchar(10),
  EDATE varchar(10),
  CONSTRAINT PK_D704 PRIMARY KEY (CK_ID, I)
);

-- Styles of a scheme row: a style is in at most one row of a warehouse.
CREATE TABLE D704A (
  I integer NOT NULL,
  K_ID varchar(17) COLLATE NOCASE NOT NULL,
  CK_ID varchar(4) COLLATE NOCASE NOT NULL,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  DJ_VIP numeric(18,4) NOT NULL DEFAULT 0,
  CONSTRAINT PK_D704A PRIMARY KEY (K_ID, CK_ID)
);

-- Points redemption options.
CREATE TABLE D705 (
  ID varchar(50) NOT NULL,
  VIPF numeric(18,4) NOT NULL DEFAULT 0,
  VIPFM numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(50),
  CONSTRAINT PK_D705 PRIMARY KEY (ID)
);

-- Shifts: exactly two columns, inserted by position.
CREATE TABLE D711 (
  CLASSID varchar(2) COLLATE NOCASE NOT NULL,
  CLASSNAME varchar(6),
  CONSTRAINT PK_D711 PRIMARY KEY (CLASSID)
);

-- Point-of-sale bill heads. S1..S7 are the payment figures (due, rounding, voucher, stored
-- value, bank card, cash, change). A bill saved online takes T 1, F 1 (counts in the
-- reports), TJ 0 (not an offline upload), M 0 (not a top-up) and VIPZK 1 from the defaults.
CREATE TABLE D712 (
  NOID varchar(11) COLLATE NOCASE NOT NULL,
  CK_ID varchar(4) COLLATE NOCASE,
  ZD_ID varchar(6) COLLATE NOCASE,
  CLASSID varchar(2) COLLATE NOCASE,
  VIPID varchar(30) COLLATE NOCASE,
  VIPZK numeric(18,4) NOT NULL DEFAULT 1,
  YW_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(19),
  USER_ID varchar(12) COLLATE NOCASE,
  S1 numeric(18,4) NOT NULL DEFAULT 0, S2 numeric(18,4) NOT NULL DEFAULT 0,
  S3 numeric(18,4) NOT NULL DEFAULT 0, S4 numeric(18,4) NOT NULL DEFAULT 0,
  S5 numeric(18,4) NOT NULL DEFAULT 0, S6 numeric(18,4) NOT NULL DEFAULT 0,
  S7 numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100),
  VIPF numeric(18,4) NOT NULL DEFAULT 0,
  M smallint NOT NULL DEFAULT 0,
  T smallint NOT NULL DEFAULT 1,
  F smallint NOT NULL DEFAULT 1,
  TJ smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_D712 PRIMARY KEY (NOID)
);
CREATE INDEX IX_D712_BDATE ON D712 (BDATE);

-- Point-of-sale bill lines. G: promotion group; FLAG1..FLAG3: threshold measures.
CREATE TABLE D712A (
  NOID varchar(11) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  XH integer NOT NULL DEFAULT 1,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  SJ numeric(18,4) NOT NULL DEFAULT 0,
  SMONEY numeric(18,4) NOT NULL DEFAULT 0,
  ODJ numeric(18,4) NOT NULL DEFAULT 0,
  OMONEY numeric(18,4) NOT NULL DEFAULT 0,
  ZK numeric(18,4) NOT NULL DEFAULT 1,
  G smallint NOT NULL DEFAULT 0,
  FLAG1 smallint NOT NULL DEFAULT 0,
  FLAG2 smallint NOT NULL DEFAULT 0,
  FLAG3 smallint NOT NULL DEFAULT 0,
  NOTE varchar(50),
  VIPF smallint NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0
);
CREATE INDEX IX_D712A_NOID ON D712A (NOID);

-- Cleared with the business data by the system initialisation; its content is not used.
CREATE TABLE D713 (
  ID integer NOT NULL,
  CONSTRAINT PK_D713 PRIMARY KEY (ID)
);

-- ---- Documents ------------------------------------------------------------------------------
-- Heads: T 0 entered, 1 approved; SK/SDATE approver and approval time. Lines: S0..S9 per size
-- slot; DJ/MONEY cost price and amount (purchase price and amount in D8101A, order price and
-- amount in D8203A). The line tables' column order is the order of the saves' positional inserts.

-- Purchase receipts.
CREATE TABLE D8101 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  SEND_ID varchar(2) COLLATE NOCASE,
  SEND_NO varchar(30),
  YW_ID varchar(4) COLLATE NOCASE,
  JY_ID varchar(2) COLLATE NOCASE,
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  TOLMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SUMMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SK varchar(12),
  SDATE varchar(19),
  CONSTRAINT PK_D8101 PRIMARY KEY (NOID)
);

CREATE TABLE D8101A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100)
);
CREATE INDEX IX_D8101A_NOID ON D8101A (NOID);

-- Purchase returns.
CREATE TABLE D8102 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  SEND_ID varchar(2) COLLATE NOCASE,
  YW_ID varchar(4) COLLATE NOCASE,
  JY_ID varchar(2) COLLATE NOCASE,
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  TOLMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SK varchar(12),
  SDATE varchar(19),
  CONSTRAINT PK_D8102 PRIMARY KEY (NOID)
);

CREATE TABLE D8102A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  SJ numeric(18,4) NOT NULL DEFAULT 0,
  SMONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100)
);
CREATE INDEX IX_D8102A_NOID ON D8102A (NOID);

-- Sales documents.
CREATE TABLE D8201 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  SEND_ID varchar(2) COLLATE NOCASE,
  YW_ID varchar(4) COLLATE NOCASE,
  JY_ID varchar(2) COLLATE NOCASE,
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  TOLMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SUMMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SK varchar(12),
  SDATE varchar(19),
  CONSTRAINT PK_D8201 PRIMARY KEY (NOID)
);

CREATE TABLE D8201A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  SJ numeric(18,4) NOT NULL DEFAULT 0,
  SMONEY numeric(18,4) NOT NULL DEFAULT 0,
  ZK numeric(18,4) NOT NULL DEFAULT 1,
  ODJ numeric(18,4) NOT NULL DEFAULT 0,
  OMONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100),
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0
);
CREATE INDEX IX_D8201A_NOID ON D8201A (NOID);

-- Sales returns.
CREATE TABLE D8202 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  SEND_ID varchar(2) COLLATE NOCASE,
  YW_ID varchar(4) COLLATE NOCASE,
  JY_ID varchar(2) COLLATE NOCASE,
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  TOLMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SK varchar(12),
  SDATE varchar(19),
  CONSTRAINT PK_D8202 PRIMARY KEY (NOID)
);

CREATE TABLE D8202A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  SJ numeric(18,4) NOT NULL DEFAULT 0,
  SMONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100)
);
CREATE INDEX IX_D8202A_NOID ON D8202A (NOID);

-- Branch order requests (no state, no approval).
CREATE TABLE D8203 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  CONSTRAINT PK_D8203 PRIMARY KEY (NOID)
);

CREATE TABLE D8203A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100)
);
CREATE INDEX IX_D8203A_NOID ON D8203A (NOID);

-- Stocktake count entries. T: 0 counting, 1 summarised into D8301NOID.
CREATE TABLE D8300 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  STRPARAM1 varchar(16),
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  D8301NOID varchar(12) COLLATE NOCASE,
  SK varchar(12),
  SDATE varchar(19),
  CONSTRAINT PK_D8300 PRIMARY KEY (NOID)
);

CREATE TABLE D8300A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100)
);
CREATE INDEX IX_D8300A_NOID ON D8300A (NOID);

-- Stocktake gain/loss documents: signed quantities (a loss is negative).
CREATE TABLE D8301 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  CK_ID varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  STRPARAM1 varchar(16),
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  SK varchar(12),
  SDATE varchar(19),
  CONSTRAINT PK_D8301 PRIMARY KEY (NOID)
);

CREATE TABLE D8301A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100)
);
CREATE INDEX IX_D8301A_NOID ON D8301A (NOID);

-- Transfers: out warehouse CK_ID, in warehouse CK_ID_IN; Y.. the arrival check.
CREATE TABLE D8303 (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  T smallint NOT NULL DEFAULT 0,
  CK_ID varchar(4) COLLATE NOCASE,
  CK_ID_IN varchar(4) COLLATE NOCASE,
  BDATE varchar(10),
  EDATE varchar(19),
  STRPARAM1 varchar(16),
  USER_ID varchar(12) COLLATE NOCASE,
  NOTE varchar(100),
  SK varchar(12),
  SDATE varchar(19),
  Y smallint NOT NULL DEFAULT 0,
  YNAME varchar(10),
  YDATE varchar(19),
  Y_WC integer NOT NULL DEFAULT 0,
  Y_NOTE varchar(100),
  CONSTRAINT PK_D8303 PRIMARY KEY (NOID)
);

CREATE TABLE D8303A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  WL_ID varchar(20) COLLATE NOCASE,
  K_ID varchar(17) COLLATE NOCASE,
  COL_ID varchar(3) COLLATE NOCASE,
  CK_ID varchar(4) COLLATE NOCASE,
  CK_ID_IN varchar(4) COLLATE NOCASE,
  S0 integer NOT NULL DEFAULT 0, S1 integer NOT NULL DEFAULT 0,
  S2 integer NOT NULL DEFAULT 0, S3 integer NOT NULL DEFAULT 0,
  S4 integer NOT NULL DEFAULT 0, S5 integer NOT NULL DEFAULT 0,
  S6 integer NOT NULL DEFAULT 0, S7 integer NOT NULL DEFAULT 0,
  S8 integer NOT NULL DEFAULT 0, S9 integer NOT NULL DEFAULT 0,
  DJ numeric(18,4) NOT NULL DEFAULT 0,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  SJ numeric(18,4) NOT NULL DEFAULT 0,
  SMONEY numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100),
  Y0 integer NOT NULL DEFAULT 0, Y1 integer NOT NULL DEFAULT 0,
  Y2 integer NOT NULL DEFAULT 0, Y3 integer NOT NULL DEFAULT 0,
  Y4 integer NOT NULL DEFAULT 0, Y5 integer NOT NULL DEFAULT 0,
  Y6 integer NOT NULL DEFAULT 0, Y7 integer NOT NULL DEFAULT 0,
  Y8 integer NOT NULL DEFAULT 0, Y9 integer NOT NULL DEFAULT 0
);
CREATE INDEX IX_D8303A_NOID ON D8303A (NOID);

-- ---- Settlement -----------------------------------------------------------------------------
-- Receipts (D631, customers) and payments (D641, suppliers). JY_KM: 0 against open items,
-- 1 advance, 2 monthly settlement. The lines point at the settled document: D631A.D8102NOID at
-- a sales document (D8201), D641A.D8202NOID at a purchase receipt (D8101).

CREATE TABLE D631 (
  T integer NOT NULL DEFAULT 1,
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  JY_KM integer NOT NULL DEFAULT 0,
  KM_ID varchar(18) COLLATE NOCASE,
  JY_ID varchar(2) COLLATE NOCASE,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  BDATE varchar(19),
  EDATE varchar(19),
  PH varchar(200),
  USER_ID varchar(12) COLLATE NOCASE,
  CONSTRAINT PK_D631 PRIMARY KEY (NOID)
);

CREATE TABLE D631A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  D8102NOID varchar(12) COLLATE NOCASE,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  MONEY numeric(18,4) NOT NULL DEFAULT 0
);
CREATE INDEX IX_D631A_NOID ON D631A (NOID);
CREATE INDEX IX_D631A_D8102NOID ON D631A (D8102NOID);

CREATE TABLE D641 (
  T integer NOT NULL DEFAULT 1,
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  JY_KM integer NOT NULL DEFAULT 0,
  KM_ID varchar(18) COLLATE NOCASE,
  JY_ID varchar(2) COLLATE NOCASE,
  MONEY numeric(18,4) NOT NULL DEFAULT 0,
  BDATE varchar(19),
  EDATE varchar(19),
  PH varchar(200),
  USER_ID varchar(12) COLLATE NOCASE,
  CONSTRAINT PK_D641 PRIMARY KEY (NOID)
);

CREATE TABLE D641A (
  NOID varchar(12) COLLATE NOCASE NOT NULL,
  D8202NOID varchar(12) COLLATE NOCASE,
  KH_GYS_ID varchar(10) COLLATE NOCASE,
  MONEY numeric(18,4) NOT NULL DEFAULT 0
);
CREATE INDEX IX_D641A_NOID ON D641A (NOID);
CREATE INDEX IX_D641A_D8202NOID ON D641A (D8202NOID);

-- ---- System tables --------------------------------------------------------------------------

-- Company settings, exactly one row (ID 1). param: 38 comma-separated items; ck_qs mirrors
-- item 3.
CREATE TABLE SYS_CO (
  ID smallint NOT NULL DEFAULT 1,
  co varchar(40) NOT NULL,
  fzr varchar(20),
  tel varchar(50),
  fax varchar(30),
  addr varchar(80),
  email varchar(50),
  note varchar(50),
  BACKPATH text,
  backday integer NOT NULL DEFAULT 0,
  param text,
  PriceLen integer NOT NULL DEFAULT 2,
  AmountLen integer NOT NULL DEFAULT 2,
  QtyLen integer NOT NULL DEFAULT 9,
  ck_date integer NOT NULL DEFAULT 1,
  ck_qs smallint NOT NULL DEFAULT 0,
  CK_MENOY integer NOT NULL DEFAULT 4,
  CK_END_DATE varchar(10),
  QJ_MONTH varchar(7),
  SK smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_SYS_CO PRIMARY KEY (ID),
  CONSTRAINT CK_SYS_CO_ONE_ROW CHECK (ID = 1)
);

-- Users. PASSWORD holds the slow hash of the password's MD5 text (empty: nobody can log in).
CREATE TABLE SYS_USER (
  USER_ID varchar(12) COLLATE NOCASE NOT NULL,
  USER_NAME varchar(10),
  PASSWORD varchar(128) NOT NULL DEFAULT '',
  T smallint NOT NULL DEFAULT 1,
  BM_ID varchar(4) COLLATE NOCASE,
  PYM varchar(10),
  POS_QS varchar(30),
  POS smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_SYS_USER PRIMARY KEY (USER_ID)
);

-- Rights per user and module, as MAINGetUserRight answers them.
CREATE TABLE SYS_USER_RIGHT (
  USER_ID varchar(12) COLLATE NOCASE NOT NULL,
  MOD_ID integer NOT NULL,
  dll_id integer NOT NULL,
  Reader_all varchar(1) NOT NULL DEFAULT '0',
  Reader_bm varchar(1) NOT NULL DEFAULT '0',
  Reader_me varchar(1) NOT NULL DEFAULT '0',
  new varchar(1) NOT NULL DEFAULT '0',
  modify varchar(1) NOT NULL DEFAULT '0',
  deleted varchar(1) NOT NULL DEFAULT '0',
  printed varchar(1) NOT NULL DEFAULT '0',
  excel varchar(1) NOT NULL DEFAULT '0',
  ot1 varchar(1) NOT NULL DEFAULT '0',
  ot2 varchar(1) NOT NULL DEFAULT '0',
  ot3 varchar(1) NOT NULL DEFAULT '0',
  Param2 varchar(100),
  Param3 varchar(100),
  Param4 varchar(100),
  Param5 varchar(100),
  Param6 varchar(100),
  CONSTRAINT PK_SYS_USER_RIGHT PRIMARY KEY (USER_ID, MOD_ID)
);

-- Per-user warehouse rights: three columns, inserted by position.
CREATE TABLE SYS_USER_CK (
  USER_ID varchar(12) COLLATE NOCASE NOT NULL,
  CK_ID varchar(4) COLLATE NOCASE NOT NULL,
  W smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_SYS_USER_CK PRIMARY KEY (USER_ID, CK_ID)
);

-- Favourites: three columns, inserted by position.
CREATE TABLE SYS_USER_CY (
  USER_ID varchar(12) COLLATE NOCASE NOT NULL,
  MOD_ID integer NOT NULL,
  T smallint NOT NULL DEFAULT 1,
  CONSTRAINT PK_SYS_USER_CY PRIMARY KEY (USER_ID, MOD_ID)
);

-- The module table behind the menu.
CREATE TABLE sys_modul (
  mod_id integer NOT NULL,
  main_id integer NOT NULL DEFAULT 0,
  chs_name varchar(40) NOT NULL,
  Hint varchar(100),
  xh integer NOT NULL DEFAULT 0,
  CONSTRAINT PK_sys_modul PRIMARY KEY (mod_id)
);

-- Document numbers drawn by GetNOID.
CREATE TABLE SYS_NOID (
  NOID_KEY varchar(20) NOT NULL,
  NOID_SERIES varchar(12) NOT NULL,
  LAST_NO integer NOT NULL DEFAULT 0,
  CONSTRAINT PK_SYS_NOID PRIMARY KEY (NOID_KEY, NOID_SERIES)
);

-- Waiting chat messages. SEND_FLAG: 0 undelivered, 1 delivered.
CREATE TABLE SYS_Msg (
  ID integer NOT NULL,
  SEND_FLAG smallint NOT NULL DEFAULT 0,
  USER_ID varchar(12) COLLATE NOCASE,
  SEND_ID varchar(12) COLLATE NOCASE,
  BDATE varchar(19),
  MSG text,
  CONSTRAINT PK_SYS_Msg PRIMARY KEY (ID)
);
CREATE INDEX IX_SYS_Msg_SEND_ID ON SYS_Msg (SEND_ID, SEND_FLAG);

-- Backups made.
CREATE TABLE SYS_BACK (
  NOID integer NOT NULL,
  BDATE varchar(19),
  PATH text,
  CONSTRAINT PK_SYS_BACK PRIMARY KEY (NOID)
);

-- Log-ins: open while guid is set.
CREATE TABLE SYS_LOG_LOGIN (
  user_id varchar(12) COLLATE NOCASE,
  begindate varchar(19),
  enddate varchar(19),
  computer varchar(20),
  guid varchar(50),
  ID integer NOT NULL,
  CONSTRAINT PK_SYS_LOG_LOGIN PRIMARY KEY (ID)
);
CREATE INDEX IX_SYS_LOG_LOGIN_GUID ON SYS_LOG_LOGIN (guid);

-- User operations (kept when the company parameter "記錄用戶操作日記" is on).
CREATE TABLE SYS_LOG_IUD (
  ID integer NOT NULL,
  USER_ID varchar(12) COLLATE NOCASE,
  BDATE varchar(19),
  MOD_ID varchar(10) COLLATE NOCASE,
  NOID varchar(20) COLLATE NOCASE,
  NOTE text,
  CONSTRAINT PK_SYS_LOG_IUD PRIMARY KEY (ID)
);

-- Errors reported by the programs.
CREATE TABLE SYS_LOG_ERR (
  ID integer NOT NULL,
  USER_ID varchar(12) COLLATE NOCASE,
  BDATE varchar(19),
  MSG text,
  CONSTRAINT PK_SYS_LOG_ERR PRIMARY KEY (ID)
);

-- Grouping metadata of the summary reports: one row per result column of a module (group_id);
-- group_class "S" is a summed measure; A..P and group_show select the rows per grouping button.
CREATE TABLE sys_GROUP (
  group_id integer NOT NULL,
  group_name varchar(50) NOT NULL,
  group_sql varchar(500),
  group_class varchar(1),
  group_show smallint NOT NULL DEFAULT 0,
  SHOW_WIDTH integer NOT NULL DEFAULT 0,
  A smallint NOT NULL DEFAULT 0, B smallint NOT NULL DEFAULT 0,
  C smallint NOT NULL DEFAULT 0, D smallint NOT NULL DEFAULT 0,
  E smallint NOT NULL DEFAULT 0, F smallint NOT NULL DEFAULT 0,
  G smallint NOT NULL DEFAULT 0, H smallint NOT NULL DEFAULT 0,
  I smallint NOT NULL DEFAULT 0, J smallint NOT NULL DEFAULT 0,
  K smallint NOT NULL DEFAULT 0, L smallint NOT NULL DEFAULT 0,
  M smallint NOT NULL DEFAULT 0, N smallint NOT NULL DEFAULT 0,
  O smallint NOT NULL DEFAULT 0, P smallint NOT NULL DEFAULT 0,
  orderby integer NOT NULL,
  CONSTRAINT PK_sys_GROUP PRIMARY KEY (group_id, orderby)
);

-- Column settings of the mobile views. The rows of field_type 'm' and field_table 'cg' hold the
-- ten column titles (field_show 1..10).
CREATE TABLE SYS_WEB (
  id integer NOT NULL,
  field_table varchar(10) NOT NULL,
  field_type varchar(10),
  field_name varchar(100),
  field_width integer NOT NULL DEFAULT 0,
  field_show integer NOT NULL DEFAULT 1,
  field_order integer NOT NULL DEFAULT 0,
  CONSTRAINT PK_SYS_WEB PRIMARY KEY (id)
);

-- ---- Names of the keys ----------------------------------------------------------------------

INSERT INTO SYS_CONSTRAINT (TABLE_NAME, COLUMNS, CONSTRAINT_NAME) VALUES
  ('SYS_CONSTRAINT', 'CONSTRAINT_NAME', 'PK_SYS_CONSTRAINT'),
  ('D1002', 'ADDR_ID', 'PK_D1002'),
  ('D1004', 'CLASS_ID', 'PK_D1004'),
  ('D1005', 'COL_ID', 'PK_D1005'),
  ('D1006', 'M_ID', 'PK_D1006'),
  ('D1007', 'CK_ID', 'PK_D1007'),
  ('D1008', 'BM_ID', 'PK_D1008'),
  ('D1009', 'PP_ID', 'PK_D1009'),
  ('D1010', 'JY_ID', 'PK_D1010'),
  ('D1011', 'SEND_ID', 'PK_D1011'),
  ('D1012', 'FF_ID', 'PK_D1012'),
  ('D1101', 'YW_ID', 'PK_D1101'),
  ('D1102', 'KH_GYS_ID', 'PK_D1102'),
  ('D1103', 'KH_GYS_ID', 'PK_D1103'),
  ('d601', 'km_id', 'PK_d601'),
  ('D1800', 'K_ID', 'PK_D1800'),
  ('D1801', 'WL_ID', 'PK_D1801'),
  ('D1802', 'WL_ID,CK_ID', 'PK_D1802'),
  ('D1803', 'ID', 'PK_D1803'),
  ('D1804', 'K_ID,COL_ID', 'PK_D1804'),
  ('D1809', 'WL_ID,M_INDEX', 'PK_D1809'),
  ('D701', 'ZD_ID', 'PK_D701'),
  ('D701', 'ZD_KEY', 'UQ_D701_ZD_KEY'),
  ('D702', 'VIPID', 'PK_D702'),
  ('D703', 'NOID', 'PK_D703'),
  ('D704', 'CK_ID,I', 'PK_D704'),
  ('D704A', 'K_ID,CK_ID', 'PK_D704A'),
  ('D705', 'ID', 'PK_D705'),
  ('D711', 'CLASSID', 'PK_D711'),
  ('D712', 'NOID', 'PK_D712'),
  ('D713', 'ID', 'PK_D713'),
  ('D8101', 'NOID', 'PK_D8101'),
  ('D8102', 'NOID', 'PK_D8102'),
  ('D8201', 'NOID', 'PK_D8201'),
  ('D8202', 'NOID', 'PK_D8202'),
  ('D8203', 'NOID', 'PK_D8203'),
  ('D8300', 'NOID', 'PK_D8300'),
  ('D8301', 'NOID', 'PK_D8301'),
  ('D8303', 'NOID', 'PK_D8303'),
  ('D631', 'NOID', 'PK_D631'),
  ('D641', 'NOID', 'PK_D641'),
  ('SYS_CO', 'ID', 'PK_SYS_CO'),
  ('SYS_USER', 'USER_ID', 'PK_SYS_USER'),
  ('SYS_USER_RIGHT', 'USER_ID,MOD_ID', 'PK_SYS_USER_RIGHT'),
  ('SYS_USER_CK', 'USER_ID,CK_ID', 'PK_SYS_USER_CK'),
  ('SYS_USER_CY', 'USER_ID,MOD_ID', 'PK_SYS_USER_CY'),
  ('sys_modul', 'mod_id', 'PK_sys_modul'),
  ('SYS_NOID', 'NOID_KEY,NOID_SERIES', 'PK_SYS_NOID'),
  ('SYS_Msg', 'ID', 'PK_SYS_Msg'),
  ('SYS_BACK', 'NOID', 'PK_SYS_BACK'),
  ('SYS_LOG_LOGIN', 'ID', 'PK_SYS_LOG_LOGIN'),
  ('SYS_LOG_IUD', 'ID', 'PK_SYS_LOG_IUD'),
  ('SYS_LOG_ERR', 'ID', 'PK_SYS_LOG_ERR'),
  ('sys_GROUP', 'group_id,orderby', 'PK_sys_GROUP'),
  ('SYS_WEB', 'id', 'PK_SYS_WEB');
