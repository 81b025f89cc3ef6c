#include "platform/server/stockbalance.h"

#include "platform/server/dmserver.h"
#include "platform/server/engine.h"

namespace zarvo {

namespace {

DataReply refused(const QString &text)
{
    DataReply r;
    r.ok = false;
    r.answer = text;
    return r;
}

} // namespace

QString costRecomputeBatch()
{
    // kind: 0 receipt, 2 transfer (valued, not moving), 1 the rest; DIR 0 incoming first. The
    // window is one sort of all lines; cbks_dj and cbks_money are costfunction.h.
    return QStringLiteral(
    "DELETE FROM SYS_CBKS_LINE;\n"
    "DELETE FROM SYS_CBKS_NEG;\n"
    "INSERT INTO SYS_CBKS_LINE (K_ID, SEQ, mytype, TB, LINE, NOID, BDATE, Q, LQ, MONEY, DJ, JC, JM) "
    "SELECT K_ID, row_number() OVER w, mytype, TB, LINE, NOID, BDATE, Q, "
    "CASE WHEN mytype IN (55, 54, 53, 60, 20) THEN -Q ELSE Q END, MONEY, "
    "cbks_dj(KIND, Q, MONEY, BK, BM) OVER w, "
    "BK + sum(CASE WHEN KIND = 2 THEN 0 ELSE Q END) OVER w, "
    "cbks_money(KIND, Q, MONEY, BK, BM) OVER w "
    "FROM (SELECT V.mytype, V.TB, V.LINE, V.NOID, V.BDATE, V.K_ID, V.Q, V.MONEY, "
    "CASE WHEN V.mytype = 11 THEN 0 WHEN V.mytype = 53 OR V.mytype = 12 THEN 2 ELSE 1 END AS KIND, "
    "CASE WHEN V.Q > 0 THEN 0 ELSE 1 END AS DIR, "
    "coalesce(B.BK, 0) AS BK, coalesce(B.BM, 0) AS BM "
    "FROM V_MOVE V LEFT JOIN (SELECT W.K_ID, sum(K.BEGIN_SL) AS BK, sum(K.BEGIN_MONEY) AS BM "
    "FROM D1802 K INNER JOIN D1801 W ON W.WL_ID = K.WL_ID GROUP BY W.K_ID) B ON B.K_ID = V.K_ID) X "
    "WINDOW w AS (PARTITION BY K_ID ORDER BY BDATE, DIR, NOID, mytype, LINE "
    "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW);\n"
    "UPDATE D8102A SET DJ = W.DJ, MONEY = round(W.LQ * W.DJ, 2) FROM SYS_CBKS_LINE W "
    "WHERE W.TB = 'D8102A' AND W.LINE = D8102A.rowid;\n"
    "UPDATE D8201A SET DJ = W.DJ, MONEY = round(W.LQ * W.DJ, 2) FROM SYS_CBKS_LINE W "
    "WHERE W.TB = 'D8201A' AND W.LINE = D8201A.rowid;\n"
    "UPDATE D8202A SET DJ = W.DJ, MONEY = round(W.LQ * W.DJ, 2) FROM SYS_CBKS_LINE W "
    "WHERE W.TB = 'D8202A' AND W.LINE = D8202A.rowid;\n"
    "UPDATE D8301A SET DJ = W.DJ, MONEY = round(W.LQ * W.DJ, 2) FROM SYS_CBKS_LINE W "
    "WHERE W.TB = 'D8301A' AND W.LINE = D8301A.rowid;\n"
    "UPDATE D712A SET DJ = W.DJ, MONEY = round(W.LQ * W.DJ, 2) FROM SYS_CBKS_LINE W "
    "WHERE W.TB = 'D712A' AND W.LINE = D712A.rowid;\n"
    "UPDATE D8303A SET DJ = W.DJ, MONEY = round(W.LQ * W.DJ, 2) FROM SYS_CBKS_LINE W "
    "WHERE W.TB = 'D8303A' AND W.LINE = D8303A.rowid AND W.mytype = 53;\n"
    "UPDATE D1800 SET (DJ, MONEY) = (SELECT W.DJ, W.JM FROM SYS_CBKS_LINE W "
    "WHERE W.K_ID = D1800.K_ID ORDER BY W.SEQ DESC LIMIT 1) "
    "WHERE EXISTS (SELECT 1 FROM SYS_CBKS_LINE W WHERE W.K_ID = D1800.K_ID);\n"
    "INSERT INTO SYS_CBKS_NEG (K_ID, WL_NAME, noid, BDATE, mytype, C, in1, in_mon, ou1, ou_mon, "
    "jc, jc_mon, SEQ) "
    "SELECT W.K_ID, S.WL_NAME, W.NOID, W.BDATE, W.mytype, "
    "CASE W.mytype WHEN 11 THEN '採購進貨' WHEN 55 THEN '採購退貨' WHEN 54 THEN '銷售開單' "
    "WHEN 14 THEN '銷售退貨' WHEN 13 THEN '盤點盈虧' WHEN 60 THEN 'POS銷售' WHEN 20 THEN 'POS退貨' "
    "ELSE '' END, "
    "CASE WHEN W.Q > 0 THEN W.Q ELSE 0 END, "
    "CASE WHEN W.Q > 0 THEN CASE WHEN W.mytype = 11 THEN W.MONEY ELSE round(W.Q * W.DJ, 2) END ELSE 0 END, "
    "CASE WHEN W.Q < 0 THEN -W.Q ELSE 0 END, "
    "CASE WHEN W.Q < 0 THEN round(-W.Q * W.DJ, 2) ELSE 0 END, "
    "W.JC, W.JM, W.SEQ "
    "FROM SYS_CBKS_LINE W LEFT JOIN D1800 S ON S.K_ID = W.K_ID "
    "WHERE W.mytype <> 53 AND W.mytype <> 12 "
    "AND W.K_ID IN (SELECT N.K_ID FROM SYS_CBKS_LINE N WHERE N.JC < 0);\n"
    "DELETE FROM SYS_CBKS_LINE");
}

QString costNegativeRowsSql()
{
    return QStringLiteral("SELECT K_ID, WL_NAME, noid, BDATE, mytype, C, in1, in_mon, ou1, ou_mon, "
                          "jc, jc_mon FROM SYS_CBKS_NEG ORDER BY K_ID, SEQ");
}

void registerSysCbks(TDmServer &server)
{
    server.registerProcedure(QStringLiteral("SYS_CBKS"), [](ProcedureCall &call) {
        const QString answer = call.engine.runBatch(costRecomputeBatch());
        if (answer != QLatin1String("Y"))
            return refused(answer);
        DataReply reply;
        QString error;
        reply.ok = call.engine.query(costNegativeRowsSql(), &reply.data, &error);
        reply.answer = reply.ok ? QStringLiteral("Y") : error;
        return reply;
    });
}

} // namespace zarvo
