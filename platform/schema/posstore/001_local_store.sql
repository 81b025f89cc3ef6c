-- The point of sale's local store (the file ZARVOZ, shipped clean as ZARVOZBACK). The build makes
-- both files from these scripts; the program never creates a table. Key columns compare without
-- regard to case, as on the server. Column orders follow the synchronisation's positional inserts.

-- Colours (a view on the server).
CREATE TABLE VD1005 (
  COL_ID varchar(4) COLLATE NOCASE NOT NULL,
  COL_NAME varchar(20),
  S varchar(4),
  PRIMARY KEY (COL_ID)
);

-- Goods colours with a stock row in this warehouse.
CREATE TABLE D1801 (
  WL_ID varchar(20) COLLATE NOCASE NOT NULL,
  K_ID varchar(20) COLLATE NOCASE,
  COL_ID varchar(4) COLLATE NOCASE,
  PRIMARY KEY (WL_ID)
);
CREATE INDEX IX_D1801_K_ID ON D1801 (K_ID);

CREATE TABLE D1006 (
  M_ID varchar(2) COLLATE NOCASE NOT NULL,
  M_NAME varchar(20),
  PYM varchar(20),
  M0 varchar(10), M1 varchar(10), M2 varchar(10), M3 varchar(10), M4 varchar(10),
  M5 varchar(10), M6 varchar(10), M7 varchar(10), M8 varchar(10), M9 varchar(10),
  BS0 varchar(10), BS1 varchar(10), BS2 varchar(10), BS3 varchar(10), BS4 varchar(10),
  BS5 varchar(10), BS6 varchar(10), BS7 varchar(10), BS8 varchar(10), BS9 varchar(10),
  PRIMARY KEY (M_ID)
);

-- Only the terminal's warehouse.
CREATE TABLE D1007 (
  CK_ID varchar(4) COLLATE NOCASE NOT NULL,
  CK_NAME varchar(16),
  CK_GL varchar(10),
  CK_TEL varchar(15),
  CK_ADDR varchar(40),
  CK_NOTE varchar(100),
  OID varchar(4),
  PYM varchar(16),
  PRIMARY KEY (CK_ID)
);

CREATE TABLE D1101 (
  YW_ID varchar(4) COLLATE NOCASE NOT NULL,
  YW_NAME varchar(20),
  BM_ID varchar(4),
  TEL varchar(40),
  FAX varchar(40),
  EMAIL varchar(40),
  ADDR varchar(60),
  TC numeric(18,4) NOT NULL DEFAULT 0,
  BDATE varchar(10),
  EDATE varchar(10),
  T smallint NOT NULL DEFAULT 0,
  NOTE varchar(100),
  PYM varchar(20),
  PRIMARY KEY (YW_ID)
);

-- Only this terminal's row.
CREATE TABLE D701 (
  CK_ID varchar(4) COLLATE NOCASE,
  ZD_ID varchar(6) COLLATE NOCASE NOT NULL,
  ZD_NAME varchar(30),
  ZD_KEY varchar(30),
  BDATE varchar(19),
  EDATE varchar(19),
  db smallint NOT NULL DEFAULT 0,
  T smallint NOT NULL DEFAULT 0,
  PRIMARY KEY (ZD_ID)
);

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
  VIPM numeric(18,4) NOT NULL DEFAULT 0,
  VIPNOTE varchar(100),
  T smallint NOT NULL DEFAULT 0,
  PRIMARY KEY (VIPID)
);
CREATE INDEX IX_D702_VIPTEL ON D702 (VIPTEL);

CREATE TABLE D711 (
  CLASSID varchar(2) COLLATE NOCASE NOT NULL,
  CLASSNAME varchar(20),
  PRIMARY KEY (CLASSID)
);

-- Valid styles with stock here, with the promotion columns of the server's VD704 copied in.
CREATE TABLE D1800 (
  K_ID varchar(20) COLLATE NOCASE NOT NULL,
  CLASS_ID varchar(10) COLLATE NOCASE,
  WL_NAME varchar(40),
  M_ID varchar(2) COLLATE NOCASE,
  PP varchar(20),
  PYM varchar(20),
  PFJ numeric(18,4) NOT NULL DEFAULT 0,
  I integer,
  cla integer NOT NULL DEFAULT 0,
  clazk numeric(18,4) NOT NULL DEFAULT 0,
  F1 numeric(18,4) NOT NULL DEFAULT 0,
  F2 numeric(18,4) NOT NULL DEFAULT 0,
  F3 numeric(18,4) NOT NULL DEFAULT 0,
  TJ numeric(18,4) NOT NULL DEFAULT 0,
  G_ZK numeric(18,4) NOT NULL DEFAULT 0,
  DJ_VIP numeric(18,4) NOT NULL DEFAULT 0,
  G_VIP numeric(18,4) NOT NULL DEFAULT 0,
  G integer NOT NULL DEFAULT 0,
  flag1 smallint NOT NULL DEFAULT 0,
  flag2 smallint NOT NULL DEFAULT 0,
  flag3 smallint NOT NULL DEFAULT 0,
  FA varchar(100),
  vipf smallint NOT NULL DEFAULT 0,
  PRIMARY KEY (K_ID)
);
CREATE INDEX IX_D1800_PYM ON D1800 (PYM);

