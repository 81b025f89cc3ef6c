/*
 * Opens, checks and closes a cashier's shift, with the first row of DB_INFO as the open shift and
 * DB_PAO as the store for the last hand-over slip. CheckShift either finds that row or asks for a
 * starting amount and inserts one, and sets `onShift`, which HandOver demands later. HandOver
 * turns the row into a D703 record, replaces the stored slip and empties DB_INFO, so the next
 * CheckShift begins a new shift. Bill numbers from BillNumbering mark where a shift begins and
 * ends.
 */
#include "shift.h"

#include "devices.h"
#include "possession.h"
#include "settlement.h"
#include "sysglobal.h"

#include "common/sqlliteral.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QDateTime>

namespace zarvo::pos {

namespace {

// Used both to write times and to parse them back in PrepareHandOver; a start stored in another
// format would no longer parse, and the elapsed time would show 00:00.
const char *kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Two fixed decimals for the dialog's figures; the D703 record and most slip lines use plain() and
// keep the decimal's own text.
QString money(const Decimal &d)
{
    return QString::number(convertmon(d.toDouble(), 1, 2), 'f', 2);
}

QString plain(const Decimal &d) { return d.toString(); }

} // namespace

// Class ids count from 1: "2" gives index 1, 中班. Text that is not a number converts to 0, so it
// ends at index -1 and gives an empty name, as does "4".
QString shiftName(const QString &classId)
{
    static const QStringList names{QStringLiteral("早班"), QStringLiteral("中班"),
                                   QStringLiteral("晚班")};
    const int i = classId.toInt() - 1;
    return i >= 0 && i < names.size() ? names.at(i) : QString();
}

// Resets the hand-over fields too, so a dialog object used before shows no old totals.
// `startAmount` is text that the dialog may change; CheckShift parses it afterwards.
void ShiftDialog::PrepareShiftStart(const QString &user, const QString &terminalId,
                                    const QString &now)
{
    handOver = false;
    caption = QStringLiteral("【當班】");
    heading = QStringLiteral("您從現在開始【當班】,請輸入當班金額,祝您工作愉快!");
    cashier = user;
    terminal = terminalId;
    start = now;
    handOverTime.clear();
    shiftEditable = true;
    startAmount = QStringLiteral("0");
    bills.clear();
    quantity.clear();
    figures = QStringList(7, QString());
    handOverCash.clear();
    elapsedVisible = false;
    background = 15922685;
}

// Shows the totals already gathered in the row; nothing is summed from bills here.
void ShiftDialog::PrepareHandOver(const ShiftRow &row, const QString &now)
{
    handOver = true;
    caption = QStringLiteral("【交班】");
    heading = QStringLiteral("請仔細核對交班數據,做好交接工作!");
    shiftEditable = false;
    terminal = row.terminal;
    cashier = row.user;
    start = row.start;
    startAmount = plain(row.startAmount);
    // The reverse of the stored id, held within the three shifts: "3" gives 2, while an unreadable
    // id gives 0.
    shiftIndex = qBound(0, row.classId.toInt() - 1, 2);
    handOverTime = now;
    bills = QString::number(row.bills);
    quantity = money(Decimal::fromInt(row.quantity));
    figures.clear();
    for (const Decimal &s : row.s)
        figures << money(s);
    // Cash expected in the drawer: starting amount plus cash taken (S6) less change given (S7).
    // With 200 at the start, 500 taken and 30 returned it is 670.00.
    handOverCash = money(row.startAmount + row.s[5] - row.s[6]);
    const QDateTime a = QDateTime::fromString(row.start, QLatin1String(kTimeFormat));
    const QDateTime b = QDateTime::fromString(now, QLatin1String(kTimeFormat));
    // Whole minutes; an unreadable time, or a clock set back since the start, counts as 0.
    const qint64 minutes = a.isValid() && b.isValid() ? qMax<qint64>(0, a.secsTo(b) / 60) : 0;
    // 135 minutes show as "02:15". Two digits are a minimum width, so 6000 minutes show as
    // "100:00".
    elapsed = QStringLiteral("%1:%2")
                  .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                  .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    elapsedVisible = true;
    background = 14811135;
}

TShift::TShift(PosSession &session, TFrm_Sys_Global &global, PosDevices &devices,
               BillNumbering &numbers)
    : m_session(session), m_global(global), m_devices(devices), m_numbers(numbers)
{
}

// A `clock` hook overrides the system time; its text must follow kTimeFormat, since it is stored
// and parsed later.
QString TShift::now() const
{
    const QString c = clock ? clock() : QString();
    return c.isEmpty() ? zarvo::now().toString(QLatin1String(kTimeFormat)) : c;
}

void TShift::say(const QString &text, int kind)
{
    if (showMessage)
        showMessage(text, kind);
}

// A failed query and an empty table both give nullopt, so callers cannot tell them apart.
std::optional<ShiftRow> TShift::openShift()
{
    Dataset ds;
    if (!m_global.OpenDualSql(ds, QStringLiteral("SELECT * FROM DB_INFO"), true) || ds.rowCount() == 0)
        return std::nullopt;
    auto text = [&](const char *f) { return ds.value(0, QString::fromLatin1(f)).toString(); };
    auto dec = [&](const QString &f) { return Decimal::fromVariant(ds.value(0, f)); };
    ShiftRow r;
    r.terminal = text("ZD_ID");
    r.firstBill = text("BNOID");
    r.classId = text("CLASSID");
    r.user = text("USER_ID");
    r.start = text("BDATE");
    r.startAmount = dec(QStringLiteral("BMONEY"));
    r.amount = dec(QStringLiteral("EMONEY"));
    r.quantity = ds.value(0, QStringLiteral("SL")).toLongLong();
    r.bills = ds.value(0, QStringLiteral("NUM")).toLongLong();
    // Columns S1..S7 land in s[0]..s[6]; every later index is one below its column number.
    for (int i = 0; i < 7; ++i)
        r.s[i] = dec(QStringLiteral("S%1").arg(i + 1));
    return r;
}

// `status` is filled only when another cashier holds the shift, and may be null.
TShift::Check TShift::CheckShift(const QString &user, QString *status)
{
    // With shifts switched off the cashier counts as on shift, without any read of DB_INFO.
    if (!m_session.shiftEnabled) {
        onShift = true;
        return NotUsed;
    }
    const std::optional<ShiftRow> row = openShift();
    if (!row) {
        ShiftDialog d;
        d.PrepareShiftStart(user, m_session.terminalId, now());
        // Without a dialog hook the start counts as cancelled, and no row is written.
        if (!runDialog || !runDialog(d)) {
            onShift = false;
            return Cancelled;
        }
        Decimal amount;
        // Unreadable or negative input becomes a starting amount of 0 instead of stopping the
        // start.
        if (!Decimal::parse(d.startAmount, &amount) || amount.isNegative())
            amount = Decimal();
        // BNOID takes the number the next bill will get, not one already used; HandOver relies on
        // this to see whether anything was sold. The dialog's index 0 is stored as class "1".
        const QString sql =
            QStringLiteral("INSERT INTO DB_INFO(ZD_ID,BNOID,CLASSID, USER_ID, BDATE, BMONEY, "
                           "EMONEY, SL) VALUES (%1,%2,%3,%4,%5,%6,0,0);")
                .arg(quoted(m_session.terminalId), quoted(m_numbers.billNo()),
                     quoted(QString::number(qBound(0, d.shiftIndex, 2) + 1)), quoted(user),
                     quoted(d.start), quoted(amount.toString()));
        if (m_global.ExecDualSql(QStringLiteral("711"), QStringLiteral("E"), QString(), sql, 0,
                                 false, false, QStringLiteral("2"))
            != QLatin1String("Y")) {
            onShift = false;
            return Cancelled;
        }
        onShift = true;
        shiftCaption = shiftName(QString::number(d.shiftIndex + 1));
        return Started;
    }
    // Spaces around the name and letter case do not matter, so "amy " continues a shift opened by
    // "AMY".
    if (row->user.trimmed().toUpper() == user.trimmed().toUpper()) {
        onShift = true;
        shiftCaption = shiftName(row->classId);
        return OnShift;
    }
    onShift = false;
    if (status)
        *status = QStringLiteral("現在當班為收銀員:") + row->user
                  + QStringLiteral(",且還未交班,您將不可以進行收銀!");
    return OtherCashier;
}

// Lines are joined by carriage returns alone, with four more at the end. `handOverCash` arrives
// already formatted by the dialog.
QString TShift::slipText(const ShiftRow &row, const QString &handOverTime,
                         const QString &handOverCash)
{
    const QStringList lines{
        QString(),
        QStringLiteral("        前臺收銀交班憑證         "),
        QString(),
        QStringLiteral("機  號:") + row.terminal,
        QStringLiteral("收銀員:") + row.user,
        QStringLiteral("班  次:") + shiftName(row.classId),
        QStringLiteral("當班時間:") + row.start,
        QStringLiteral("交班時間:") + handOverTime,
        QString(),
        QStringLiteral("當班金額:") + plain(row.startAmount),
        QStringLiteral("開票張數:") + QString::number(row.bills),
        QStringLiteral("銷售數量:") + QString::number(row.quantity),
        QStringLiteral("應 收 款:") + plain(row.s[0]),
        QStringLiteral("抹    零:") + plain(row.s[1]),
        QStringLiteral("現 金 券:") + plain(row.s[2]),
        QStringLiteral("儲 值 卡:") + plain(row.s[3]),
        QStringLiteral("銀    聯:") + plain(row.s[4]),
        QStringLiteral("現    金:") + plain(row.s[5]),
        QStringLiteral("找    零:") + plain(row.s[6]),
        QStringLiteral("-------------------------"),
        QStringLiteral("交班現金:") + handOverCash,
        QString(),
        QStringLiteral("收銀員簽名:         財務簽名:"),
    };
    return lines.join(QLatin1Char('\r')) + QStringLiteral("\r\r\r\r");
}

// Refusals go both to `message` and to the message hook; a cancelled dialog returns NotHandedOver
// and leaves the shift open.
TShift::HandOverResult TShift::HandOver(const QString &user, bool billEmpty, QString *message)
{
    auto refuse = [&](const QString &text) {
        if (message)
            *message = text;
        say(text, 5);
        return Refused;
    };
    if (!m_session.shiftEnabled)
        return refuse(QStringLiteral("本機未啟用當班功能!"));
    const std::optional<ShiftRow> row = openShift();
    if (!billEmpty)
        return refuse(QStringLiteral("當前還有未處理的銷售業務!請處理后再進行交班!"));
    // With no shift to close, the cashier is offered a shift start instead, and the result is
    // NotHandedOver whatever they choose.
    if (!row) {
        CheckShift(user);
        return NotHandedOver;
    }
    if (!onShift || row->user.trimmed().toUpper() != user.trimmed().toUpper())
        return refuse(QStringLiteral("當前登錄用戶不是當班狀態，請用當班登錄再進行交班"));
    ShiftDialog d;
    d.PrepareHandOver(*row, now());
    if (!runDialog || !runDialog(d))
        return NotHandedOver;

    // An unchanged next number means no bill was saved, and both ends of the range stay empty. If
    // the shift began at 10000005 and `next` is now 10000008, the range ends at 10000007.
    const bool sold = row->firstBill != m_numbers.billNo();
    const QString first = sold ? row->firstBill : QString();
    const QString last =
        sold ? m_session.terminalId + QString::number(m_numbers.next - 1) : QString();
    // The order must match the column list below: eleven values here, then S1..S7. EMONEY in D703
    // includes the starting amount, whereas in DB_INFO it starts at 0 and holds the shift's amount
    // alone.
    QStringList values{quoted(row->terminal), quoted(first), quoted(last), quoted(row->classId),
                       quoted(row->user), quoted(row->start), quoted(d.handOverTime),
                       quoted(plain(row->startAmount)),
                       quoted(plain(row->startAmount + row->amount)),
                       QString::number(row->quantity), QString::number(row->bills)};
    for (const Decimal &s : row->s)
        values << s.toString();
    const QString sql = QStringLiteral("INSERT INTO D703(ZD_ID,BNOID,ENOID,CLASSID, USER_ID, BDATE, "
                                       "EDATE, BMONEY, EMONEY,sl,num,s1,s2,s3,s4,s5,s6,s7) VALUES (")
                        + values.join(QLatin1Char(',')) + QStringLiteral(")");
    const bool offline = TFrm_Sys_Global::isOffline();
    lastAnswer = m_global.ExecDualSql(QStringLiteral("711"), QStringLiteral("E"), QString(), sql, 0,
                                      false, false,
                                      offline ? QStringLiteral("1") : QStringLiteral("0"), sql);
    // A record the server did not take stays here for the upload.
    if (lastAnswer != QLatin1String("Y")
        && m_global.ExecLocalBatchSql(sql, false) == QLatin1String("Y"))
        m_global.ExecLocalBatchSql(QString(), true);
    onShift = false;
    const QString slip = slipText(*row, d.handOverTime, d.handOverCash);
    // Emptying DB_INFO is what closes the shift. DB_PAO is cleared before the insert so that it
    // holds just this slip.
    m_global.ExecDualSql(QStringLiteral("711"), QStringLiteral("E"), QString(),
                         QStringLiteral("delete from db_info;delete from db_pao;insert into "
                                        "db_pao(t) VALUES (")
                             + quoted(slip) + QStringLiteral(")"),
                         0, false, false, QStringLiteral("2"));
    // Printing comes after the slip is stored, so ReprintLastSlip can repeat it if the paper
    // fails.
    if (printEnabled && m_devices.settings.printerOn)
        printText(slip);
    return Done;
}

// Tells the user itself when there is no slip, so the callers add no message of their own.
std::optional<QString> TShift::lastSlip()
{
    Dataset ds;
    if (!m_global.OpenDualSql(ds, QStringLiteral("SELECT * FROM DB_PAO"), true) || ds.rowCount() == 0) {
        say(QStringLiteral("無上一班交班信息!"), 5);
        return std::nullopt;
    }
    return ds.value(0, 0).toString();
}

bool TShift::ShowLastSlip()
{
    const auto slip = lastSlip();
    if (slip)
        say(*slip, 5);
    return slip.has_value();
}

// Does not look at `printEnabled` or the printer switch, unlike the printing in HandOver.
bool TShift::ReprintLastSlip()
{
    const auto slip = lastSlip();
    if (slip)
        printText(*slip);
    return slip.has_value();
}

// The whole slip travels as the receipt's `total` text; no bill lines are set.
void TShift::printText(const QString &text)
{
    ReceiptArgs a;
    a.total = text;
    a.port = m_devices.settings.printerPort;
    a.driver = m_devices.settings.driver;
    m_devices.PrintReceipt(a);
}

// The inner join drops shifts whose user is no longer in SYS_USER. Latest start comes first.
QString TShift::shiftListSql()
{
    return QStringLiteral("SELECT D703.BDATE, D703.EDATE, SYS_USER.USER_ID, SYS_USER.USER_NAME, "
                          "D703.T, D703.BNOID, D703.ENOID FROM D703 INNER JOIN SYS_USER on "
                          "D703.USER_ID = SYS_USER.USER_ID ORDER BY BDATE DESC");
}

bool TShift::LoadShiftList(Dataset &rows)
{
    return m_global.OpenDualSql(rows, shiftListSql(), true);
}

} // namespace zarvo::pos
