-- The demo shop's own particulars in the settings window (only over the shipped placeholder
-- row), and its open stock period a month back, so that closing a month and reopening it can
-- be tried on the sample documents of this month.
UPDATE SYS_CO SET co = '雲杉服飾門市', fzr = '林店長', tel = '02-2700-1234', fax = '02-2700-1235',
  addr = '台北市信義路五段 7 號', email = 'shop@example.com', note = '示範帳套'
  WHERE ID = 1 AND co = '我的公司';
UPDATE SYS_CO SET CK_END_DATE =
  CASE WHEN substr(getdate(), 6, 2) = '01'
       THEN CAST(CAST(substr(getdate(), 1, 4) AS integer) - 1 AS varchar(4)) || '-12-01'
       ELSE substr(getdate(), 1, 5)
            || substr('0' || CAST(CAST(substr(getdate(), 6, 2) AS integer) - 1 AS varchar(2)), -2)
            || '-01' END
  WHERE ID = 1 AND CK_END_DATE = substr(getdate(), 1, 8) || '01';
