/*
 * Brings the till's local store and the server in step: what was recorded offline goes up first,
 * then fresh master data comes down. Local rows are turned into SQL text, wrapped in a server
 * procedure call and marked or removed only after the answer "Y". The download reads all its
 * tables into memory, then replaces the local copy in one transaction that stays open across
 * several calls. Both halves report through one SyncResult, and a failed upload stops the pass
 * before the download.
 */
#include "sync.h"

#include "poslog.h"
#include "possettings.h"
#include "settlement.h"
#include "sysglobal.h"

#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/decimal.h"
#include "platform/kemo/globals.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace zarvo::pos {

namespace {

// The NULL test has to come before toString(), which turns a null into an empty string; the row
// would then hold '' where the local one held NULL.
QString lit(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : quoted(v.toString());
}

// Numbers go through Decimal instead of being passed on as stored, so the text in the statement
// has Decimal's form, whatever type the local column returned.
QString num(const QVariant &v) { return quoted(Decimal::fromVariant(v).toString()); }

// A dataset row as a column -> value map (case-insensitive names).
QHash<QString, QVariant> rowOf(const Dataset &ds, int r)
{
    // Upper-case keys let the callers look up by fixed names whatever case the store reports. Two
    // columns that differ only in case would share one entry, the later one winning.
    QHash<QString, QVariant> m;
    for (int c = 0; c < ds.fieldCount(); ++c)
        m.insert(ds.field(c).name.toUpper(), ds.value(r, c));
    return m;
}

// Each pair is the local table and the server query that fills it; %1 becomes the quoted warehouse
// and %2 the quoted terminal. download() matches results to tables by position in this list. A
// table added here also needs its DELETE in download(), or each pass would insert on top of the
// old rows.
const char *kDownload[][2] = {
    {"VD1005", "SELECT * FROM VD1005"},
    {"D1800",
     "SELECT D1800.K_ID, D1800.CLASS_ID, D1800.WL_NAME, D1800.M_ID, D1800.vipf, D1009.PP_NAME AS PP, "
     "D1800.PYM, D1800.PFJ, VD704.I, VD704.cla, VD704.clazk, VD704.F1, VD704.F2, VD704.F3, VD704.TJ, "
     "VD704.DJ_VIP, VD704.G_VIP, VD704.G_ZK, VD704.G, VD704.flag1, VD704.flag2, VD704.flag3, VD704.FA "
     "FROM D1800 INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID INNER JOIN (SELECT D1801.K_ID FROM "
     "D1801 INNER JOIN D1802 ON D1801.WL_ID = D1802.WL_ID WHERE D1802.CK_ID = %1 GROUP BY D1801.K_ID) "
     "A ON D1800.K_ID = A.K_ID AND D1800.WL_YS = 1 LEFT OUTER JOIN VD704 ON D1800.K_ID = VD704.K_ID "
     "AND VD704.CK_ID = %1"},
    {"D1809",
     "SELECT D1809.* FROM D1800 INNER JOIN D1009 ON D1800.PP_ID = D1009.PP_ID AND D1800.WL_YS = 1 "
     "INNER JOIN (SELECT D1801.K_ID FROM D1801 INNER JOIN D1802 ON D1801.WL_ID = D1802.WL_ID WHERE "
     "D1802.CK_ID = %1 GROUP BY D1801.K_ID) A ON D1800.K_ID = A.K_ID INNER JOIN D1809 ON D1800.K_ID = "
     "D1809.K_ID"},
    {"D1006", "SELECT * FROM D1006"},
    {"D701", "SELECT * FROM D701 WHERE T = 0 AND ZD_ID = %2"},
    {"D702", "SELECT * FROM D702"},
    {"D711", "SELECT * FROM D711"},
    {"D1007", "SELECT * FROM D1007 WHERE CK_ID = %1"},
    {"D1101", "SELECT * FROM D1101"},
    {"SYS_USER", "SELECT * FROM SYS_USER WHERE T = 1 AND POS = 1"},
    {"D1801", "SELECT D1801.* FROM D1801 INNER JOIN D1802 ON D1801.WL_ID = D1802.WL_ID WHERE D1802.CK_ID = %1"},
    {"D1802", "SELECT WL_ID, K0, K1, K2, K3, K4, K5, K6, K7, K8, K9 FROM D1802 WHERE CK_ID = %1"},
    {"SYS_CO", "SELECT PARAM FROM SYS_CO"},
};

} // namespace

