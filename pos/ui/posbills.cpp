// The cashier screen's old bills (F3, Page Up and their reload query), held bills (Page Down),
// today's sales (F8), the lock screen (Home), the bill date (Ctrl+D), skins (F12) and the
// dialogs the input line asks for (item, member and redemption choice, the member editor).

#include "posmainform.h"

#include "billviews.h"
#include "gridsettings.h"
#include "tilldialogs.h"
#include "tillactions.h"

#include "pos/core/heldbills.h"
#include "pos/core/posapp.h"

#include "common/dispinfo.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/server/engine/password.h"
#include "common/inifile.h"
#include "modules/retail/member/tf3701_1.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace zarvo::pos {

namespace {

// Builds an SQL expression for the size slot of a line. With S3 = -1 and the others 0, an empty
// prefix gives 3 and the prefix D1006.M gives the value of D1006.M3. A line with all ten at 0
// falls back to slot 0.
QString slotOf(const QString &prefix)
{
    // The first slot whose quantity is not 0 (a return line holds negative quantities).
    QString sql = QStringLiteral("CASE");
    for (int i = 0; i < 10; ++i)
        sql += QStringLiteral(" WHEN D712A.S%1 <> 0 THEN %2").arg(i).arg(prefix.isEmpty() ? QString::number(i)
                                                                                          : prefix + QString::number(i));
    return sql + QStringLiteral(" ELSE ") + (prefix.isEmpty() ? QStringLiteral("0") : prefix + QStringLiteral("0"))
           + QStringLiteral(" END");
}

// The part of the reload query for one reserved goods code, whose name is given here instead of
// being joined from the goods tables. UNION ALL matches columns by position, so this list must
// keep the same order and number of columns as the goods part in BuildBillReloadSql.
QString systemPart(const QString &n, const QString &goods, const QString &name, bool topUp)
{
    // A top-up counts as quantity 1 and shows its selling price and amount as the original ones
    // too; the other codes get quantity 0 and keep the stored ODJ and OMONEY. The arguments go in
    // with one arg() call, so a percent sign inside a value is not taken for a placeholder.
    return QStringLiteral("SELECT %2 AS WL_ID, D712A.WL_ID AS K_ID, '' AS DW_ID, '' AS DW_NAME, '' AS S, "
                          "%3 AS WL_NAME, %4 AS SL, %5 AS ODJ, %6 AS OMONEY, D712A.ZK AS ZK, D712A.SJ AS SJ, "
                          "D712A.SMONEY AS SMONEY, D712A.NOTE AS NOTE, D712A.VIPF AS VIPF, 0 AS M_INDEX, '' AS WL_GG, "
                          "D712A.G AS G, D712A.FLAG1 AS FLAG1, D712A.FLAG2 AS FLAG2, D712A.FLAG3 AS FLAG3, "
                          "0 AS CLA, 0 AS CLAZK, 0 AS F1, 0 AS F2, 0 AS F3, 0 AS TJ, 0 AS G_ZK, 0 AS DJ_VIP, "
                          "0 AS G_VIP, '' AS TM, D712A.XH AS XH FROM D712A WHERE D712A.NOID = %1 AND D712A.WL_ID = %2")
        .arg(n, quoted(goods), quoted(name), topUp ? QStringLiteral("1") : QStringLiteral("0"),
             topUp ? QStringLiteral("D712A.SJ") : QStringLiteral("D712A.ODJ"),
             topUp ? QStringLiteral("D712A.SMONEY") : QStringLiteral("D712A.OMONEY"));
}

} // namespace

