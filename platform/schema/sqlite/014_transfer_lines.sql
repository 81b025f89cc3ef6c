-- Transfer lines by number and goods colour: V_D8303A looks up, for every line of a transfer,
-- whether another line of the same transfer already names its in warehouse; without this index
-- that lookup scans all lines of the transfer for each line.
CREATE INDEX IF NOT EXISTS IX_D8303A_NOID_WL ON D8303A (NOID, WL_ID);
