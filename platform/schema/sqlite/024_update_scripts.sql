-- The update scripts that ran on this account set: a script is run once per name and content.
CREATE TABLE IF NOT EXISTS SYS_UPDATE_SCRIPT (
  NAME varchar(100) NOT NULL,
  DIGEST varchar(64) NOT NULL,
  APPLIED varchar(19) NOT NULL,
  PRIMARY KEY (NAME, DIGEST)
);