TSyncPass::TSyncPass(TFrm_Sys_Global &global, const QString &programFolder)
    : m_global(global), m_folder(programFolder)
{
}

// Folds the reply into one string the callers can compare. A reply that is ok but has no text
// counts as "Y"; one that is not ok and has no text stays empty, so callers treat it like a
// transport failure and leave the local row unmarked.
QString TSyncPass::callProcedure(const QString &sql)
{
    DataRequest request;
    request.call = QStringLiteral("opensql");
    request.key = QStringLiteral("731");
    request.sql = sql;
    bool transportFailed = false;
    const DataReply reply = callServer(request, timeoutSeconds * 1000, &transportFailed);
    if (transportFailed)
        return {};
    return reply.answer.isEmpty() && reply.ok ? QStringLiteral("Y") : reply.answer;
}

// Builds one script for the whole bill: period check, goods rows it depends on, head, lines, cost
// and member points. An empty result means the head was not found or a read failed; a head without
// lines still gives a script. Nothing is written locally, so it can be built again after a
// renumbering.
QString TSyncPass::billBatch(const QString &noid, QString *fingerprint)
{
    Dataset head, lines;
    if (!m_global.openLocal(head, QStringLiteral("SELECT * FROM D712 WHERE NOID = ?1"), {noid}, nullptr)
        || head.rowCount() == 0
        || !m_global.openLocal(lines, QStringLiteral("SELECT * FROM D712A WHERE NOID = ?1"), {noid}, nullptr))
        return {};
    // The check comes first in the script, so it is reached before any insert. Only the first 10
    // characters of BDATE are compared: a bill of 2024-03-31 18:20 counts as 2024-03-31 and is
    // refused when the period ends on that very day.
    const auto h = rowOf(head, 0);
    // An offline bill of a closed period is refused (and set aside).
    QString sql = QStringLiteral("SELECT raiserror('開單日期不在進銷存期間內!') WHERE EXISTS (SELECT 1 "
                                 "FROM SYS_CO WHERE substr(%1, 1, 10) <= CK_END_DATE);\n")
                      .arg(lit(h.value(QStringLiteral("BDATE"))));
    // A bill can carry the redemption or rebate goods on several lines; the set lets the SQL for
    // each code go in once, with the warehouse of the first line that has it. It precedes the line
    // inserts that use the code.
    QSet<QString> pseudo;
    Decimal amount;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const auto l = rowOf(lines, r);
        const QString wl = l.value(QStringLiteral("WL_ID")).toString();
        if ((wl == kRedemptionGoods || wl == kRebateGoods) && !pseudo.contains(wl)) {
            pseudo.insert(wl);
            sql += pseudoGoodsSql(wl, l.value(QStringLiteral("CK_ID")).toString());
        }
        amount += Decimal::fromVariant(l.value(QStringLiteral("SMONEY")));
    }
    sql += QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, YW_ID, BDATE, "
                          "USER_ID, NOTE, S1, S2, S3, S4, S5, S6, S7, VIPF, T, F, TJ) VALUES (");
    // The order must follow the column list above exactly, because the values are joined by
    // position. S1 to S7 and VIPF are appended below, and the closing 1, 1, 1 fills T, F and TJ,
    // so the server's copy does not take over the local T = 0.
    QStringList v{lit(h.value(QStringLiteral("NOID"))), lit(h.value(QStringLiteral("CK_ID"))),
                  lit(h.value(QStringLiteral("ZD_ID"))), lit(h.value(QStringLiteral("CLASSID"))),
                  lit(h.value(QStringLiteral("VIPID"))), num(h.value(QStringLiteral("VIPZK"))),
                  lit(h.value(QStringLiteral("YW_ID"))), lit(h.value(QStringLiteral("BDATE"))),
                  lit(h.value(QStringLiteral("USER_ID"))), lit(h.value(QStringLiteral("NOTE")))};
    for (int i = 1; i <= 7; ++i)
        v << num(h.value(QStringLiteral("S%1").arg(i)));
    v << num(h.value(QStringLiteral("VIPF")));
    sql += v.join(QStringLiteral(", ")) + QStringLiteral(", 1, 1, 1);\n");
    for (int r = 0; r < lines.rowCount(); ++r) {
        const auto l = rowOf(lines, r);
        // XH is sent as 1 for each line, so the line's place in the bill is not carried by this
        // column. As with the head, the values must stay in the order of the column list, S0 to S9
        // before the prices.
        QStringList lv{lit(l.value(QStringLiteral("NOID"))), QStringLiteral("1"),
                       lit(l.value(QStringLiteral("WL_ID"))), lit(l.value(QStringLiteral("CK_ID")))};
        for (int s = 0; s < 10; ++s)
            lv << num(l.value(QStringLiteral("S%1").arg(s)));
        for (const char *c : {"SJ", "SMONEY", "ZK", "ODJ", "OMONEY"})
            lv << num(l.value(QString::fromLatin1(c)));
        lv << lit(l.value(QStringLiteral("NOTE")));
        for (const char *c : {"G", "FLAG1", "FLAG2", "FLAG3", "VIPF"})
            lv << num(l.value(QString::fromLatin1(c)));
        sql += QStringLiteral("INSERT INTO D712A (NOID, XH, WL_ID, CK_ID, S0, S1, S2, S3, S4, S5, S6, "
                              "S7, S8, S9, SJ, SMONEY, ZK, ODJ, OMONEY, NOTE, G, FLAG1, FLAG2, FLAG3, "
                              "VIPF) VALUES (")
               + lv.join(QStringLiteral(", ")) + QStringLiteral(");\n");
    }
    // The bill's own rows are already in the script at this point, so the cost statements for this
    // number run after the inserts.
    sql += costSql(noid);
    // The points are added as a difference to the server's balance, not set as a total, so sales
    // from other tills are kept. Being in the bill's batch, the addition goes up with the bill and
    // not as a call of its own.
    const QString member = h.value(QStringLiteral("VIPID")).toString();
    if (!member.isEmpty())
        sql += QStringLiteral("UPDATE D702 SET VIPF = VIPF + %1 WHERE VIPID = %2;\n")
                   .arg(num(h.value(QStringLiteral("VIPF"))), quoted(member));
    // The fingerprint lets the server compare a bill it already has under this number with the one
    // being sent. Two lines of 10 and 15 give a line count of 2 and an amount of 25, summed from
    // SMONEY and not taken from the head. The text is ready to stand between @noid and @batch in
    // the call.
    if (fingerprint)
        *fingerprint = QStringLiteral("@zd=%1,@bdate=%2,@s1=%3,@lines=%4,@amount=%5")
                           .arg(lit(h.value(QStringLiteral("ZD_ID"))), lit(h.value(QStringLiteral("BDATE"))),
                                num(h.value(QStringLiteral("S1"))), quoted(QString::number(lines.rowCount())),
                                quoted(amount.toString()));
    return sql;
}