QString TMainForm::BuildBillReloadSql(const QString &noid)
{
    const QString n = quoted(noid);
    // The quantity is the sum of the ten slots, so a return with only S3 = -1 gives -1.
    QString sum = QStringLiteral("(D712A.S0");
    for (int i = 1; i < 10; ++i)
        sum += QStringLiteral(" + D712A.S%1").arg(i);
    sum += QLatin1Char(')');
    // The names change places here: WL_ID of the result is the style key D1800.K_ID, while K_ID is
    // the WL_ID stored on the bill line. The inner joins drop a line whose goods are gone, but a
    // missing colour or barcode leaves the line in with an empty field. The codes in the NOT IN
    // list are kept out of this part, as reserved lines come from the parts below.
    const QString goods =
        QStringLiteral("SELECT D1800.K_ID AS WL_ID, D712A.WL_ID AS K_ID, D1801.COL_ID AS DW_ID, VD1005.COL_NAME AS DW_NAME, "
                       "VD1005.S AS S, D1800.WL_NAME AS WL_NAME, %2 AS SL, D712A.ODJ AS ODJ, D712A.OMONEY AS OMONEY, "
                       "D712A.ZK AS ZK, D712A.SJ AS SJ, D712A.SMONEY AS SMONEY, D712A.NOTE AS NOTE, D712A.VIPF AS VIPF, "
                       "%3 AS M_INDEX, %4 AS WL_GG, D712A.G AS G, D712A.FLAG1 AS FLAG1, D712A.FLAG2 AS FLAG2, "
                       "D712A.FLAG3 AS FLAG3, 0 AS CLA, 0 AS CLAZK, 0 AS F1, 0 AS F2, 0 AS F3, 0 AS TJ, 0 AS G_ZK, "
                       "0 AS DJ_VIP, 0 AS G_VIP, D1809.TM AS TM, D712A.XH AS XH "
                       "FROM D712A INNER JOIN D1801 ON D1801.WL_ID = D712A.WL_ID "
                       "INNER JOIN D1800 ON D1800.K_ID = D1801.K_ID "
                       "INNER JOIN D1006 ON D1006.M_ID = D1800.M_ID "
                       "LEFT JOIN VD1005 ON VD1005.COL_ID = D1801.COL_ID "
                       "LEFT JOIN D1809 ON D1809.WL_ID = D712A.WL_ID AND D1809.M_INDEX = %3 "
                       "WHERE D712A.NOID = %1 AND D712A.WL_ID NOT IN ('Z', 'ZZZZZ', 'ZZZZC')")
            .arg(n, sum, slotOf(QString()), slotOf(QStringLiteral("D1006.M")));
    // The ORDER BY holds for the whole union, so the reserved lines are sorted among the goods by
    // G and do not simply follow them.
    return goods + QStringLiteral(" UNION ALL ") + systemPart(n, kRedemptionGoods, QStringLiteral("【積分換購】"), false)
           + QStringLiteral(" UNION ALL ") + systemPart(n, kRebateGoods, QStringLiteral("【滿額折現金】"), false)
           + QStringLiteral(" UNION ALL ") + systemPart(n, kTopUpGoods, QStringLiteral("【儲值卡充值】"), true)
           + QStringLiteral(" ORDER BY G, WL_ID");
}

