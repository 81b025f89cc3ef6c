/*
 * Answers a ledger request with one SELECT built from text. registerLedgers binds a handler to
 * each procedure name; on a call the handler turns the text arguments into parameters for
 * ledgerSql, which checks them, picks the table set of the side and assembles the statement.
 * Inside it, M gathers the movements, S sums them per partner and O adds the stored opening; the
 * result then reads O alone for the summary, or O and M for the detail. An empty statement means
 * refusal, so the engine is reached only after the checks pass.
 */
#include "ledger.h"

#include "dmserver.h"
#include "engine.h"

#include "common/sqlliteral.h"

#include <QDate>

namespace zarvo {

namespace {

// Both sides have the same column names, so these names are all that differs between the two
// statements. types follows JY_KM: 0, 1, then anything else.
struct LedgerTables {
    const char *partner, *document, *ret, *receipt;
    const char *documentName, *returnName;
    const char *types[3];
};

const LedgerTables kReceivables{"D1102", "D8201", "D8202", "D631", "銷售開單", "銷售退貨",
                                {"應收帳款", "預收帳款", "月結收款"}};
const LedgerTables kPayables{"D1103", "D8101", "D8102", "D641", "採購進貨", "採購退貨",
                             {"應付帳款", "預付帳款", "月結付款"}};

QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// Drops a time part: "2024-03-05 14:30" gives 5 March. Empty or malformed text gives an invalid
// date, which ledgerSql refuses.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

DataReply refused(const QString &text)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = text;
    return reply;
}

} // namespace