// Gives a local bill a new number after the server reported the old one as taken. The caller must
// use *newNoid only when the result is true, since it is filled before the local update is tried.
bool TSyncPass::renumber(const QString &noid, QString *newNoid)
{
    // The terminal is the first three characters of the old number, so the bill keeps its till's
    // prefix. Counting starts at 10000001 and is raised from both the local bills and the server
    // before the number is formed; with one source left out, the new number could collide again.
    BillNumbering numbers(m_global, m_folder);
    numbers.terminal = noid.left(3);
    numbers.next = 10000001;
    numbers.raiseFromLocal();
    numbers.raiseFromServer();
    *newNoid = numbers.billNo();
    QString e;
    const QString sql =
        QStringLiteral("UPDATE D712 SET NOID = %1, NOTE = coalesce(NOTE, '') || %2 WHERE NOID = %3;"
                       "UPDATE D712A SET NOID = %1 WHERE NOID = %3;")
            .arg(quoted(*newNoid), quoted(QStringLiteral("原單號:") + noid), quoted(noid));
    // Head and lines change in one atomic run, as lines left under the old number would no longer
    // belong to a head and the purge in upload() would delete them. The old number is kept in
    // NOTE, so the printed receipt can still be traced.
    if (!m_global.store().runAtomic(sql, &e))
        return false;
    appendPosLog(m_folder, QStringLiteral("離線單號 %1 在服務器上已有其他單據,改為 %2\r\n").arg(noid, *newNoid));
    return true;
}