// Loads a stored bill into m_bill for viewing and returns false when its header is not found. The
// header is read first, so an unknown number leaves the lines on the screen as they are. The
// callers check for open goods lines beforehand, because a bill that is found replaces m_bill.
bool TMainForm::showOldBill(const QString &noid)
{
    m_bill.redemptionAmount = Decimal();
    TFrm_Sys_Global &g = m_app.global();
    const bool offline = TFrm_Sys_Global::isOffline();
    const QString n = quoted(noid);
    Dataset head;
    const QString headSql =
        QStringLiteral("SELECT D712.*, SYS_USER.USER_NAME AS USER_NAME, D702.VIPID AS V1, D702.VIPF AS V2, D712.VIPF AS V3, "
                       "(SELECT SUM(OMONEY) FROM D712A WHERE NOID = %1 AND WL_ID <> 'Z') AS V4, "
                       "(SELECT SUM(OMONEY) - SUM(SMONEY) FROM D712A WHERE NOID = %1 AND WL_ID <> 'Z') AS V5 "
                       "FROM D712 LEFT JOIN SYS_USER ON SYS_USER.USER_ID = D712.USER_ID "
                       "LEFT JOIN D702 ON D702.VIPID = D712.VIPID WHERE D712.NOID = %1")
            .arg(n);
    if (!g.OpenDualSql(head, headSql, offline) || head.isEmpty()) {
        setHelp(QStringLiteral("不存在或無效單據!"));
        return false;
    }
    Dataset lines;
    // Asks for the offline state again instead of using the value from above, so a change during
    // the header query counts for the lines.
    g.OpenDualSql(lines, BuildBillReloadSql(noid), TFrm_Sys_Global::isOffline());
    m_bill.ResetBill();
    for (int r = 0; r < lines.rowCount(); ++r) {
        BillLine l;
        // A NULL from the left joins turns into an empty text or 0 through the QVariant
        // conversions.
        auto v = [&](const char *f) { return lines.value(r, QLatin1String(f)); };
        l.noid = noid;
        l.xh = v("XH").toInt();
        l.tm = v("TM").toString();
        l.wlId = v("WL_ID").toString();
        l.wlName = v("WL_NAME").toString();
        l.wlGg = v("WL_GG").toString();
        l.dwId = v("DW_ID").toString();
        l.dwName = v("DW_NAME").toString();
        l.s = v("S").toString();
        l.sl = v("SL").toLongLong();
        l.odj = Decimal::fromVariant(v("ODJ"));
        l.omoney = Decimal::fromVariant(v("OMONEY"));
        l.zk = Decimal::fromVariant(v("ZK"));
        l.sj = Decimal::fromVariant(v("SJ"));
        l.smoney = Decimal::fromVariant(v("SMONEY"));
        l.note = v("NOTE").toString();
        l.vipf = v("VIPF").toInt() != 0;
        l.mIndex = v("M_INDEX").toInt();
        l.g = v("G").toInt();
        l.flag1 = v("FLAG1").toInt();
        l.flag2 = v("FLAG2").toInt();
        l.flag3 = v("FLAG3").toInt();
        // The amount is not in the header query's result as such, so it is taken back from the
        // redemption line; if there were several, the last would count.
        if (l.wlId == kRedemptionGoods)
            m_bill.redemptionAmount = l.smoney;
        m_bill.lines.append(l);
    }
    // -1 stands for "no current line" when the bill has none.
    m_bill.current = m_bill.lines.isEmpty() ? -1 : 0;
    // Marks the bill as shown for viewing only; the help text set below tells the cashier that any
    // key but F9 and F10 goes back.
    resetOnNextKey = true;
    shownNoid = noid;
    refreshBill();
    // These labels come from the header row, since the member fields of m_bill are not filled for
    // an old bill.
    Lbl_Card->setText(head.value(0, QStringLiteral("VIPID")).toString());
    Lbl_Cashier->setText(head.value(0, QStringLiteral("USER_NAME")).toString());
    Lbl_Salesperson->setText(head.value(0, QStringLiteral("YW_ID")).toString());
    showBillNumber(noid);
    const QString zk = Decimal::fromVariant(head.value(0, QStringLiteral("VIPZK"))).toString();
    // A discount of 1 means full price, so the label stays empty; 0.9 would be shown.
    Lbl_MemberDiscount->setText(zk == QLatin1String("1") ? QString() : zk);
    Lbl_MemberName->clear();
    Lbl_Points->clear();
    Lbl_Stored->setText(QStringLiteral("0"));
    setHelp(QStringLiteral("查單狀態,F9重打小票,F10查看收銀小票,其他鍵返回"));
    return true;
}

void TMainForm::findBill()
{
    // An old bill would overwrite m_bill, so open goods lines must be finished or held first.
    if (m_bill.hasGoodsLines()) {
        setHelp(QStringLiteral("當前還有未處理的銷售業務!請處理后再進行查詢!"));
        return;
    }
    m_bill.redemptionAmount = Decimal();
    QString noid;
    // When chooseBill is set it takes the place of the dialog and gets the terminal number. An
    // empty answer from either means that nothing was chosen.
    if (chooseBill) {
        noid = chooseBill(m_app.session().terminalId);
    } else {
        TS006 dialog(m_app.global(), m_app.session(), this);
        dialog.LoadRecentBills(QString(), m_app.session().terminalId);
        if (execDialog(dialog) == QDialog::Accepted)
            noid = dialog.chosenBill();
    }
    if (!noid.isEmpty())
        showOldBill(noid);
}

// The last bill is the one with the greatest NOID of this terminal, not the one with the latest
// date.
void TMainForm::lastBill()
{
    if (m_bill.hasGoodsLines()) {
        setHelp(QStringLiteral("當前還有未處理的銷售業務!請處理后再進行查詢!"));
        return;
    }
    Dataset last;
    m_app.global().OpenDualSql(last, QStringLiteral("select max(NOID) AS NOID FROM D712 WHERE ZD_ID=")
                                         + quoted(m_app.session().terminalId),
                               TFrm_Sys_Global::isOffline());
    // max() gives a row even when the terminal has no bills, with NULL in it, so the value has to
    // be tested as well as the row.
    const QString noid = last.isEmpty() ? QString() : last.value(0, QStringLiteral("NOID")).toString();
    if (noid.isEmpty()) {
        setHelp(QStringLiteral("不存在或無效單據!"));
        return;
    }
    showOldBill(noid);
}



