-- The sales reports read the bills' pseudo goods ('Z', 'ZZZZZ', 'ZZZZC') in a branch of their own:
-- by this index it finds those few lines and looks their bills up by number, instead of reading
-- every bill line of the period a second time.
CREATE INDEX IF NOT EXISTS IX_D712A_WL_ID ON D712A (WL_ID);
