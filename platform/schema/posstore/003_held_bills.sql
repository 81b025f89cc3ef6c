-- Bills the cashier put aside (Page Down) until they are recalled: kept in the store so that they
-- outlive a restart or a crash, numbered by a counter that goes on (AUTOINCREMENT never reuses).
CREATE TABLE POS_HELD (
  A integer PRIMARY KEY AUTOINCREMENT,
  B varchar(100),
  K varchar(30),
  ZK varchar(20),
  HELD_AT varchar(19) NOT NULL,
  LINES text NOT NULL
);
