-- The member list's conditions: the birthday links (D702.BIRDATE) and the member details, which
-- read one member's bills over a period (D712.VIPID with BDATE).
CREATE INDEX IF NOT EXISTS IX_D702_BIRDATE ON D702 (BIRDATE);
CREATE INDEX IF NOT EXISTS IX_D712_VIPID_BDATE ON D712 (VIPID, BDATE);