// `error` is written without a null check, and only on refusal, so the caller must pass a valid
// pointer.
QString ledgerSql(LedgerSide side, int param, const QString &fromText, const QString &toText,
                  const QString &partner, QString *error)
{
    const QDate from = dateOf(fromText);
    const QDate to = dateOf(toText);
    if (param != 0 && param != 1) {
        *error = QStringLiteral("@PARAM 須為 0 或 1");
        return {};
    }
    if (!from.isValid() || !to.isValid()) {
        *error = QStringLiteral("日期格式不正確!");
        return {};
    }
    const LedgerTables &t = side == LedgerSide::Receivables ? kReceivables : kPayables;
    const QString start = zarvo::quoted(from.toString(QStringLiteral("yyyy-MM-dd")));
    // The exclusive upper bound: an end of 2024-01-31 becomes BDATE<'2024-02-01', which still
    // takes a row of 31 January 15:00.
    const QString after = zarvo::quoted(to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    const QString code = partner.trimmed();
    // A blank code adds no condition and so selects all partners. The column goes in unquoted, so
    // pass only names fixed in this code. O needs the filter as well as M, since its LEFT JOIN
    // would otherwise bring back the other partners.
    auto only = [&](const QString &column) {
        return code.isEmpty() ? QString()
                              : QStringLiteral(" AND ") + column + QLatin1Char('=')
                                    + zarvo::quoted(code);
    };
    // Every movement up to the end of the range: A debit, B offset, C credit.
    const QString moves =
        QStringLiteral("SELECT KH_GYS_ID, BDATE, NOID, ") + zarvo::quoted(L(t.documentName))
        + QStringLiteral(" AS MNAME, TOLMONEY AS A, 0 AS B, 0 AS C FROM ") + L(t.document)
        + QStringLiteral(" WHERE JY_ID='2' AND BDATE<") + after + only(QStringLiteral("KH_GYS_ID"))
        + QStringLiteral(" UNION ALL SELECT KH_GYS_ID, BDATE, NOID, ")
        + zarvo::quoted(L(t.returnName))
        + QStringLiteral(" AS MNAME, 0 AS A, TOLMONEY AS B, 0 AS C FROM ") + L(t.ret)
        + QStringLiteral(" WHERE JY_ID='0' AND BDATE<") + after + only(QStringLiteral("KH_GYS_ID"))
        + QStringLiteral(" UNION ALL SELECT KH_GYS_ID, BDATE, NOID, CASE JY_KM WHEN 0 THEN ")
        + zarvo::quoted(L(t.types[0])) + QStringLiteral(" WHEN 1 THEN ")
        + zarvo::quoted(L(t.types[1])) + QStringLiteral(" ELSE ") + zarvo::quoted(L(t.types[2]))
        + QStringLiteral(" END AS MNAME, 0 AS A, 0 AS B, MONEY AS C FROM ") + L(t.receipt)
        + QStringLiteral(" WHERE BDATE<") + after + only(QStringLiteral("KH_GYS_ID"));
    // M has no lower date bound because PA needs the rows before the start. With a debit of 500
    // and a credit of 200 before it, then a debit of 300 and an offset of 50 in the range, PA is
    // 300, RB 250, RC 0 and RN 2.
    const QString p = L(t.partner);
    // Per partner: the opening at the start and the sums of the range.
    const QString sums =
        QStringLiteral("SELECT KH_GYS_ID, SUM(CASE WHEN BDATE<") + start
        + QStringLiteral(" THEN A-B-C ELSE 0 END) AS PA, SUM(CASE WHEN BDATE>=") + start
        + QStringLiteral(" THEN A-B ELSE 0 END) AS RB, SUM(CASE WHEN BDATE>=") + start
        + QStringLiteral(" THEN C ELSE 0 END) AS RC, SUM(CASE WHEN BDATE>=") + start
        + QStringLiteral(" THEN 1 ELSE 0 END) AS RN FROM M GROUP BY KH_GYS_ID");
    // The LEFT JOIN keeps partners without movements, whose sums are then NULL and become 0. A
    // BEGIN_MONEY of 100 with a PA of 300 opens at 400.
    const QString opening =
        QStringLiteral("SELECT ") + p + QStringLiteral(".KH_GYS_ID, ") + p
        + QStringLiteral(".KG_NAME, round(coalesce(") + p
        + QStringLiteral(".BEGIN_MONEY,0)+coalesce(S.PA,0),2) AS A, round(coalesce(S.RB,0),2) AS "
                         "B, round(coalesce(S.RC,0),2) AS C, coalesce(S.RN,0) AS RN FROM ")
        + p + QStringLiteral(" LEFT JOIN S ON S.KH_GYS_ID=") + p
        + QStringLiteral(".KH_GYS_ID WHERE (1=1)") + only(p + QStringLiteral(".KH_GYS_ID"));
    const QString head = QStringLiteral("WITH M AS (") + moves + QStringLiteral("), S AS (") + sums
                         + QStringLiteral("), O AS (") + opening + QStringLiteral(") ");
    // In the detail, K sorts the opening (0) before movements (1) of the same date. X holds the
    // opening amount, so column A can stay NULL on that row. The ROWS frame gives movements with
    // equal date and number their own balances; the default frame would give them one shared
    // total.
    if (param == 0) {
        // An opening of 400 and B of 250 give D 650. A debit of 80 offset by 80 leaves B at 0, so
        // without opening or credits the partner is missing here, yet RN still gives it an opening
        // row in the detail.
        return head
               + QStringLiteral("SELECT KH_GYS_ID, KG_NAME, A, B, C, round(A+B-C,2) AS D FROM O "
                                "WHERE A<>0 OR B<>0 OR C<>0 ORDER BY KH_GYS_ID");
    }
    // The running balance starts from the opening row (X) and moves by A − B − C.
    return head
           + QStringLiteral("SELECT KH_GYS_ID, KG_NAME, BDATE, NOID, MNAME, A, B, C, round(SUM(X+"
                            "coalesce(A,0)-coalesce(B,0)-coalesce(C,0)) OVER (PARTITION BY "
                            "KH_GYS_ID ORDER BY K, BDATE, NOID ROWS UNBOUNDED PRECEDING),2) AS D "
                            "FROM (SELECT O.KH_GYS_ID, O.KG_NAME, ")
           + start
           + QStringLiteral(" AS BDATE, NULL AS NOID, '期初' AS MNAME, NULL AS A, NULL AS B, NULL "
                            "AS C, O.A AS X, 0 AS K FROM O WHERE O.A<>0 OR O.RN>0 UNION ALL "
                            "SELECT M.KH_GYS_ID, O.KG_NAME, M.BDATE, M.NOID, M.MNAME, CASE WHEN "
                            "M.A<>0 THEN M.A END, CASE WHEN M.B<>0 THEN M.B END, CASE WHEN "
                            "M.C<>0 THEN M.C END, 0, 1 FROM M INNER JOIN O ON O.KH_GYS_ID="
                            "M.KH_GYS_ID WHERE M.BDATE>=")
           + start + QStringLiteral(") R ORDER BY KH_GYS_ID, K, BDATE, NOID");
}

void registerLedgers(TDmServer &server)
{
    for (const auto &entry : {qMakePair(QStringLiteral("SYS_YS"), LedgerSide::Receivables),
                              qMakePair(QStringLiteral("SYS_YF"), LedgerSide::Payables)}) {
        // Captured by value, as the handler runs on later calls, when the loop's entry is gone.
        const LedgerSide side = entry.second;
        server.registerProcedure(entry.first, [side](ProcedureCall &call) {
            const QString param = call.value(QStringLiteral("@PARAM")).trimmed();
            QString error;
            // Any other text, including a missing value read as empty, maps to -1, which ledgerSql
            // refuses.
            const QString sql =
                ledgerSql(side, param == QLatin1String("0") ? 0
                                : param == QLatin1String("1") ? 1
                                                              : -1,
                          call.value(QStringLiteral("@BDATE")), call.value(QStringLiteral("@EDATE")),
                          call.value(QStringLiteral("@KH_GYS_ID")), &error);
            if (sql.isEmpty())
                return refused(error);
            DataReply reply;
            // `error` is reused here for the engine's message, which reaches the caller in the
            // same field as a refusal.
            reply.ok = call.engine.query(sql, &reply.data, &error);
            if (!reply.ok)
                reply.answer = error;
            return reply;
        });
    }
}

} // namespace zarvo
