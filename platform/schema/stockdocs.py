#!/usr/bin/env python3
"""The stock documents, declared once, and the stock logic of both dialects made from them:
  stockdocs.py postgresql OUTDIR   writes OUTDIR/002_stock_check.sql, 003_stock_movement.sql,
                                   004_head_cascade.sql, 005_settlement.sql (PL/pgSQL)
  stockdocs.py sqlite OUTDIR       writes OUTDIR/003_stock_movement.sql (SQLite triggers; the
                                   forms are explained in stockdocs_sqlite_header.txt)
The rules are those of the SQLite scripts sqlite/002..005: a line moves its stock row
(D1802, goods colour x warehouse) slot for slot by S0..S9 with the document's sign, and its
style's D1800.KC; purchase receipt lines move the moving-average cost; transfers move two
warehouses and neither KC nor the cost; the pseudo goods move nothing; deleting a head deletes its
lines; the settlement lines keep SUMMONEY. A new document type is one row of STOCK_DOCS."""
import os
import sys

# line table, head table, moves: [(warehouse column, sign)], cost: receipt | move | none,
# style: the line's K_ID column, or None when the style comes from the goods colour (D1801),
# and the comment of its triggers
STOCK_DOCS = [
    ("D8101A", "D8101", [("CK_ID", +1)], "receipt", "K_ID",
     "purchase receipt: into the line warehouse"),
    ("D8102A", "D8102", [("CK_ID", -1)], "move", "K_ID",
     "purchase return: out of the line warehouse"),
    ("D8201A", "D8201", [("CK_ID", -1)], "move", "K_ID", "sales: out of the line warehouse"),
    ("D8202A", "D8202", [("CK_ID", +1)], "move", "K_ID", "sales return: into the line warehouse"),
    ("D8301A", "D8301", [("CK_ID", +1)], "move", "K_ID",
     "stocktake gain/loss: by the sign of the stored quantities"),
    ("D8303A", "D8303", [("CK_ID", -1), ("CK_ID_IN", +1)], "none", "K_ID",
     "transfer: out of CK_ID, into CK_ID_IN"),
    ("D712A", "D712", [("CK_ID", -1)], "move", None,
     "point-of-sale bill: out (a return line carries negative quantities)"),
]
# heads whose lines move nothing but go with them
PLAIN_HEADS = [("D8203", "D8203A"), ("D8300", "D8300A")]
# settlement lines: line table, link column, settled head (SUMMONEY)
SETTLEMENTS = [("D631A", "D8102NOID", "D8201", "D631"), ("D641A", "D8202NOID", "D8101", "D641")]
PSEUDO_GOODS = ("Z", "ZZZZZ", "ZZZZC")
SLOTS = range(10)


def stock_check():
    o = ",\n".join("  O%d integer NOT NULL DEFAULT 0" % i for i in SLOTS)
    olds = ", ".join("OLD.K%d" % i for i in SLOTS)
    shorts = "\n   OR ".join("(K.K%d < 0 AND K.K%d < T.O%d)" % (i, i, i) for i in SLOTS)
    return f"""-- End-of-batch check against negative stock (the rules of sqlite/002_stock_check.sql):
-- the stock rows a batch touches are noted with their quantities before its first change; the
-- engine reads V_STOCK_SHORT before COMMIT and empties SYS_STOCK_TOUCH.
CREATE TABLE SYS_STOCK_TOUCH (
  WL_ID citext NOT NULL,
  CK_ID citext NOT NULL,
{o},
  PRIMARY KEY (WL_ID, CK_ID)
);

CREATE OR REPLACE FUNCTION TR_D1802_TOUCH() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO SYS_STOCK_TOUCH (WL_ID, CK_ID) VALUES (NEW.WL_ID, NEW.CK_ID)
    ON CONFLICT (WL_ID, CK_ID) DO NOTHING;
  ELSE
    INSERT INTO SYS_STOCK_TOUCH VALUES (OLD.WL_ID, OLD.CK_ID, {olds})
    ON CONFLICT (WL_ID, CK_ID) DO NOTHING;
  END IF;
  RETURN NULL;
END $$;

CREATE TRIGGER TR_D1802_TOUCH_I AFTER INSERT ON D1802
FOR EACH ROW EXECUTE FUNCTION TR_D1802_TOUCH();
CREATE TRIGGER TR_D1802_TOUCH_U AFTER UPDATE OF {", ".join("K%d" % i for i in SLOTS)} ON D1802
FOR EACH ROW EXECUTE FUNCTION TR_D1802_TOUCH();

CREATE OR REPLACE VIEW V_STOCK_SHORT AS
SELECT '庫存不足: ' || K.WL_ID || ' ' || K.CK_ID AS MSG, K.WL_ID, K.CK_ID
FROM SYS_STOCK_TOUCH T
INNER JOIN D1802 K ON K.WL_ID = T.WL_ID AND K.CK_ID = T.CK_ID
WHERE K.CHECK_KC = 0
  AND ({shorts});
"""