// Sends hand-overs, then log-ins, then bills, one call a record, so a break loses no more than the
// record in hand and the next pass goes on from there. The first two stop at any answer but "Y"; a
// refused bill does not stop the rest.
bool TSyncPass::upload(SyncResult &r)
{
    QString e;
    LocalStore &store = m_global.store();
    QStringList parts;
    auto fail = [&](const QString &why) {
        r.code = SyncResult::UploadFailed;
        r.error = why;
        return false;
    };

    // Hand-overs, known by terminal, start and end.
    Dataset shifts;
    // RID is the row's key in the local store only; it marks exactly this row after the answer and
    // is not sent.
    if (!m_global.openLocal(shifts, QStringLiteral("SELECT rowid AS RID, * FROM D703 WHERE T = 0"), &e))
        return fail(e);
    for (int i = 0; i < shifts.rowCount(); ++i) {
        const auto s = rowOf(shifts, i);
        QStringList v;
        for (const char *c : {"ZD_ID", "CLASSID", "USER_ID", "BDATE", "EDATE"})
            v << lit(s.value(QString::fromLatin1(c)));
        for (const char *c : {"BMONEY", "EMONEY", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "SL", "NUM"})
            v << num(s.value(QString::fromLatin1(c)));
        v << lit(s.value(QStringLiteral("BNOID"))) << lit(s.value(QStringLiteral("ENOID")));
        const QString batch = QStringLiteral("INSERT INTO D703 (ZD_ID, CLASSID, USER_ID, BDATE, EDATE, BMONEY, "
                                             "EMONEY, S1, S2, S3, S4, S5, S6, S7, SL, NUM, BNOID, ENOID, T) "
                                             "VALUES (")
                              + v.join(QStringLiteral(", ")) + QStringLiteral(", 1);");
        const QString answer = callProcedure(
            QStringLiteral("EXEC POS_UPLOAD_SHIFT @zd=%1,@bdate=%2,@edate=%3,@batch=%4")
                .arg(lit(s.value(QStringLiteral("ZD_ID"))), lit(s.value(QStringLiteral("BDATE"))),
                     lit(s.value(QStringLiteral("EDATE"))), quoted(batch)));
        if (answer != QLatin1String("Y"))
            return fail(answer.isEmpty() ? QStringLiteral("網絡錯誤") : answer + QStringLiteral("\r\n離線上傳當班錯誤!"));
        // Marked only after the server's "Y". Should this update fail, the row keeps T = 0 and is
        // sent again at the next pass with the same terminal, start and end.
        if (!store.run(QStringLiteral("UPDATE D703 SET T = 1 WHERE rowid = ?1"), {s.value(QStringLiteral("RID"))}, nullptr, &e))
            return fail(e);
    }
    if (shifts.rowCount() > 0)
        parts << QStringLiteral("上傳交班記錄:%1").arg(shifts.rowCount());

    // Log-in records, known by user, start and computer; removed here after their "Y".
    Dataset logins;
    if (!m_global.openLocal(logins, QStringLiteral("SELECT rowid AS RID, * FROM SYS_LOG_LOGIN"), &e))
        return fail(e);
    int sent = 0;
    for (int i = 0; i < logins.rowCount(); ++i) {
        const auto l = rowOf(logins, i);
        const QVariant rid = l.value(QStringLiteral("RID"));
        // The start time is part of what identifies a log-in on the server, so a record without
        // one is dropped locally and not counted as sent.
        if (l.value(QStringLiteral("BEGINDATE")).toString().isEmpty()) {
            store.run(QStringLiteral("DELETE FROM SYS_LOG_LOGIN WHERE rowid = ?1"), {rid}, nullptr, &e);
            continue;
        }
        const QString end = l.value(QStringLiteral("ENDDATE")).toString();
        // The prefix takes 4 of the 20 characters, which leaves 16 for the computer's name. The
        // same shortened text goes into the row and into @computer; if they differed, a repeated
        // call would not find the row it wrote before.
        const QString computer =
            (QStringLiteral("<離線>") + l.value(QStringLiteral("COMPUTER")).toString()).left(20);
        // An end time that is an empty string is sent as NULL, which lit() alone would not do: it
        // turns only a null value into NULL.
        const QString batch = QStringLiteral("INSERT INTO SYS_LOG_LOGIN (USER_ID, BEGINDATE, ENDDATE, COMPUTER) "
                                             "VALUES (%1, %2, %3, %4);")
                                  .arg(lit(l.value(QStringLiteral("USER_ID"))), lit(l.value(QStringLiteral("BEGINDATE"))),
                                       end.isEmpty() ? QStringLiteral("NULL") : quoted(end), quoted(computer));
        const QString answer = callProcedure(
            QStringLiteral("EXEC POS_UPLOAD_LOGIN @user=%1,@begin=%2,@computer=%3,@batch=%4")
                .arg(lit(l.value(QStringLiteral("USER_ID"))), lit(l.value(QStringLiteral("BEGINDATE"))),
                     quoted(computer), quoted(batch)));
        if (answer != QLatin1String("Y"))
            return fail(answer.isEmpty() ? QStringLiteral("網絡錯誤") : answer);
        store.run(QStringLiteral("DELETE FROM SYS_LOG_LOGIN WHERE rowid = ?1"), {rid}, nullptr, &e);
        ++sent;
    }
    if (sent > 0)
        parts << QStringLiteral("登錄記錄:%1").arg(sent);

    // Bills: each once; a refused one is set aside and the pass goes on.
    Dataset bills;
    if (!m_global.openLocal(bills, QStringLiteral("SELECT NOID FROM D712 WHERE T = 0 ORDER BY NOID"), &e))
        return fail(e);
    int uploaded = 0;
    for (int i = 0; i < bills.rowCount(); ++i) {
        QString noid = bills.value(i, 0).toString();
        // Three tries allow for new numbers that are taken as well. If A, B and C all collide, the
        // bill ends as D, still with T = 0, and goes up under D at the next pass.
        for (int round = 0; round < 3; ++round) {
            QString fingerprint;
            // Built anew in each round, because the number stands in the head, the lines and the
            // cost statements, and a renumbered bill needs all of them changed.
            const QString batch = billBatch(noid, &fingerprint);
            if (batch.isEmpty())
                return fail(QStringLiteral("離線單號:") + noid);
            // The multi-argument arg() fills the markers in one go. Chained calls would search the
            // inserted text again, and a note containing "%3" would be taken for a marker.
            const QString answer = callProcedure(
                QStringLiteral("EXEC POS_UPLOAD_BILL @noid=%1,%2,@batch=%3").arg(quoted(noid), fingerprint, quoted(batch)));
            // No answer leaves open whether the server wrote the bill. It therefore keeps T = 0
            // and the pass ends; the next one sends it again with the same number and fingerprint.
            if (answer.isEmpty())
                return fail(QStringLiteral("網絡錯誤\r\n離線單號:") + noid);
            if (answer == QLatin1String("Y")) {
                // Also clears the reason left by an earlier refusal, so SYNC_NOTE is filled only
                // for bills that are still set aside.
                if (!store.run(QStringLiteral("UPDATE D712 SET T = 1, SYNC_NOTE = NULL WHERE NOID = ?1"), {noid}, nullptr, &e))
                    return fail(e);
                ++uploaded;
                break;
            }
            if (answer == QLatin1String("COLLISION")) {
                QString renumbered;
                if (!renumber(noid, &renumbered))
                    return fail(QStringLiteral("離線單號:") + noid);
                r.renumbered << noid + QStringLiteral(" -> ") + renumbered;
                noid = renumbered;
                continue;
            }
            // T stays 0, so the bill is picked up again at the next pass, for example after the
            // period or the goods were corrected on the server. The result code stays Ok; the
            // caller learns of it from setAside.
            store.run(QStringLiteral("UPDATE D712 SET SYNC_NOTE = ?1 WHERE NOID = ?2"), {answer, noid}, nullptr, &e);
            r.setAside << noid + QStringLiteral(": ") + answer;
            break;
        }
        if (progress)
            progress(QStringLiteral(" 上傳單號:%1/%2   %3").arg(i + 1).arg(bills.rowCount()).arg(noid));
    }
    if (uploaded > 0)
        parts << QStringLiteral("銷售單據:%1").arg(uploaded);
    // Reached only when all three stages ran through; after a failure the summary stays empty,
    // even if some records were already sent.
    r.summary = parts.join(QLatin1Char(' '));

    // Purges: uploaded records past their days, lines without a head.
    store.runAtomic(QStringLiteral("DELETE FROM D703 WHERE T = 1 AND date(BDATE, '+%1 day') < datetime('now', 'localtime');"
                                   "DELETE FROM D712 WHERE T = 1 AND date(BDATE, '+%2 day') < datetime('now', 'localtime');"
                                   "DELETE FROM D712A WHERE NOID NOT IN (SELECT NOID FROM D712);")
                        .arg(keepDaysShifts)
                        .arg(keepDaysBills),
                    &e);
    // The purge has no influence on the result. With 30 days a bill of 2024-05-01 yields
    // '2024-05-31', which as text sorts before '2024-05-31 09:00:00', so it goes on that day. Only
    // rows with T = 1 are purged by age, and the lines go last because they are found by their
    // head being gone.
    return true;
}