// One key works both ways: with goods lines on the screen the bill is held, without them the list
// of held bills is offered and the chosen one comes back. While the summary is shown the key does
// nothing.
void TMainForm::holdOrRecall()
{
    if (summaryShown())
        return;
    HeldBills held(m_app.global().store());
    QString error;
    if (m_bill.hasGoodsLines()) {
        // The amount is already zero when hold() gets the bill; the recall below takes it again
        // from the redemption line.
        m_bill.redemptionAmount = Decimal();
        const QString discount = Lbl_MemberDiscount->text();
        const QString at = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // 0 means the bill was not written, so ResetBill may only come after this test, or the
        // sale would be lost.
        if (held.hold(m_bill, discount, at, &error) == 0) {
            // A bill that cannot be written stays on the screen.
            setHelp(QStringLiteral("掛單失敗: ") + error);
            return;
        }
        m_bill.ResetBill();
        inputLine()->clear();
        refreshBill();
        setHelp(QStringLiteral("已掛起一張銷售單!"));
        return;
    }
    TS003 dialog(this);
    dialog.setEntries(held.list(&error));
    // The dialog can be accepted without an entry; its answer then has number 0.
    if (execDialog(dialog) != QDialog::Accepted || dialog.answer.number == 0)
        return;
    const HeldEntry entry = dialog.answer;
    QVector<BillLine> lines;
    // Reads into a separate list, so a failed read leaves m_bill as it was and the held bill in
    // the store.
    if (!held.read(entry.number, &lines, &error))
        return;   // errors of the recall are swallowed
    m_bill.ResetBill();
    m_bill.lines = lines;
    // Selling goes on at the last line, so three lines give 2; showOldBill starts at the first
    // instead.
    m_bill.current = lines.isEmpty() ? -1 : int(lines.size()) - 1;
    m_bill.memberCard = entry.memberCard;
    Decimal zk;
    // The discount was held as the text of its label, which may be empty. Blank or unreadable text
    // becomes 1, that is no discount, and "0.9" becomes 0.9.
    m_bill.memberDiscount = entry.discount.trimmed().isEmpty() || !Decimal::parse(entry.discount.trimmed(), &zk)
                                ? Decimal::fromInt(1)
                                : zk;
    // Only the card and the discount come from the held entry. Name, points, stored value and
    // grade are read again, so they are those of today; if the member is not found, the card and
    // discount still apply. The grade is VIPGRARD plus 1, so a stored 0 gives 1.
    if (!entry.memberCard.isEmpty()) {
        Dataset member;
        if (m_app.global().OpenDualSql(member,
                                       QStringLiteral("select VIPNAME,vipf,VIPM,VIPGRARD + 1 AS G FROM D702 WHERE vipid=")
                                           + quoted(entry.memberCard),
                                       TFrm_Sys_Global::isOffline())
            && !member.isEmpty()) {
            m_bill.memberName = member.value(0, QStringLiteral("VIPNAME")).toString();
            m_bill.memberPoints = Decimal::fromVariant(member.value(0, QStringLiteral("vipf")));
            m_bill.memberStored = Decimal::fromVariant(member.value(0, QStringLiteral("VIPM")));
            m_bill.memberGrade = member.value(0, QStringLiteral("G")).toString();
        }
    }
    for (const BillLine &l : std::as_const(m_bill.lines))
        if (l.wlId == kRedemptionGoods)
            m_bill.redemptionAmount = l.smoney;
    // The held copy goes only now that its lines are back in m_bill; removing it earlier would
    // lose the bill if the read failed.
    held.remove(entry.number, &error);
    refreshBill();
    // Comparing texts is enough, because the first ten characters of the time written on holding
    // are yyyy-MM-dd, which sorts like the date itself.
    const bool earlierDay = entry.heldAt.left(10) < QDate::currentDate().toString(Qt::ISODate);
    setHelp(earlierDay ? QStringLiteral("還原掛起單據(掛于%1,非今日單據,請核對價格)!").arg(entry.heldAt)
                       : QStringLiteral("還原掛起單據,您可繼續進行銷售!"));
}