def movement():
    slots = ", ".join("K%d" % i for i in SLOTS)
    values = ", ".join("sg * s[%d]" % (i + 1) for i in SLOTS)
    sets = ",\n    ".join("K%d = D1802.K%d + excluded.K%d" % (i, i, i) for i in SLOTS)
    pseudo = ", ".join("'%s'" % p for p in PSEUDO_GOODS)
    out = [f"""-- Stock movement of the document lines (the rules of sqlite/003_stock_movement.sql), made by
-- stockdocs.py from its table of the stock documents.

-- One warehouse's stock row moves by sg * s; a missing row is made, CHECK_KC from the style.
CREATE OR REPLACE FUNCTION stock_row(wl text, ck text, kid text, sg integer, s integer[])
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF wl IS NULL OR wl IN ({pseudo}) THEN
    RETURN;
  END IF;
  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, {slots})
  VALUES (wl, ck, coalesce((SELECT D1800.CHECK_KC FROM D1800 WHERE D1800.K_ID = CAST(kid AS citext)), 0),
    {values})
  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET
    {sets};
END $$;

-- The style's KC and cost: a receipt line with q > 0 adds or takes back its amount and sets
-- DJ = MONEY / KC where KC <> 0 and the ratio is not negative; every other movement keeps DJ
-- and moves MONEY by q * DJ. Both to 4 decimals.
CREATE OR REPLACE FUNCTION stock_style(wl text, kid text, sg integer, q integer, m numeric,
                                       receipt boolean)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF wl IS NULL OR wl IN ({pseudo}) THEN
    RETURN;
  END IF;
  IF receipt AND q > 0 THEN
    UPDATE D1800 SET (MONEY, DJ, KC) = (SELECT L.MN,
        CASE WHEN L.KN <> 0 AND L.MN * L.KN >= 0 THEN round(L.MN / L.KN, 4) ELSE D1800.DJ END,
        L.KN
      FROM (SELECT D1800.KC + sg * q AS KN,
                   round(D1800.MONEY + sg * coalesce(m, 0), 4) AS MN) AS L)
    WHERE D1800.K_ID = CAST(kid AS citext);
  ELSE
    UPDATE D1800 SET KC = KC + sg * q, MONEY = round(MONEY + sg * q * DJ, 4)
    WHERE D1800.K_ID = CAST(kid AS citext);
  END IF;
END $$;
"""]
    for line, head, moves, cost, style, _ in STOCK_DOCS:
        def kid(rec):
            if style:
                return "%s.%s" % (rec, style)
            return "(SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = %s.WL_ID)" % rec

        def apply(rec, back):
            arr = "ARRAY[%s]" % ", ".join("%s.S%d" % (rec, i) for i in SLOTS)
            q = " + ".join("%s.S%d" % (rec, i) for i in SLOTS)
            stmts = []
            for column, sign in moves:
                sg = -sign if back else sign
                stmts.append("PERFORM stock_row(%s.WL_ID, %s.%s, %s, %d, %s);"
                             % (rec, rec, column, kid(rec), sg, arr))
            if cost != "none":
                sg = -moves[0][1] if back else moves[0][1]
                m = "%s.MONEY" % rec if cost == "receipt" else "NULL"
                stmts.append("PERFORM stock_style(%s.WL_ID, %s, %d, %s, %s, %s);"
                             % (rec, kid(rec), sg, q, m, "true" if cost == "receipt" else "false"))
            return "\n    ".join(stmts)
        watched = ["S%d" % i for i in SLOTS] + ["WL_ID"] + [c for c, _ in moves] + ([style] if style else [])
        if cost == "receipt":
            watched.append("MONEY")
        out.append(f"""-- {line}
CREATE OR REPLACE FUNCTION TR_{line}() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    {apply("OLD", True)}
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    {apply("NEW", False)}
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER TR_{line}_I AFTER INSERT ON {line} FOR EACH ROW EXECUTE FUNCTION TR_{line}();
CREATE TRIGGER TR_{line}_D AFTER DELETE ON {line} FOR EACH ROW EXECUTE FUNCTION TR_{line}();
CREATE TRIGGER TR_{line}_U AFTER UPDATE OF {", ".join(watched)} ON {line}
FOR EACH ROW EXECUTE FUNCTION TR_{line}();
""")
    return "\n".join(out)