// Replaces the local master data as a whole or not at all. After the DELETE batch the transaction
// stays open over all inserts, so each way out has to leave it committed or rolled back.
bool TSyncPass::download(SyncResult &r)
{
    auto fail = [&](const QString &why) {
        r.code = SyncResult::DownloadFailed;
        r.error = why;
        // DBDATETIME holds either the server time of the last good download or this failure text
        // with the till's own clock, so a reader must not expect a date in it.
        IniFile ini(settingsPath(m_folder));
        ini.writeString(QStringLiteral("POS"), QStringLiteral("DBDATETIME"),
                        QStringLiteral("與服務器同步失敗,離線功能暫停:")
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return false;
    };
    // Every read before the first local write: a failed read leaves the copy as it was.
    QVector<Dataset *> reads;
    std::vector<std::unique_ptr<Dataset>> keep;
    for (const auto &d : kDownload) {
        keep.push_back(std::make_unique<Dataset>());
        QString sql = QString::fromUtf8(d[1]);
        sql.replace(QStringLiteral("%1"), quoted(warehouse)).replace(QStringLiteral("%2"), quoted(terminal));
        DataRequest request;
        request.call = QStringLiteral("opensql");
        request.key = QStringLiteral("719");
        request.sql = sql;
        bool transportFailed = false;
        DataReply reply = callServer(request, timeoutSeconds * 1000, &transportFailed);
        if (!reply.ok)
            return fail(QString::fromUtf8(d[0]) + QStringLiteral(": ") + reply.answer);
        keep.back()->load(std::move(reply.data));
    }
    Dataset now;
    // The server's clock is read along with the data, before anything local changes, so that a
    // failure here also leaves the old copy untouched. It is stored only after the commit.
    if (!POSOpenSql(now, QStringLiteral("719"), QStringLiteral("SELECT getdate() AS D"), 0, 0, QString(),
                    QString(), true, timeoutSeconds)
        || now.rowCount() == 0)
        return fail(QStringLiteral("getdate"));

    // The list has to cover the tables of kDownload. ExecLocalBatchSql with false begins the
    // transaction and leaves it open; on an error it has already rolled back, which is why no
    // rollback follows here.
    QString batch = QStringLiteral("DELETE FROM VD1005;DELETE FROM D1007;DELETE FROM D1101;DELETE FROM D701;"
                                   "DELETE FROM D702;DELETE FROM D711;DELETE FROM D1800;DELETE FROM D1809;"
                                   "DELETE FROM D1801;DELETE FROM D1802;DELETE FROM D1006;DELETE FROM SYS_USER;"
                                   "DELETE FROM SYS_CO;");
    // The old rows go and the transaction opens; then one prepared insert a table, values bound.
    if (m_global.ExecLocalBatchSql(batch, false) != QLatin1String("Y"))
        return fail(QStringLiteral("DELETE"));
    LocalStore &store = m_global.store();
    for (size_t t = 0; t < keep.size(); ++t) {
        const QString table = QString::fromUtf8(kDownload[t][0]);
        const Dataset &ds = *keep[t];
        Dataset info;
        QString e;
        // The columns of table_info used below are 1 for the name, 3 for NOT NULL and 4 for the
        // default. A failure rolls back, which also brings back the rows deleted above.
        if (!m_global.openLocal(info, QStringLiteral("PRAGMA table_info(%1)").arg(table), &e)) {
            store.rollback();
            return fail(e);
        }
        QSet<QString> local;
        QHash<QString, QVariant> defaults;   // NOT NULL columns: a NULL from the server takes these
        for (int i = 0; i < info.rowCount(); ++i) {
            const QString name = info.value(i, 1).toString().toUpper();
            local.insert(name);
            if (info.value(i, 3).toInt() != 0) {
                QString d = info.value(i, 4).isNull() ? QString() : info.value(i, 4).toString();
                // The default comes as SQL text, so a string still has its quotes: 'it''s' must
                // become it's before it can be bound. A numeric default such as 0 has none and is
                // used as it is.
                if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
                    d = d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
                defaults.insert(name, d);
            }
        }
        QStringList cols, marks;
        QVector<int> from;
        QVector<QVariant> fallback;
        QVector<bool> zero;   // stored value needs the server: never copied
        // Only columns known on both sides are copied: a column new on the server is skipped
        // instead of breaking the insert, and one that exists only locally gets its default. cols,
        // from, fallback and zero grow together, so index k means the same column in each of them.
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const QString name = ds.field(c).name.toUpper();
            if (!local.contains(name))
                continue;
            cols << ds.field(c).name;
            marks << QStringLiteral("?%1").arg(cols.size());
            from << c;
            // A column that allows NULL has no entry in defaults, so value() gives an invalid
            // QVariant and a server NULL stays NULL.
            fallback << defaults.value(name);
            // The member's VIPM is stored as 0 whatever the server sent, so an offline till has no
            // amount to work with.
            zero << (table == QLatin1String("D702") && name == QLatin1String("VIPM"));
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        int row = 0;
        // The callback supplies one row a call and ends the run by returning false. Binding the
        // values means quotes in names need no escaping here; they are passed as text, except for
        // the zeroed column and the fallbacks.
        const bool ok = store.runEach(insert, [&](QVariantList &binds) {
            if (row >= ds.rowCount())
                return false;
            binds.clear();
            for (int k = 0; k < from.size(); ++k) {
                const QVariant v = ds.value(row, from.at(k));
                if (zero.at(k))
                    binds << QVariant(0);
                else if (v.isNull())
                    binds << fallback.at(k);
                else
                    binds << QVariant(v.toString());
            }
            ++row;
            return true;
        }, &e);
        if (!ok) {
            store.rollback();
            appendPosLog(m_folder, QStringLiteral("離線語句失敗: ") + e + QStringLiteral("\r\n"));
            return fail(table + QStringLiteral(": ") + e);
        }
    }
    // With true the call only commits. If that fails it rolls back itself, so the old copy is in
    // force again when fail() reports it.
    if (m_global.ExecLocalBatchSql(QString(), true) != QLatin1String("Y"))
        return fail(QStringLiteral("commit"));
    IniFile ini(settingsPath(m_folder));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("DBDATETIME"), now.value(0, 0).toString());
    return true;
}

// SYS_CO is deleted and refilled in the same transaction as the other tables, so a row in it
// stands for a complete download and not for one that broke off.
bool TSyncPass::hasLocalCopy()
{
    Dataset ds;
    return m_global.openLocal(ds, QStringLiteral("SELECT * FROM sys_co")) && ds.rowCount() > 0;
}

// The upload must come first: the downloaded D702 then already contains the points of the bills
// just sent. In the other order the local balances would lack them until the next pass. Bills set
// aside do not hold the download back.
SyncResult TSyncPass::RunSync()
{
    SyncResult r;
    if (!upload(r))
        return r;
    download(r);
    return r;
}

} // namespace zarvo::pos