// Checks the password of the signed-in user, given as an MD5 text. Online the server's answer is
// final and exactly one row means yes; the local store is asked only when the terminal is offline,
// or goes offline during the call.
bool TMainForm::checkLockPassword(const QString &md5)
{
    const QString user = G_UserId().get();
    if (!TFrm_Sys_Global::isOffline()) {
        Dataset answer;
        if (opensql(answer, QStringLiteral("719"),
                    QStringLiteral("EXEC SYS_CHKPWD @user_id=") + quoted(user) + QStringLiteral(",@pwd=") + quoted(md5)))
            return answer.rowCount() == 1;
        // A query that failed while the terminal still counts as online is a refusal, not a reason
        // to try the local copy.
        if (!TFrm_Sys_Global::isOffline())
            return false;
    }
    // Offline: the local copy keeps the server's slow hash.
    QString error;
    ResultSet rows;
    // The user goes in as a bound parameter, and no row or more than one is a refusal.
    if (!m_app.global().store().run(QStringLiteral("SELECT PASSWORD FROM SYS_USER WHERE USER_ID = ?1"), {user}, &rows,
                                    &error)
        || rows.rows.size() != 1)
        return false;
    return verifyPasswordMd5(rows.rows.at(0).at(0).toString(), md5);
}

void TMainForm::runLockScreen()
{
    // Stopped so that the idle lock cannot fire again while the lock screen is open.
    LockTimer->stop();
    TS002 dialog(this);
    dialog.PrepareLockScreen(G_UserName().get());
    dialog.verify = [this](const QString &md5) { return checkLockPassword(md5); };
    execDialog(dialog);
    // The time spent locked must not count as idle, or the screen could lock again right after
    // opening. With lockSeconds at 0 the timer stays off.
    IdleSeconds = 0;
    if (m_app.settings().lockSeconds != 0)
        LockTimer->start();
}

void TMainForm::runBillDate()
{
    TS012 dialog(this);
    dialog.PrepareBillDate(m_billDateFollowsClock, Lbl_Date->text());
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // Cancelling changes neither the flag nor the label. When the date follows the clock the label
    // shows the present time at once; otherwise it keeps the picked date.
    m_billDateFollowsClock = dialog.followsClock();
    Lbl_Date->setText(m_billDateFollowsClock ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                             : dialog.pickedDate());
}