def cascade():
    heads = [(d[1], d[0]) for d in STOCK_DOCS] + PLAIN_HEADS + [(h, l) for l, _, _, h in SETTLEMENTS]
    out = ["-- Deleting a document head deletes its lines; their own triggers move the stock back or\n"
           "-- correct SUMMONEY (sqlite/004_head_cascade.sql).\n"]
    for head, line in heads:
        out.append(f"""CREATE OR REPLACE FUNCTION TR_{head}_DEL() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM {line} WHERE NOID = OLD.NOID;
  RETURN NULL;
END $$;
CREATE TRIGGER TR_{head}_DEL AFTER DELETE ON {head} FOR EACH ROW EXECUTE FUNCTION TR_{head}_DEL();
""")
    return "\n".join(out)


def settlement():
    out = ["-- SUMMONEY of the settled documents follows the lines that point to them\n"
           "-- (sqlite/005_settlement.sql).\n"]
    for line, link, head, _ in SETTLEMENTS:
        out.append(f"""CREATE OR REPLACE FUNCTION TR_{line}() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('DELETE', 'UPDATE') THEN
    UPDATE {head} SET SUMMONEY = round(SUMMONEY - OLD.MONEY, 2) WHERE NOID = OLD.{link};
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    UPDATE {head} SET SUMMONEY = round(SUMMONEY + NEW.MONEY, 2) WHERE NOID = NEW.{link};
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER TR_{line}_I AFTER INSERT ON {line} FOR EACH ROW EXECUTE FUNCTION TR_{line}();
CREATE TRIGGER TR_{line}_D AFTER DELETE ON {line} FOR EACH ROW EXECUTE FUNCTION TR_{line}();
CREATE TRIGGER TR_{line}_U AFTER UPDATE OF MONEY, {link} ON {line}
FOR EACH ROW EXECUTE FUNCTION TR_{line}();
""")
    return "\n".join(out)


