/*
 * Saves a sale or a member's top-up and does what follows from it: asks for the payment, builds
 * the SQL, runs it with up to three tries, moves the bill number on and works the drawer, and for
 * a sale also the customer display and the printer. BuildBillSql and BuildTopUpSql make text from
 * the bill, the payment figures and a BillSqlContext; TSettlement executes it. The bill number is
 * read afresh for each try and advanced after a successful save. The figures travel as texts by
 * position: 0 total, 1 rounding, 2 voucher, 3 stored value, 4 bank card, 5 cash, 6 change.
 */
#include "settlement.h"

#include "devices.h"
#include "possettings.h"
#include "sysglobal.h"

#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"

#include <QDateTime>

namespace zarvo::pos {

namespace {

// Looked for in the answer to a failed save; finding it means that the bill number is already
// taken.
const QString kDuplicate = QStringLiteral("PK_D712");

// The three overloads put values into the SQL as quoted literals, numbers included, so the
// builders can mix types in one list.
QString q(const QString &s) { return quoted(s); }
QString q(const Decimal &d) { return quoted(d.toString()); }
QString q(qint64 n) { return quoted(QString::number(n)); }

Decimal num(const QString &text)
{
    Decimal d;
    Decimal::parse(text.trimmed(), &d);
    return d;
}

QString pseudoRowsSql(const QString &goods, const QString &warehouse)
{
    // Each insert runs only if its row is missing, so repeating the pair adds nothing. Both values
    // go in with one arg call; a "%2" inside the goods text is therefore not replaced in a second
    // pass.
    return QStringLiteral("INSERT INTO D1801 (WL_ID) SELECT %1 WHERE NOT EXISTS "
                          "(SELECT WL_ID FROM D1801 WHERE WL_ID = %1);\n"
                          "INSERT INTO D1802 (WL_ID, CK_ID) SELECT %1, %2 WHERE NOT EXISTS "
                          "(SELECT WL_ID FROM D1802 WHERE CK_ID = %2 AND WL_ID = %1);\n")
        .arg(q(goods), q(warehouse));
}

QString systemLineSql(const QString &billNo, const QString &goods, const QString &warehouse,
                      const BillLine &l, const Decimal &smoney)
{
    // The row names no S0 to S9 column, so a system line carries an amount but no quantity, and
    // VIPF is fixed at 0. The values must keep the order of the columns.
    return QStringLiteral("INSERT INTO D712A (VIPF, NOID, WL_ID, XH, CK_ID, SJ, SMONEY, ODJ, "
                          "OMONEY, ZK, G, FLAG1, FLAG2, FLAG3, NOTE) VALUES (0, ")
        + QStringList{q(billNo), q(goods), q(QStringLiteral("1")), q(warehouse), q(l.sj),
                      q(smoney), q(l.odj), q(l.ototal()), q(l.zk), q(qint64(l.g)),
                      q(qint64(l.flag1)), q(qint64(l.flag2)), q(qint64(l.flag3)), q(l.note)}
              .join(QStringLiteral(", "))
        + QStringLiteral(");\n");
}

QString nowText() { return zarvo::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace

QString pseudoGoodsSql(const QString &goods, const QString &warehouse)
{
    return pseudoRowsSql(goods, warehouse);
}

QString costSql(const QString &billNo)
{
    // MAX yields one row even without a match, and coalesce turns its null into 0, so goods
    // without a D1800 row get cost 0. With DJ 30, S2 at 2 and the other sizes 0, MONEY becomes 60.
    // It must run after the lines are inserted.
    return QStringLiteral("UPDATE D712A SET (DJ, MONEY) = (SELECT coalesce(MAX(D1800.DJ), 0), "
                          "coalesce(MAX(D1800.DJ), 0) * (D712A.S0 + D712A.S1 + D712A.S2 + D712A.S3 + "
                          "D712A.S4 + D712A.S5 + D712A.S6 + D712A.S7 + D712A.S8 + D712A.S9) FROM D1801 "
                          "INNER JOIN D1800 ON D1800.K_ID = D1801.K_ID WHERE D1801.WL_ID = D712A.WL_ID) "
                          "WHERE D712A.NOID = %1;\n")
        .arg(quoted(billNo));
}

// ---- numbers -------------------------------------------------------------------------------

BillNumbering::BillNumbering(TFrm_Sys_Global &global, const QString &programFolder)
    : m_global(global), m_folder(programFolder)
{
}

// Terminal "101" and next 10000001 give "10110000001".
QString BillNumbering::billNo() const { return terminal + QString::number(next); }

// The terminal must be set before, since the local query and raiseAbove both go by its prefix. The
// local bills can lift the number read from the INI file but not lower it.
void BillNumbering::load()
{
    next = readPosSettings(m_folder).nextBillSeq;
    raiseFromLocal();
}

void BillNumbering::raiseAbove(const QString &noid)
{
    const QString n = noid.trimmed();
    // With an empty terminal startsWith would accept every number, so that case is turned away
    // first.
    if (terminal.isEmpty() || !n.startsWith(terminal, Qt::CaseInsensitive))
        return;
    bool ok = false;
    // Takes the eight characters behind the prefix: for terminal "101", "10110000005" gives
    // 10000005 and next becomes 10000006. Unreadable or lower numbers change nothing, so next can
    // only grow here.
    const qint64 seq = n.mid(terminal.size(), 8).toLongLong(&ok);
    if (ok && seq + 1 > next)
        next = seq + 1;
}

static QString maxNoidSql(const QString &terminal)
{
    // max compares texts, which agrees with the order of the numbers as long as the sequences have
    // the same length.
    return QStringLiteral("select max(noid) as noid from d712 where noid like '")
           + escapeQuotes(terminal) + QStringLiteral("%'");
}

void BillNumbering::raiseFromLocal()
{
    Dataset ds;
    // If the query fails, next stays as it is; the same holds for raiseFromServer.
    if (m_global.openLocal(ds, maxNoidSql(terminal)) && ds.rowCount() > 0)
        raiseAbove(ds.value(0, 0).toString());
}

void BillNumbering::raiseFromServer()
{
    Dataset ds;
    if (POSOpenSql(ds, QStringLiteral("719"), maxNoidSql(terminal), 0, 0, QString(), QString(),
                   true, m_global.offlineTimeout())
        && ds.rowCount() > 0)
        raiseAbove(ds.value(0, 0).toString());
}

void BillNumbering::renumber()
{
    Dataset ds;
    // max returns a row even when no bill matches, so the value itself has to be tested for being
    // empty as well.
    const bool found = m_global.OpenDualSql(ds, maxNoidSql(terminal), TFrm_Sys_Global::isOffline())
                       && ds.rowCount() > 0 && !ds.value(0, 0).toString().isEmpty();
    if (!found)
        next = qMax<qint64>(next, 10000001);
    else
        raiseAbove(ds.value(0, 0).toString());
    // The query above may have gone to the server, and the local store can hold higher numbers
    // that are not there yet.
    raiseFromLocal();
}

bool BillNumbering::advance()
{
    // The number moves on in memory even if writing it fails; the answer tells only whether the
    // INI file took it.
    ++next;
    IniFile ini(settingsPath(m_folder));
    return ini.writeString(QStringLiteral("POS"), QStringLiteral("POSNOID"), QString::number(next));
}

// ---- the batch -----------------------------------------------------------------------------

BillBatch BuildBillSql(const TPosBill &bill, const QStringList &figuresIn, const BillSqlContext &c)
{
    BillBatch b;
    b.figures = figuresIn;
    // Missing figures become 0, so the fixed positions below can be read.
    while (b.figures.size() < 7)
        b.figures << QStringLiteral("0");
    const QString d = q(c.date);
    const QString w = q(c.warehouse);
    const bool member = bill.hasMember();
    const QString card = member ? q(bill.memberCard) : QStringLiteral("NULL");
    const QString discount = member ? q(bill.memberDiscount) : q(QStringLiteral("1"));
    const QString seller = bill.salesperson.isEmpty() ? QStringLiteral("NULL") : q(bill.salesperson);
    const Decimal stored = num(b.figures.at(3));

    // A redemption never makes the bill negative: its line takes up what is missing.
    QVector<BillLine> lines = bill.lines;
    // The sum and the correction work on a copy of the lines; the bill on the screen keeps its own
    // amounts.
    Decimal total;
    for (const BillLine &l : lines)
        total += l.smoney;
    bool hasZ = false;
    for (BillLine &l : lines) {
        if (l.wlId != kRedemptionGoods)
            continue;
        hasZ = true;
        // Goods of 80 and a redemption of -100 give a total of -20; the line becomes -100 + 20 =
        // -80 and the total figure 0.
        if (total.isNegative()) {
            l.smoney = l.smoney - total;
            b.figures[0] = QStringLiteral("0");
        }
    }

    QString server, local;
    // raiserror is called when no SYS_CO row has its CK_END_DATE before the bill date and less
    // than 37 days back. With an end date of 31 March the bill must lie after that day and before
    // 7 May. The local batch does not get this check.
    if (c.online || (c.singleMachine && c.checkDate))
        server += QStringLiteral("SELECT raiserror('開單日期不在進銷存期間內!') WHERE NOT EXISTS "
                                 "(SELECT CK_END_DATE FROM SYS_CO WHERE (%1 > CK_END_DATE) AND "
                                 "(%1 < adddays(CK_END_DATE, 37)));\n")
                      .arg(d);
    // The order must match the column list of the insert below, with the seven figures following
    // as S1 to S7.
    QStringList head{q(c.billNo), w, q(c.terminal), q(QStringLiteral("1")), card, discount,
                     seller, d, q(c.user)};
    // The cash figure gets a 0 in front, so that a blank one is still a number.
    for (int i = 0; i < 7; ++i)
        head << q(i == 5 ? QStringLiteral("0") + b.figures.at(i).trimmed() : b.figures.at(i));
    const QString headSql =
        QStringLiteral("INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, VIPZK, YW_ID, BDATE, "
                       "USER_ID, S1, S2, S3, S4, S5, S6, S7, NOTE) VALUES (")
        + head.join(QStringLiteral(", ")) + QStringLiteral(", NULL);\n");
    server += headSql;
    local += headSql;

    // Collects the amount that earns points: the lines marked vipf and the rebate, but not a
    // redemption.
    Decimal base;
    for (const BillLine &l : lines) {
        if (l.wlId == kRedemptionGoods) {
            if (c.online)
                server += pseudoRowsSql(kRedemptionGoods, c.warehouse);
            const QString row = systemLineSql(c.billNo, kRedemptionGoods, c.warehouse, l, l.smoney);
            server += row;
            local += row;
            continue;
        }
        if (l.wlId == kRebateGoods) {
            if (c.online)
                server += pseudoRowsSql(kRebateGoods, c.warehouse);
            // A rebate of zero writes no row. A negative one lowers the base and with it the
            // points.
            if (!l.smoney.isZero()) {
                const QString row = systemLineSql(c.billNo, kRebateGoods, c.warehouse, l, l.smoney);
                server += row;
                local += row;
            }
            base += l.smoney;
            continue;
        }
        QString note = l.note;
        // In groups 1 to 19 the note is kept only if clazk is 0 or 1 and the group's suma has
        // reached f1. With f1 at 100 and suma at 90 the row gets an empty note; the bill's own
        // line is not changed.
        if (l.g >= 1 && l.g <= 19
            && !((l.clazk == 0 || l.clazk == 1) && !(bill.suma(l.g) < l.f1)))
            note.clear();
        // On a bill with a redemption no line is marked as earning, because its points come from
        // redemptionPoints instead.
        const bool earns = l.vipf && !hasZ;
        // mIndex picks the size column that takes the quantity, held within S0 to S9. arg is
        // applied before the values are joined on, so a percent sign in a note stays untouched.
        const QString row =
            QStringLiteral("INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S%1, SJ, SMONEY, ODJ, "
                           "OMONEY, ZK, G, FLAG1, FLAG2, FLAG3, NOTE, VIPF) VALUES (")
                .arg(qBound(0, l.mIndex, 9))
            + QStringList{q(c.billNo), q(l.wlId + l.dwId), q(QStringLiteral("1")), w, q(l.sl), q(l.sj),
                          q(l.smoney), q(l.odj), q(l.ototal()), q(l.zk), q(qint64(l.g)),
                          q(qint64(l.flag1)), q(qint64(l.flag2)), q(qint64(l.flag3)), q(note),
                          earns ? QStringLiteral("1") : QStringLiteral("0")}
                  .join(QStringLiteral(", "))
            + QStringLiteral(");\n");
        server += row;
        local += row;
        if (l.vipf)
            base += l.smoney;
    }

    if (member) {
        if (hasZ)
            b.billPoints = bill.redemptionPoints;
        else if (Decimal() < base)
            b.billPoints = Decimal::fromInt(
                qint64(base.toDouble() / qMax(1, c.pointAmount) + 1e-9));
        const QString points = QStringLiteral("UPDATE D712 SET VIPF = %1 WHERE NOID = %2;\n")
                                   .arg(q(b.billPoints), q(c.billNo));
        server += points;
        local += points;
        // Balance and points of the member change only in the online server batch; the bill itself
        // carries its points in both.
        if (c.online) {
            server += QStringLiteral("UPDATE D702 SET VIPF = VIPF + %1, VIPM = VIPM - %2 WHERE "
                                     "VIPID = %3;\n")
                          .arg(q(b.billPoints), q(stored), card);
            // After the member's update: the balance as it now stands, whoever paid meanwhile.
            if (Decimal() < stored)
                server += QStringLiteral("SELECT raiserror('儲值卡余額不足以支付本單!') WHERE "
                                         "EXISTS (SELECT VIPID FROM D702 WHERE VIPM < 0 AND "
                                         "VIPID = %1);\n")
                              .arg(card);
        }
    }
    // Has to stand behind the line inserts, as it updates the rows of this bill.
    if (c.online)
        server += costSql(c.billNo);
    b.server = server;
    b.local = local;
    return b;
}

QString BuildTopUpSql(const TPosBill &bill, const QStringList &figuresIn, const BillSqlContext &c)
{
    QStringList f = figuresIn;
    while (f.size() < 7)
        f << QStringLiteral("0");
    // The top-up amount comes from the bill's total and is used for both the balance and the
    // system line, so the two agree.
    const Decimal total = bill.totals().total;
    QStringList head{q(c.billNo), q(c.warehouse), q(c.terminal), q(QStringLiteral("1")),
                     q(bill.memberCard), q(c.date), q(c.user)};
    for (int i = 0; i < 7; ++i)
        head << q(f.at(i).trimmed());
    BillLine line;
    line.sj = total;
    line.zk = Decimal::fromInt(1);
    // M = 1 and VIPF = 0 are fixed for a top-up. The goods rows are created ahead of the line that
    // refers to them.
    return QStringLiteral("INSERT INTO D712 (VIPF, M, NOID, CK_ID, ZD_ID, CLASSID, VIPID, BDATE, "
                          "USER_ID, S1, S2, S3, S4, S5, S6, S7) VALUES (0, 1, ")
           + head.join(QStringLiteral(", ")) + QStringLiteral(");\n")
           + QStringLiteral("UPDATE D702 SET VIPM = VIPM + %1 WHERE VIPID = %2;\n")
                 .arg(q(total), q(bill.memberCard))
           + pseudoRowsSql(kTopUpGoods, c.warehouse)
           + systemLineSql(c.billNo, kTopUpGoods, c.warehouse, line, total);
}

QString shiftUpdateSql(qint64 quantity, const QStringList &figures, const Decimal &amount)
{
    QStringList values{QString::number(quantity)};
    // These values stand unquoted in the SQL, so each text is parsed and written back as a number;
    // a missing or unreadable figure counts as 0.
    for (int i = 0; i < 7; ++i)
        values << num(i < figures.size() ? figures.at(i) : QString()).toString();
    values << amount.toString();
    // NUM rises by one per saved bill. All nine values go in with a single arg call.
    return QStringLiteral("update db_info set NUM=NUM+1,SL=SL+%1,s1=s1+%2,s2=s2+%3,s3=s3+%4,"
                          "s4=s4+%5,s5=s5+%6,s6=s6+%7,s7=s7+%8,emoney=emoney+%9")
        .arg(values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5),
             values.at(6), values.at(7), values.at(8));
}

// ---- settlement ----------------------------------------------------------------------------

TSettlement::TSettlement(TPosBill &bill, PosSession &session, TFrm_Sys_Global &global,
                         PosDevices &devices, BillNumbering &numbers)
    : m_bill(bill), m_session(session), m_global(global), m_devices(devices), m_numbers(numbers)
{
}

void TSettlement::say(const QString &text, int kind)
{
    if (showMessage)
        showMessage(text, kind);
}

// Called inside each try, so a new number or a change to offline during the tries reaches the next
// batch.
BillSqlContext TSettlement::context() const
{
    BillSqlContext c;
    c.billNo = m_numbers.billNo();
    c.warehouse = m_session.warehouseId;
    c.terminal = m_session.terminalId;
    c.user = userId;
    c.date = billDate.isEmpty() ? nowText() : billDate;
    // A single-machine till is not online in this sense even when isOffline() is false, so its
    // batches leave out the online-only statements.
    c.online = !TFrm_Sys_Global::isOffline() && !singleMachine;
    c.singleMachine = singleMachine;
    c.checkDate = m_session.checkDate;
    c.pointAmount = m_session.pointAmount;
    return c;
}

bool TSettlement::committedOnServer(const QString &noid, const QString &member,
                                    const QString &amount)
{
    // Straight to the server: the dual path is offline by now.
    Dataset ds;
    // The number alone is not enough, since another bill may hold it; member and total must match
    // as well before the save counts as done.
    const QString sql = QStringLiteral("SELECT NOID FROM D712 WHERE NOID = %1 AND VIPID = %2 AND "
                                       "S1 = %3")
                            .arg(q(noid), q(member), q(num(amount)));
    return POSOpenSql(ds, QStringLiteral("719"), sql, 0, 0, QString(), QString(), true,
                      m_global.batchTimeout())
           && ds.rowCount() > 0;
}

QString TSettlement::saveWithTries(const std::function<QString()> &build, bool storedValue,
                                   const QString &member, const QString &amount,
                                   bool *numberReused)
{
    QString answer;
    // "Y" is the answer of a successful save; anything else is an error text that decides below
    // whether to try again.
    for (int attempt = 0; attempt < 3 && answer != QLatin1String("Y"); ++attempt) {
        const QString billNo = m_numbers.billNo();
        // m_unanswered outlives the call: if an earlier save of this number got no reply but did
        // reach the server, saving again must not charge the card twice.
        if (storedValue && m_unanswered == billNo && committedOnServer(billNo, member, amount)) {
            answer = QStringLiteral("Y");
            break;
        }
        answer = build();
        if (answer == QLatin1String("Y"))
            break;
        // No reply leaves open whether the server committed. If the bill cannot be found, the
        // number is remembered and asked for again before it is sent once more.
        if (storedValue && m_global.lastCallUnanswered()) {
            if (committedOnServer(billNo, member, amount)) {
                answer = QStringLiteral("Y");
                break;
            }
            m_unanswered = billNo;
        }
        if (answer.contains(kDuplicate)) {
            // After a call without reply, the duplicate may be this very bill, committed late;
            // that is a success and needs no new number.
            if (storedValue && m_unanswered == billNo
                && committedOnServer(billNo, member, amount)) {
                answer = QStringLiteral("Y");
                break;
            }
            // The number belongs to another bill. The next try builds its SQL anew and picks up
            // the new number.
            m_numbers.renumber();
            *numberReused = true;
            say(QStringLiteral("單號重復,新單號為:") + m_numbers.billNo(), 5);
            continue;
        }
        if (answer.contains(QStringLiteral("關閉離線功能")))
            break;
        // Only a local "ERROR" or a broken channel is worth another try; other refusals go back to
        // the caller at once.
        if (answer != QLatin1String("ERROR") && !isChannelFailure(answer))
            break;
        // A local save that failed may have met a number of this terminal: never reuse one.
        m_numbers.raiseFromLocal();
    }
    // After a failure the remembered number is kept for the next time the cashier saves.
    if (answer == QLatin1String("Y"))
        m_unanswered.clear();
    return answer;
}

void TSettlement::afterSave(qint64 quantity, const QStringList &figures, const Decimal &amount,
                            SettleResult &r)
{
    // Must be read before advance(), which already moves on to the next bill's number.
    r.billNo = m_numbers.billNo();
    if (m_session.shiftEnabled && shiftUserOk && !practice)
        m_global.ExecDualSql(QStringLiteral("719"), QString(), QStringLiteral("Add"),
                             shiftUpdateSql(quantity, figures, amount), 0, false, false,
                             QStringLiteral("2"));
    // The bill is saved by now, so a failed write does not undo it; the result carries a flag and
    // the cashier gets a warning.
    if (!m_numbers.advance()) {
        r.numberWritten = false;
        say(QStringLiteral("系統無法將單號寫入ini文件，請檢查軟件的目錄是否可寫!\r\n"
                           "如果你使用了離線功能，沒有保存單號有可能會造成離線單據無法上傳!"),
            5);
    }
}

SettleResult TSettlement::bsBtn01Click()
{
    SettleResult r;
    // An empty bill returns the untouched result without a message.
    if (m_bill.lines.isEmpty())
        return r;
    if (m_session.shiftEnabled && !shiftUserOk) {
        r.state = SettleResult::Refused;
        r.message = QStringLiteral(
            "不是當班用戶不可進行收銀功能,請按[F4]查看當前當班狀態!");
        if (helpLine)
            helpLine(r.message);
        return r;
    }
    const BillTotals t = m_bill.totals();
    // A total of zero or less needs right 16; without it the call ends silently.
    if (!(Decimal() < t.total) && !m_session.hasRight(16))
        return r;

    bool hasZ = false;
    for (const BillLine &l : m_bill.lines)
        hasZ = hasZ || l.wlId == kRedemptionGoods;
    const bool online = !TFrm_Sys_Global::isOffline();
    TPaymentModel pay;
    pay.decimals = amountDecimals;
    pay.ot2 = ot2;
    // Paying from the card is offered only online and with a member on the bill. The flag before
    // the last is false when a redemption leaves nothing to pay.
    pay.PreparePayment(m_bill.totalDisplayText(), m_bill.memberStored.toString(), tenderRounding,
                       tenderVoucher, tenderStoredValue && online && m_bill.hasMember(),
                       tenderBankCard, !(hasZ && !(Decimal() < t.total)), online);
    // Without a payment handler the sale counts as cancelled, and the bill stays as it is.
    if (!runPayment || !runPayment(pay)) {
        r.state = SettleResult::Cancelled;
        return r;
    }
    QStringList figures = pay.figures();
    BillBatch batch;
    Decimal billPoints;
    if (!practice) {
        const bool storedValue = Decimal() < num(figures.at(3));
        bool reused = false;
        const QString answer = saveWithTries(
            [&] {
                batch = BuildBillSql(m_bill, figures, context());
                // The batch setting depends on whether the card pays and is taken back right after
                // the call, so that later calls do not run with it.
                m_global.setBatchCall(storedValue);
                // A bill paid from the card goes out with mode 3, like a top-up; the others use 1
                // offline and 0 otherwise.
                const QString mode = storedValue ? QStringLiteral("3")
                                     : TFrm_Sys_Global::isOffline() ? QStringLiteral("1")
                                                                    : QStringLiteral("0");
                const QString a = m_global.ExecDualSql(QStringLiteral("720"), m_numbers.billNo(),
                                                       QStringLiteral("Add"), batch.server, 1,
                                                       false, false, mode, batch.local);
                m_global.setBatchCall(false);
                return a;
            },
            storedValue, m_bill.memberCard, figures.at(0), &reused);
        if (answer != QLatin1String("Y")) {
            r.state = SettleResult::Failed;
            r.message = answer;
            say(answer, 5);
            return r;
        }
        figures = batch.figures;
        billPoints = batch.billPoints;
        afterSave(t.quantity, figures, t.total, r);
    } else {
        r.billNo = m_numbers.billNo();
        // Practice builds the batch just for its points and drops the SQL. Nothing is saved and
        // the number does not advance.
        billPoints = BuildBillSql(m_bill, figures, context()).billPoints;
    }
    r.state = practice ? SettleResult::Practice : SettleResult::Saved;
    r.figures = figures;
    r.summary = paymentSummary(pay, QStringLiteral("應  收"));

    const DeviceSettings &dev = m_devices.settings;
    m_devices.OpenCashDrawer(dev.printerPort, dev.displayPort, QString(), dev.drawerMode, false);
    // Figure 6 is the change, shown with the till's number of decimals.
    m_devices.ShowOnCustomerDisplay(QStringLiteral("4"),
                                    num(figures.at(6)).toString(amountDecimals));
    if (dev.displayOn && wait)
        wait(displayWaitMs);
    if (printEnabled && dev.printerOn) {
        // The delay is kept in seconds and wait takes milliseconds: 0.3 becomes 300.
        if (wait)
            wait(int(dev.printDelay * 1000));
        ReceiptArgs a;
        QVector<ReceiptLine> lines;
        for (const BillLine &l : m_bill.lines)
            lines.append({l.tm, l.wlId, l.wlName, l.dwName, l.wlGg, QString::number(l.sl),
                          l.sj.toString(), l.smoney.toString(), l.zk.toString(), l.note});
        a.lines = lines;
        a.total = figures.at(0);
        a.rounding = figures.at(1);
        a.voucher = figures.at(2);
        a.storedValue = figures.at(3);
        a.bankCard = figures.at(4);
        a.cash = figures.at(5);
        a.change = figures.at(6);
        a.top = m_devices.templateTop;
        a.end = m_devices.templateEnd;
        a.detail = m_devices.templateDetail;
        a.billNo = r.billNo;
        a.date = billDate.isEmpty() ? nowText() : billDate;
        a.terminal = m_session.terminalId;
        a.cashier = userId;
        a.salesperson = m_bill.salesperson;
        a.port = dev.printerPort;
        a.driver = dev.driver;
        a.memberCard = m_bill.memberCard;
        // The receipt shows the balance including this bill. Without a member the text stays empty
        // and is printed as stars.
        if (m_bill.hasMember())
            a.points = (m_bill.memberPoints + billPoints).toString();
        a.billPoints = billPoints.toString();
        Decimal tag;
        // Sums the lines at their original price, next to the discount taken from the totals.
        for (const BillLine &l : m_bill.lines)
            tag += l.ototal();
        a.tagTotal = tag.toString();
        a.discount = t.discount.toString();
        m_devices.PrintReceipt(a);
    }
    return r;
}

SettleResult TSettlement::TopUp()
{
    SettleResult r;
    auto removeLine = [this] {
        // Runs backwards so that a removal does not shift the lines still to be looked at. With no
        // line left, current becomes -1.
        for (int i = m_bill.lines.size() - 1; i >= 0; --i)
            if (m_bill.lines.at(i).wlId == kTopUpGoods)
                m_bill.lines.removeAt(i);
        m_bill.current = m_bill.lines.size() - 1;
    };
    TPaymentModel pay;
    pay.decimals = amountDecimals;
    pay.ot2 = ot2;
    // Voucher and stored value are switched off, so a card cannot be topped up from its own
    // balance.
    pay.PreparePayment(m_bill.totalDisplayText(), QStringLiteral("0"), tenderRounding, false,
                       false, tenderBankCard, true, !TFrm_Sys_Global::isOffline());
    if (!runPayment || !runPayment(pay)) {
        // Cancelling clears the whole bill, unlike a failed save below, which takes out just the
        // top-up line.
        m_bill.ResetBill();
        r.state = SettleResult::Cancelled;
        return r;
    }
    if (practice) {
        m_bill.ResetBill();
        r.state = SettleResult::Practice;
        return r;
    }
    const QStringList figures = pay.figures();
    // Has to be taken before ResetBill() empties the bill, as the shift totals need it.
    const Decimal total = m_bill.totals().total;
    bool reused = false;
    const QString answer = saveWithTries(
        [&] {
            BillSqlContext c = context();
            // A top-up carries the present time even if a bill date has been set.
            c.date = nowText();
            m_global.setBatchCall(true);
            // No local batch is passed, unlike for a sale.
            const QString a = m_global.ExecDualSql(QStringLiteral("711"), QStringLiteral("E"),
                                                   QString(), BuildTopUpSql(m_bill, figures, c),
                                                   0, false, false, QStringLiteral("3"));
            m_global.setBatchCall(false);
            return a;
        },
        true, m_bill.memberCard, figures.at(0), &reused);
    if (answer != QLatin1String("Y")) {
        removeLine();
        r.state = SettleResult::Failed;
        r.message = QStringLiteral("充值不成功，請重新保存!");
        say(r.message, 5);
        return r;
    }
    // Quantity 0, as no goods are sold; the shift still counts the bill and its amount.
    afterSave(0, figures, total, r);
    m_bill.ResetBill();
    r.state = SettleResult::Saved;
    r.figures = figures;
    const DeviceSettings &dev = m_devices.settings;
    m_devices.OpenCashDrawer(dev.printerPort, dev.displayPort, QString(), dev.drawerMode, false);
    r.summary = paymentSummary(pay, QStringLiteral("充  值"));
    return r;
}

} // namespace zarvo::pos