// Gives the input line its dialogs as callbacks, so it can ask the cashier without knowing the
// dialog classes. They capture this form and use it as parent, so they must not be called once the
// form is gone.
void TMainForm::wireInputDialogs()
{
    m_input->pickGoods = [this](const Dataset &rows) {
        TS009 dialog(this);
        dialog.ShowChoices(rows);
        // -1 tells the input line that no row was chosen; the member choice below answers the same
        // way.
        return execDialog(dialog) == QDialog::Accepted ? dialog.chosenRow() : -1;
    };
    m_input->pickMember = [this](const Dataset &rows) {
        TS015 dialog(this);
        dialog.ShowChoices(rows);
        return execDialog(dialog) == QDialog::Accepted ? dialog.chosenRow() : -1;
    };
    // Offers the redemption options with the highest points first. Cancelling gives nullopt, which
    // differs from an option with zero values.
    m_input->chooseRedemption = [this](const Decimal &points, bool hasMember, bool mayChoose, const QString &name,
                                       const QString &card) -> std::optional<RedemptionOption> {
        Dataset options;
        opensql(options, QStringLiteral("705"), QStringLiteral("select * from d705 order by vipf desc,vipfm desc"));
        TS013 dialog(this);
        dialog.LoadRedemptionOptions(card, name, points, hasMember, mayChoose, options);
        if (execDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        return RedemptionOption{dialog.optionPoints(), dialog.optionCash()};
    };
    m_input->newMember = [this] {
        TF3701_1 editor(this);
        editor.SetStatus(nullptr);
        execDialog(editor);
        // How the editor was closed is not looked at, so the caller learns the outcome only from
        // the text in CardResult.
        return editor.CardResult;
    };
}

void TMainForm::todaysSales()
{
    const QDate day = zarvo::today();
    Dataset summary;
    m_app.global().OpenDualSql(
        summary,
        QStringLiteral("SELECT MAX(BDATE) AS DATE1, MIN(BDATE) AS DATE2, COUNT(*) AS ACOUNT, SUM(S1)AS S1, SUM(S2) AS "
                       "S2, SUM(S3) AS S3, SUM(S4) AS S4, SUM(S5) AS S5, SUM(S6) AS S6, SUM(S7) AS S7 FROM D712 WHERE "
                       "(BDATE >= %1) AND (BDATE < %2) AND (ZD_ID = %3) AND  (USER_ID = %4)")
            .arg(quoted(day.toString(Qt::ISODate)), quoted(day.addDays(1).toString(Qt::ISODate)),
                 quoted(m_app.session().terminalId), quoted(G_UserId().get())),
        TFrm_Sys_Global::isOffline());
    // The dialog reads its lines itself, for this terminal and user, and starts with the period of
    // today. It is filled before it is shown.
    TS007 dialog(m_app.global(), G_UserId().get(), this);
    dialog.LoadSalesDetails(m_app.session().terminalId);
    execDialog(dialog);
}

// Sorted by name, because the settings keep only the position of a skin: a new file that sorts
// earlier moves the ones after it. Without the folder the list is empty.
QStringList TMainForm::skinFiles() const
{
    QDir dir(QDir(m_app.programFolder()).filePath(QStringLiteral("skin")));
    return dir.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
}

// Expects an index of 0 or more. It is wrapped by the number of files, so a stored 5 with three
// skins left gives 2.
void TMainForm::applySkin(int index)
{
    const QStringList skins = skinFiles();
    if (skins.isEmpty())
        return;
    m_skinIndex = index % skins.size();
    QFile file(QDir(m_app.programFolder()).filePath(QStringLiteral("skin/") + skins.at(m_skinIndex)));
    // A file that cannot be opened gives an empty style sheet, which takes the former skin off.
    m_skin = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    Pnl_top->setStyleSheet(m_skin);
    Pnl_bom->setStyleSheet(m_skin);
    // Dialogs that are open get the new skin too, as they would otherwise keep the old one until
    // closed.
    for (QDialog *d : findChildren<QDialog *>())
        if (d->isVisible())
            d->setStyleSheet(m_skin);
}

void TMainForm::nextSkin()
{
    if (!colourLayout()) {
        setHelp(QStringLiteral("黑白風格不能進行主題切換!請先切換成彩色方式"));
        return;
    }
    const QStringList skins = skinFiles();
    if (skins.isEmpty())
        return;
    // After the last skin comes the first: with three files, 2 is followed by 0. The choice is
    // written to the second settings file before it is applied.
    const int next = (m_skinIndex + 1) % skins.size();
    IniFile(secondIniPath(m_app.programFolder(), m_app.settings().iniFileName))
        .writeInteger(QStringLiteral("POS"), QStringLiteral("skinlistindex"), next);
    applySkin(next);
}

void TMainForm::startCalculator()
{
    // A configured calculator, started once and never through a shell.
    if (m_calculator && m_calculator->state() != QProcess::NotRunning)
        return;
    // Read at each start, so a changed setting counts without restarting the program.
    const QString program = IniFile(settingsPath(m_app.programFolder())).readString(QStringLiteral("POS"), QStringLiteral("CALC"), QString());
    if (program.trimmed().isEmpty()) {
        setHelp(QStringLiteral("未設定計算器程序!"));
        return;
    }
    // One process object is made and used again. It belongs to the form, so a calculator still
    // running is ended when the form is destroyed.
    if (!m_calculator)
        m_calculator = new QProcess(this);
    // The whole setting is taken as the program path: blanks in it need no quotes, but it cannot
    // carry arguments.
    m_calculator->setProgram(program.trimmed());
    m_calculator->setArguments({});
    m_calculator->start();
}

// The dialog changes DBGridEh while it is open, so its result needs no handling here. Edi_col is
// the carrier that receives the chosen colours.
void TMainForm::runGridSettings()
{
    TS008 dialog(this);
    dialog.PrepareGridSettings(DBGridEh, Edi_col);
    execDialog(dialog);
}

} // namespace zarvo::pos