def sqlite_movement(header):
    """The SQLite triggers, in the forms that keep a save fast (see the header)."""
    def style(rec, col):
        return "%s.%s" % (rec, col) if col else "(SELECT W.K_ID FROM D1801 W WHERE W.WL_ID = %s.WL_ID)" % rec

    def real(rec):
        return " AND ".join("%s.WL_ID <> '%s'" % (rec, p) for p in PSEUDO_GOODS)

    def q_sum(rec, indent):
        return ("%s.S0 + %s.S1 + %s.S2 + %s.S3 + %s.S4 +\n" % ((rec,) * 5)
                + indent + "%s.S5 + %s.S6 + %s.S7 + %s.S8 + %s.S9" % ((rec,) * 5))

    def upsert(rec, col, sign, kcol):
        neg = "-" if sign < 0 else ""
        v1 = ", ".join("%s%s.S%d" % (neg, rec, i) for i in range(5))
        v2 = ", ".join("%s%s.S%d" % (neg, rec, i) for i in range(5, 10))
        sets = ",\n".join("    K%d = K%d + excluded.K%d" % (i, i, i) for i in SLOTS)
        return ("  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9)\n"
                "  VALUES (%s.WL_ID, %s.%s,\n"
                "    coalesce((SELECT D1800.CHECK_KC FROM D1800\n"
                "              WHERE D1800.K_ID = %s), 0),\n"
                "    %s,\n    %s)\n"
                "  ON CONFLICT (WL_ID, CK_ID) DO UPDATE SET\n%s;\n"
                % (rec, rec, col, style(rec, kcol), v1, v2, sets))

    def ensure_and_move(rec, col, sign, kcol):
        op = "+" if sign > 0 else "-"
        sets = ",\n".join("    K%d = K%d %s %s.S%d" % (i, i, op, rec, i) for i in SLOTS)
        return ("  INSERT INTO D1802 (WL_ID, CK_ID, CHECK_KC)\n"
                "  SELECT %s.WL_ID, %s.%s,\n"
                "    coalesce((SELECT D1800.CHECK_KC FROM D1800\n"
                "              WHERE D1800.K_ID = %s), 0)\n"
                "  WHERE NOT EXISTS (SELECT 1 FROM D1802 WHERE D1802.WL_ID = %s.WL_ID\n"
                "                    AND D1802.CK_ID = %s.%s)\n"
                "    AND %s;\n"
                "  UPDATE D1802 SET\n%s\n"
                "  WHERE WL_ID = %s.WL_ID AND CK_ID = %s.%s\n"
                "    AND %s;\n"
                % (rec, rec, col, style(rec, kcol), rec, rec, col, real(rec), sets, rec, rec, col,
                   real(rec)))

    def cost(rec, sign, kind, kcol, guarded):
        op = "+" if sign > 0 else "-"
        where = "  WHERE D1800.K_ID = %s" % style(rec, kcol)
        where += ("\n    AND %s;\n" % real(rec)) if guarded else ";\n"
        if kind == "receipt":
            return ("  UPDATE D1800 SET (MONEY, DJ, KC) = (SELECT\n"
                    "    L.MN,\n"
                    "    CASE WHEN L.Q > 0 AND L.KN <> 0 AND L.MN * L.KN >= 0 THEN round(L.MN * 1.0 / L.KN, 4)\n"
                    "    ELSE D1800.DJ END,\n"
                    "    L.KN\n"
                    "  FROM (SELECT P.Q, D1800.KC %s P.Q AS KN,\n"
                    "          round(D1800.MONEY %s CASE WHEN P.Q > 0 THEN P.M ELSE P.Q * D1800.DJ END, 4) AS MN\n"
                    "        FROM (SELECT %s\n"
                    "                AS Q,\n"
                    "                %s.MONEY AS M) AS P LIMIT 1) AS L)\n"
                    % (op, op, q_sum(rec, "          "), rec)) + where
        return ("  UPDATE D1800 SET (KC, MONEY) = (SELECT\n"
                "    KC %s L.Q,\n"
                "    round(MONEY %s L.Q * DJ, 4)\n"
                "  FROM (SELECT %s\n"
                "          AS Q) AS L)\n" % (op, op, q_sum(rec, "          "))) + where

    out = [header]
    for line, _, moves, kind, kcol, title in STOCK_DOCS:
        out.append("-- %s, %s\n" % (line, title))
        for rec, event, back in (("NEW", "INSERT", False), ("OLD", "DELETE", True)):
            body = ""
            for col, sign in moves:
                body += upsert(rec, col, -sign if back else sign, kcol)
            if kind != "none":
                body += cost(rec, -moves[0][1] if back else moves[0][1], kind, kcol, False)
            out.append("CREATE TRIGGER TR_%s_%s AFTER %s ON %s\nWHEN %s\nBEGIN\n%sEND;\n\n"
                       % (line, event[0], event, line, real(rec), body))
        watched = ["S%d" % i for i in SLOTS] + ["WL_ID", moves[0][0]] + ([kcol] if kcol else []) \
            + [c for c, _ in moves[1:]] + (["MONEY"] if kind == "receipt" else [])
        body = ""
        for rec, back in (("OLD", True), ("NEW", False)):
            for col, sign in moves:
                body += ensure_and_move(rec, col, -sign if back else sign, kcol)
            if kind != "none":
                body += cost(rec, -moves[0][1] if back else moves[0][1], kind, kcol, True)
        out.append("CREATE TRIGGER TR_%s_U\nAFTER UPDATE OF %s\nON %s\nBEGIN\n%sEND;\n\n"
                   % (line, ", ".join(watched), line, body))
    return "".join(out)


def main():
    dialect, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    if dialect == "sqlite":
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "stockdocs_sqlite_header.txt"), encoding="utf-8") as f:
            header = f.read()
        with open(os.path.join(outdir, "003_stock_movement.sql"), "w", encoding="utf-8") as f:
            f.write(sqlite_movement(header))
        return
    for name, text in (("002_stock_check", stock_check()), ("003_stock_movement", movement()),
                       ("004_head_cascade", cascade()), ("005_settlement", settlement())):
        with open(os.path.join(outdir, name + ".sql"), "w", encoding="utf-8") as f:
            f.write("-- Made by stockdocs.py: edit its table.\n" + text)


if __name__ == "__main__":
    main()