CREATE TABLE D1809 (
  WL_ID varchar(20) COLLATE NOCASE NOT NULL,
  K_ID varchar(20) COLLATE NOCASE,
  M_INDEX integer NOT NULL DEFAULT 0,
  TM varchar(30) COLLATE NOCASE
);
CREATE INDEX IX_D1809_TM ON D1809 (TM);
CREATE INDEX IX_D1809_WL_ID ON D1809 (WL_ID, M_INDEX);
CREATE INDEX IX_D1809_K_ID ON D1809 (K_ID);

-- This warehouse's stock only.
CREATE TABLE D1802 (
  WL_ID varchar(20) COLLATE NOCASE NOT NULL,
  K0 integer NOT NULL DEFAULT 0, K1 integer NOT NULL DEFAULT 0,
  K2 integer NOT NULL DEFAULT 0, K3 integer NOT NULL DEFAULT 0,
  K4 integer NOT NULL DEFAULT 0, K5 integer NOT NULL DEFAULT 0,
  K6 integer NOT NULL DEFAULT 0, K7 integer NOT NULL DEFAULT 0,
  K8 integer NOT NULL DEFAULT 0, K9 integer NOT NULL DEFAULT 0,
  PRIMARY KEY (WL_ID)
);

-- Users with the till right; PASSWORD is the server's slow hash.
CREATE TABLE SYS_USER (
  USER_ID varchar(12) COLLATE NOCASE NOT NULL,
  BM_ID varchar(4),
  USER_NAME varchar(10),
  PASSWORD varchar(128) NOT NULL DEFAULT '',
  T smallint NOT NULL DEFAULT 1,
  PYM varchar(10),
  pos_qs varchar(30),
  PRIMARY KEY (USER_ID)
);

CREATE TABLE SYS_CO (
  PARAM text
);

-- Bills saved offline: T 0 until uploaded.
CREATE TABLE D712 (
  NOID varchar(11) COLLATE NOCASE NOT NULL,
  CK_ID varchar(4) COLLATE NOCASE,
  ZD_ID varchar(6) COLLATE NOCASE,
  CLASSID varchar(2),
  VIPID varchar(30) COLLATE NOCASE,
  VIPZK numeric(18,4) NOT NULL DEFAULT 1,
  yw_id varchar(4) COLLATE NOCASE,
  BDATE varchar(19),
  USER_ID varchar(12) COLLATE NOCASE,
  S1 numeric(18,4) NOT NULL DEFAULT 0, S2 numeric(18,4) NOT NULL DEFAULT 0,
  S3 numeric(18,4) NOT NULL DEFAULT 0, S4 numeric(18,4) NOT NULL DEFAULT 0,
  S5 numeric(18,4) NOT NULL DEFAULT 0, S6 numeric(18,4) NOT NULL DEFAULT 0,
  S7 numeric(18,4) NOT NULL DEFAULT 0,
  NOTE varchar(100),
  vipf numeric(18,4) NOT NULL DEFAULT 0,
  T smallint NOT NULL DEFAULT 0,
  CONSTRAINT PK_D712 PRIMARY KEY (NOID)
);
CREATE INDEX IX_D712_T ON D712 (T);
CREATE INDEX IX_D712_BDATE ON D712 (BDATE);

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
  VIPF smallint NOT NULL DEFAULT 0
);
CREATE INDEX IX_D712A_NOID ON D712A (NOID);

-- Hand-overs made offline: T 0 until uploaded.
CREATE TABLE D703 (
  ZD_ID varchar(6) COLLATE NOCASE,
  BNOID varchar(11),
  ENOID varchar(11),
  CLASSID varchar(2),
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
  T smallint NOT NULL DEFAULT 0
);
CREATE INDEX IX_D703_T ON D703 (T);

CREATE TABLE SYS_LOG_LOGIN (
  user_id varchar(12) COLLATE NOCASE,
  begindate varchar(19),
  enddate varchar(19),
  computer varchar(20),
  guid varchar(50)
);
CREATE INDEX IX_SYS_LOG_LOGIN_GUID ON SYS_LOG_LOGIN (guid);

-- The open shift: at most one row.
CREATE TABLE DB_INFO (
  ZD_ID varchar(6) COLLATE NOCASE,
  BNOID varchar(11),
  CLASSID varchar(2),
  USER_ID varchar(12) COLLATE NOCASE,
  BDATE varchar(19),
  BMONEY numeric(18,4) NOT NULL DEFAULT 0,
  EMONEY numeric(18,4) NOT NULL DEFAULT 0,
  SL integer NOT NULL DEFAULT 0,
  NUM integer NOT NULL DEFAULT 0,
  S1 numeric(18,4) NOT NULL DEFAULT 0, S2 numeric(18,4) NOT NULL DEFAULT 0,
  S3 numeric(18,4) NOT NULL DEFAULT 0, S4 numeric(18,4) NOT NULL DEFAULT 0,
  S5 numeric(18,4) NOT NULL DEFAULT 0, S6 numeric(18,4) NOT NULL DEFAULT 0,
  S7 numeric(18,4) NOT NULL DEFAULT 0
);

-- The text of the last hand-over slip.
CREATE TABLE DB_PAO (
  T text
);
