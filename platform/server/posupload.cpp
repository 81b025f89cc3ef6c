/*
 * Writes a till's record by running the client's batch, but looks first whether the record is
 * already there, so that a resend after a lost answer gets "Y" without a second write. Bills are
 * compared by content, because the number alone does not show that it is the same bill; shifts and
 * log-ins count as known when their key columns match. COLLISION goes out with ok true, so a
 * caller has to read the answer text as well as the flag.
 */
#include "posupload.h"

#include "dmserver.h"
#include "engine.h"

#include "common/sqlliteral.h"
#include <cmath>

namespace zarvo {

namespace {

DataReply answer(const QString &text, bool ok = true)
{
    DataReply r;
    r.ok = ok;
    r.answer = text;
    return r;
}

// *found is written only when the query ran; after a false return only *error has a meaning.
bool exists(Engine &engine, const QString &sql, bool *found, QString *error)
{
    ResultSet rs;
    if (!engine.query(sql, &rs, error))
        return false;
    *found = rs.rowCount() > 0;
    return true;
}

// Amounts of four decimals at most (numeric(18,4)): equal when within half the last place.
bool sameAmount(const QVariant &stored, const QString &sent)
{
    // A stored 12.34 equals a sent "12.3400"; 12.3400 and 12.3401 are 0.0001 apart and differ. A
    // text that is no number converts to 0.
    return std::fabs(stored.toDouble() - sent.toDouble()) < 0.00005;
}

// The stored bill against the fingerprint: 1 same, 0 other content, -1 absent, -2 error.
int compareBill(ProcedureCall &call, QString *error)
{
    ResultSet rs;
    const QString sql =
        QStringLiteral("SELECT H.ZD_ID, H.BDATE, H.S1, (SELECT COUNT(*) FROM D712A A WHERE A.NOID = "
                       "H.NOID), (SELECT coalesce(SUM(A.SMONEY), 0) FROM D712A A WHERE A.NOID = "
                       "H.NOID) FROM D712 H WHERE H.NOID = %1")
            .arg(quoted(call.value(QStringLiteral("@noid"))));
    if (!call.engine.query(sql, &rs, error))
        return -2;
    if (rs.rowCount() == 0)
        return -1;
    const auto &row = rs.rows.at(0);
    // The terminal is compared without regard to case, the date as exact text: the same day
    // written in another format counts as other content.
    const bool same = row.at(0).toString().compare(call.value(QStringLiteral("@zd")), Qt::CaseInsensitive) == 0
                      && row.at(1).toString() == call.value(QStringLiteral("@bdate"))
                      && sameAmount(row.at(2), call.value(QStringLiteral("@s1")))
                      && row.at(3).toLongLong() == call.value(QStringLiteral("@lines")).toLongLong()
                      && sameAmount(row.at(4), call.value(QStringLiteral("@amount")));
    return same ? 1 : 0;
}

DataReply uploadBill(ProcedureCall &call)
{
    QString error;
    int state = compareBill(call, &error);
    if (state == -1) {
        const QString result = call.engine.runBatch(call.value(QStringLiteral("@batch")));
        if (result == QLatin1String("Y"))
            return answer(result);
        // Written by another connection meanwhile: judged like a bill found.
        state = compareBill(call, &error);
        // Still absent, or the second look failed: the batch's own error text goes back, since it
        // tells why nothing was written.
        if (state < 0)
            return answer(result, false);
    }
    if (state == -2)
        return answer(error, false);
    return answer(state == 1 ? QStringLiteral("Y") : QStringLiteral("COLLISION"));
}

DataReply uploadOnce(ProcedureCall &call, const QString &existsSql)
{
    QString error;
    bool found = false;
    if (!exists(call.engine, existsSql, &found, &error))
        return answer(error, false);
    if (found)
        return answer(QStringLiteral("Y"));
    // Unlike a bill, a record whose batch fails is not looked up again: the batch's text goes back
    // with ok false.
    const QString result = call.engine.runBatch(call.value(QStringLiteral("@batch")));
    return answer(result, result == QLatin1String("Y"));
}

} // namespace

void registerPosUpload(TDmServer &server)
{
    server.registerProcedure(QStringLiteral("POS_UPLOAD_BILL"), uploadBill);
    server.registerProcedure(QStringLiteral("POS_UPLOAD_SHIFT"), [](ProcedureCall &call) {
        // All three values go into one arg() call, which fills the places in a single pass: a "%2"
        // inside the terminal's text stays as it is. Chained arg() calls would replace it.
        return uploadOnce(call, QStringLiteral("SELECT 1 FROM D703 WHERE ZD_ID = %1 AND BDATE = %2 "
                                               "AND EDATE = %3")
                                    .arg(quoted(call.value(QStringLiteral("@zd"))),
                                         quoted(call.value(QStringLiteral("@bdate"))),
                                         quoted(call.value(QStringLiteral("@edate")))));
    });
    server.registerProcedure(QStringLiteral("POS_UPLOAD_LOGIN"), [](ProcedureCall &call) {
        return uploadOnce(call, QStringLiteral("SELECT 1 FROM SYS_LOG_LOGIN WHERE USER_ID = %1 AND "
                                               "BEGINDATE = %2 AND COMPUTER = %3")
                                    .arg(quoted(call.value(QStringLiteral("@user"))),
                                         quoted(call.value(QStringLiteral("@begin"))),
                                         quoted(call.value(QStringLiteral("@computer")))));
    });
}

} // namespace zarvo
