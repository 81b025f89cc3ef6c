/*
 * Turns one entered text into a change of the bill or a refusal to show. enter() splits off a
 * prefix, parses its number, checks switches and rights, and hands over to one command method;
 * text without a prefix goes to the goods look-up. Commands that move money edit the bill's lines
 * first and then call afterChange(), which recomputes the threshold rebate over the finished
 * lines. The look-up asks the server while the till is online and the local store otherwise,
 * including when the server query itself has just switched the till offline.
 */
#include "tillinput.h"

#include "poslog.h"
#include "sysglobal.h"

#include "common/sqlliteral.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace zarvo::pos {

namespace {

const QString kNoRight = QStringLiteral("您無權使用該功能!");
const QString kNoRightOrOffline = QStringLiteral("您沒有權限使用該功能或是離線狀態也不可使用!");
const QString kNotShiftUser = QStringLiteral("不是當班用戶不可進行收銀功能");
const QString kNoReturnRight = QStringLiteral("您無權使用【退貨】功能!");

// Blanks around the number are dropped, so "+ 5" reads as 5 even when the text has not passed
// through filterTyped().
bool numberOf(const QString &text, Decimal *out)
{
    return Decimal::parse(text.trimmed(), out);
}

// The division goes through a double, so both callers round the result before storing it: 80
// becomes 0.80.
Decimal hundredth(const Decimal &p) { return Decimal::fromDouble(p.toDouble() / 100.0); }

// A percentage that gives something away or raises the price counts as no number.
bool validPercent(const Decimal &p) { return Decimal() < p && !(Decimal::fromInt(100) < p); }

// Picks one of ten numbered columns by the row's M_INDEX: with D1802 and K, index 3 reads
// D1802.K3. An index outside 0 to 9 matches no branch and yields NULL.
QString slotCase(const QString &table, const QString &prefix)
{
    QString sql = QStringLiteral("CASE D1809.M_INDEX");
    for (int i = 0; i < 10; ++i)
        sql += QStringLiteral(" WHEN ") + QString::number(i) + QStringLiteral(" THEN ") + table
               + QLatin1Char('.') + prefix + QString::number(i);
    return sql + QStringLiteral(" END");
}

// Both halves of the UNION in onlineLookupSql() take their columns from here, which keeps them
// equal in number and order as UNION requires.
QString goodsColumns(bool online)
{
    QString sql = QStringLiteral(
        "D1800.VIPF AS VIPF, D1800.K_ID AS WL_ID, D1809.TM AS TM, D1800.WL_NAME AS WL_NAME, "
        "D1800.PP AS PP, D1809.M_INDEX AS M_INDEX, D1801.COL_ID AS DW_ID, %1.COL_NAME AS DW_NAME, ")
                      .arg(online ? QStringLiteral("D1005") : QStringLiteral("VD1005"));
    sql += slotCase(QStringLiteral("D1802"), QStringLiteral("K")) + QStringLiteral(" AS ABASE, ");
    sql += slotCase(QStringLiteral("D1006"), QStringLiteral("M")) + QStringLiteral(" AS WL_GG, ");
    sql += QStringLiteral("D1800.PFJ AS SJ, ");
    // The promotion columns come from the per-warehouse VD704 online. That table is left-joined,
    // so goods without a row there still appear, with these columns NULL.
    const QString p = online ? QStringLiteral("VD704") : QStringLiteral("D1800");
    sql += QStringLiteral("%1.I AS I, %1.G AS G, %1.FLAG1 AS FLAG1, %1.FLAG2 AS FLAG2, "
                          "%1.FLAG3 AS FLAG3, %1.CLA AS CLA, %1.CLAZK AS CLAZK, %1.F1 AS F1, "
                          "%1.F2 AS F2, %1.F3 AS F3, %1.TJ AS TJ, %1.G_ZK AS G_ZK, "
                          "%1.DJ_VIP AS DJ_VIP, %1.G_VIP AS G_VIP, %1.FA AS FA")
               .arg(p);
    return sql;
}

// The outer parentheses are needed because the caller appends AND conditions, and AND binds
// tighter than OR.
QString containsCondition(const QString &a)
{
    const QString like = likeContains(a);
    return QStringLiteral("(D1800.K_ID LIKE %1 ESCAPE '\\' OR D1809.TM LIKE %1 ESCAPE '\\' OR "
                          "D1800.PYM LIKE %1 ESCAPE '\\' OR D1800.WL_NAME LIKE %1 ESCAPE '\\')")
        .arg(like);
}

} // namespace

// The backslash must be escaped first; done last, it would double the backslashes just put before
// % and _. Typed 5%_a becomes the pattern %5\%\_a%. The statement has to name the backslash in an
// ESCAPE clause for this to work.
QString likeContains(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return quoted(QLatin1Char('%') + escaped + QLatin1Char('%'));
}

// Keeps references to the three objects, so they must outlive this one.
TTillInput::TTillInput(TPosBill &bill, PosSession &session, TFrm_Sys_Global &global)
    : m_bill(bill), m_session(session), m_global(global)
{
}

QString TTillInput::filterTyped(const QString &text, bool savingBusy)
{
    if (savingBusy)
        return {};
    // Unwanted characters go before the cut, so they use up none of the 30 places.
    QString kept;
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QLatin1Char('\n'))
            kept += c;
    return kept.left(kMaxLength);
}

QString TTillInput::hintFor(const QString &text)
{
    static const QList<QPair<QString, QString>> hints = {
        {QStringLiteral("++"), QStringLiteral("金額更改,后面請輸入金額")},
        {QStringLiteral("//"), QStringLiteral("備注，后面請輸入備注內容")},
        {QStringLiteral("+-"), QStringLiteral("退貨功能,后面請輸入退貨數量")},
        {QStringLiteral("--"), QStringLiteral("回車進入【積分換購】選擇!")},
        {QStringLiteral(".."), QStringLiteral("整單打折，后面輸入折扣【8折輸入->.80】")},
        {QStringLiteral("."), QStringLiteral("當前商品打折，后面輸入折扣【8折輸入->.80】")},
        {QStringLiteral("*"), QStringLiteral("后面請錄入 卡號，稱呼，電話，生日 進行檢索 ! 留空為清空本單會員號")},
        {QStringLiteral("**"), QStringLiteral("會員充值金額，后面輸入充值的金額")},
        {QStringLiteral("+"), QStringLiteral("數量更改，后面輸入數量 ")},
        {QStringLiteral("/"), QStringLiteral("請輸入營業員號,不輸為清空營業員號")}};
    // The whole text has to equal a prefix, so the hint disappears once a value follows, and "."
    // cannot be mistaken for "..".
    const QString t = text.trimmed();
    for (const auto &h : hints)
        if (t == h.first)
            return h.second;
    return {};
}

// help() and dialog() differ in where the message is shown. Commands return them before touching
// the bill, so a refusal leaves it as it was and `changed` stays false.
InputResult TTillInput::help(const QString &text) const
{
    InputResult r;
    r.where = InputResult::HelpLine;
    r.message = text;
    return r;
}

InputResult TTillInput::dialog(const QString &text) const
{
    InputResult r;
    r.where = InputResult::Dialog;
    r.message = text;
    return r;
}

// To be called after the lines have their new quantities and prices, since the rebate is worked
// out from them. The number of ignored groups before the call marks where new entries begin, so
// groups logged earlier are not logged again; this relies on the list growing at its end.
void TTillInput::afterChange()
{
    const int known = int(m_bill.ignoredGroups().size());
    m_bill.ApplyThresholdRebate();
    // A promotion group that can give no reward is logged the first time it is met.
    const QVector<int> ignored = m_bill.ignoredGroups();
    for (int i = known; i < ignored.size(); ++i)
        appendPosLog(m_global.programFolder(),
                     QStringLiteral("促銷組%1的滿額折現設置無效(門檻不大于0或獎勵小于0),未計算\r\n").arg(ignored.at(i)));
}

InputResult TTillInput::enter(const QString &text)
{
    if (text.contains(QLatin1Char('\'')))
        return help(QStringLiteral("不能帶有單引號!"));
    const QString t = text.trimmed();
    // Enter on an empty line asks for settlement, but not when the bill has no goods lines.
    if (t.isEmpty()) {
        InputResult r;
        r.settle = m_bill.hasGoodsLines();
        return r;
    }
    // "**100" gives p1 "*", p2 "**", r1 "*100" and r2 "100". Below, a two-character prefix must be
    // tested before the single one it starts with: were "/" tested before "//", a note would be
    // taken for a salesperson's number.
    const QString p1 = t.left(1);
    const QString p2 = t.size() >= 2 ? t.left(2).toUpper() : QString();
    const QString r1 = t.size() >= 2 ? t.mid(1) : QString();
    const QString r2 = t.size() >= 2 ? t.mid(2) : QString();
    Decimal number;
    const bool p2Number = p2 == QLatin1String("..") || p2 == QLatin1String("++") || p2 == QLatin1String("**");
    // Numbers are parsed before rights are checked, and one that cannot be read ends the command
    // without a message. "+-" is deliberately absent here: "+-2" goes to the "+" branch, where r1
    // is "-2", and so reaches quantity() as -2.
    if (p2Number) {
        if (!numberOf(r2, &number))
            return {};
    } else if (p1 == QLatin1String(".") || p1 == QLatin1String("+")) {
        if (!numberOf(r1, &number))
            return {};
    }
    const bool needsLine = p2 == QLatin1String("..") || p2 == QLatin1String("++")
                           || p2 == QLatin1String("//") || p1 == QLatin1String(".")
                           || p1 == QLatin1String("+");
    if (needsLine && !m_bill.hasGoodsLines())
        return {};

    InputResult r;
    if (p2 == QLatin1String("//")) {
        // "//" alone clears the note. No amount moves, so afterChange() is not needed.
        if (BillLine *line = m_bill.currentLine()) {
            line->note = r2.left(50);
            r.changed = true;
        }
        return r;
    }
    if (p2 == QLatin1String("--"))
        return redemption();
    if (p2 == QLatin1String("..")) {
        if (!m_session.discountEnabled)
            return help(QStringLiteral("系統設定不可使用打折功能!"));
        if (!m_session.hasRight(6))
            return help(kNoRight);
        return billDiscount(number);
    }
    if (p2 == QLatin1String("++")) {
        if (!m_session.hasRight(12))
            return help(kNoRight);
        return amount(number);
    }
    if (p1 == QLatin1String(".")) {
        if (!m_session.discountEnabled)
            return help(QStringLiteral("系統設定不可使用打折功能!"));
        if (!m_session.hasRight(6))
            return help(kNoRight);
        return lineDiscount(number);
    }
    if (p2 == QLatin1String("**"))
        return topUp(number);
    // Must come before the "*" test, which would search for a member matching "+". Creating a
    // member is refused offline, while the search under "*" also works on the local store.
    if (p2 == QLatin1String("*+")) {
        if (TFrm_Sys_Global::isOffline() || !m_session.hasRight(14))
            return help(kNoRightOrOffline);
        // A cancelled editor leaves nothing behind (no stale card).
        r.nextInput = newMember ? newMember() : QString();
        return r;
    }
    if (p1 == QLatin1String("*")) {
        if (!m_session.hasRight(14))
            return help(kNoRightOrOffline);
        return member(r1.trimmed());
    }
    if (p1 == QLatin1String("/"))
        return salesperson(r1.trimmed());
    if (p1 == QLatin1String("+")) {
        if (!m_session.hasRight(12))
            return help(kNoRight);
        return quantity(number);
    }
    return goods(t);
}

InputResult TTillInput::quantity(const Decimal &q)
{
    BillLine *line = m_bill.currentLine();
    if (!line || line->g >= 20)
        return {};
    // The range is checked before llround, whose result is unspecified for values that do not fit
    // its type.
    const double value = q.toDouble();
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return help(QStringLiteral("數量超出范圍!"));
    // Exactly 1 and -1 pass. Fractions beyond them are rounded half away from zero, 1.5 to 2 and
    // -1.5 to -2, so the stored quantity cannot become 0 here.
    if (value > -1 && value < 1)
        return help(QStringLiteral("數量必須 小于-1 且大于 1"));
    if (value < 0 && !m_session.hasRight(16))
        return help(kNoReturnRight);
    line->sl = qint64(std::llround(value));
    line->omoney = m_bill.RoundAmount(multiply(line->sj, line->sl));
    line->smoney = line->omoney;
    afterChange();
    InputResult r;
    r.changed = true;
    return r;
}

// Sets the line's total and works back to discount and unit price. The quantity takes the sign of
// the money: -15 on a line of 2 makes it -2, and a positive amount turns a return back into a
// sale.
InputResult TTillInput::amount(const Decimal &a)
{
    BillLine *line = m_bill.currentLine();
    if (!line || !line->priceChangeable())
        return {};
    const Decimal money = m_bill.RoundAmount(a);
    qint64 sl = line->sl;
    if ((money.isNegative() && sl > 0) || (Decimal() < money && sl < 0))
        sl = -sl;
    // Turning a sale into a return is a return: it needs the return right like "+-".
    if (sl < 0 && line->sl > 0 && !m_session.hasRight(16))
        return help(kNoReturnRight);
    line->sl = sl;
    line->omoney = money;
    line->smoney = money;
    // The member discount is part of the base, so zk holds the line's own discount alone. With odj
    // 10, quantity 2, member discount 0.9 and amount 9, the base is 18, zk 0.50 and sj 4.50. A
    // zero base gives zk 1 instead of a division by zero.
    const double base = line->odj.toDouble() * double(sl) * m_bill.memberDiscount.toDouble();
    line->zk = base != 0 ? TPosBill::RoundCents(Decimal::fromDouble(money.toDouble() / base))
                         : Decimal::fromInt(1);
    line->sj = sl != 0 ? formatted(Decimal::fromDouble(money.toDouble() / double(sl)), 18, 2) : line->odj;
    afterChange();
    InputResult r;
    r.changed = true;
    return r;
}

// 100 is accepted and sets zk to 1, which takes a discount back. RoundAmount is applied to the
// unit price here, whereas billDiscount() applies it to the line total.
InputResult TTillInput::lineDiscount(const Decimal &p)
{
    BillLine *line = m_bill.currentLine();
    if (!line || !line->priceChangeable() || !validPercent(p))
        return {};
    line->zk = formatted(hundredth(p), 5, 2);
    line->sj = m_bill.RoundAmount(multiply(multiply(line->odj, line->zk), m_bill.memberDiscount));
    line->omoney = multiply(line->sj, line->sl);
    line->smoney = line->omoney;
    afterChange();
    InputResult r;
    r.changed = true;
    return r;
}

InputResult TTillInput::billDiscount(const Decimal &p)
{
    if (!validPercent(p))
        return {};
    const Decimal zk = TPosBill::RoundCents(hundredth(p));
    // Lines whose price may not change are skipped, so the bill's discount can cover a part of the
    // lines.
    for (BillLine &line : m_bill.lines) {
        if (!line.priceChangeable())
            continue;
        line.zk = zk;
        line.sj = formatted(multiply(multiply(line.odj, zk), m_bill.memberDiscount), 10, 2);
        line.omoney = m_bill.RoundAmount(multiply(line.sj, line.sl));
        line.smoney = line.omoney;
    }
    afterChange();
    InputResult r;
    r.changed = true;
    return r;
}

// Call it after memberDiscount is set and before afterChange(), so that the rebate sees the new
// prices.
void TTillInput::repriceAll()
{
    for (BillLine &line : m_bill.lines)
        if (line.priceChangeable())
            m_bill.reprice(line);
}

InputResult TTillInput::member(const QString &search)
{
    // Standing before the empty-search branch, this blocks clearing the member as well as setting
    // one.
    if (m_session.memberFirst && m_bill.hasGoodsLines())
        return help(QStringLiteral("如存在銷售商品項，【VIP】將不可增加或清除!請在錄入商品前確認VIP資料!"));
    InputResult r;
    r.changed = true;
    if (search.isEmpty()) {
        m_bill.memberCard.clear();
        m_bill.memberName.clear();
        m_bill.memberGrade.clear();
        m_bill.memberDiscount = Decimal::fromInt(1);
        m_bill.memberPoints = Decimal();
        m_bill.memberStored = Decimal();
        repriceAll();
        afterChange();
        return r;
    }
    const QString like = likeContains(search);
    // The card must match exactly, while phone, name and birth date may contain the text. G is the
    // stored grade plus one. Both values go into a single arg() call, because with chained calls a
    // typed "%2" would itself be taken as a placeholder.
    const QString sql =
        QStringLiteral("SELECT D702.*, CAST(VIPGRARD AS integer) + 1 AS G FROM D702 WHERE T=0 AND "
                       "(VIPID=%1 OR VIPTEL LIKE %2 ESCAPE '\\' OR VIPNAME LIKE %2 ESCAPE '\\' "
                       "OR BIRDATE LIKE %2 ESCAPE '\\') ORDER BY VIPID")
            .arg(quoted(search), like);
    Dataset rows;
    m_global.OpenDualSql(rows, sql, TFrm_Sys_Global::isOffline());
    if (rows.isEmpty())
        return dialog(QStringLiteral("該會員卡號無效"));
    int row = 0;
    if (rows.rowCount() > 1) {
        // Without a hook, or when the choice is cancelled, the row is -1 and the bill keeps its
        // previous member, as its fields are assigned further down.
        row = pickMember ? pickMember(rows) : -1;
        if (row < 0 || row >= rows.rowCount())
            return {};
    }
    m_bill.memberCard = rows.value(row, QStringLiteral("VIPID")).toString();
    m_bill.memberName = rows.value(row, QStringLiteral("VIPNAME")).toString();
    m_bill.memberGrade = rows.value(row, QStringLiteral("G")).toString();
    m_bill.memberDiscount = Decimal::fromVariant(rows.value(row, QStringLiteral("VIPZK")));
    m_bill.memberPoints = Decimal::fromVariant(rows.value(row, QStringLiteral("VIPF")));
    m_bill.memberStored = Decimal::fromVariant(rows.value(row, QStringLiteral("VIPM")));
    repriceAll();
    afterChange();
    return r;
}

// An empty id skips the check and clears the salesperson. The field belongs to the whole bill and
// moves no amount, so there is no rebate to recompute.
InputResult TTillInput::salesperson(const QString &id)
{
    if (!id.isEmpty()) {
        Dataset rows;
        m_global.OpenDualSql(rows, QStringLiteral("SELECT YW_ID FROM D1101 WHERE T=0 AND yw_id=") + quoted(id),
                             TFrm_Sys_Global::isOffline());
        if (rows.isEmpty())
            return dialog(QStringLiteral("該營業員號無效"));
    }
    m_bill.salesperson = id;
    InputResult r;
    r.changed = true;
    return r;
}

InputResult TTillInput::redemption()
{
    if (TFrm_Sys_Global::isOffline())
        return help(QStringLiteral("離線狀態不可使用【積分換購】功能"));
    if (!chooseRedemption)
        return {};
    const std::optional<RedemptionOption> option =
        chooseRedemption(m_bill.memberPoints, m_bill.hasMember(), m_session.hasRight(11),
                         m_bill.memberName, m_bill.memberCard);
    if (!option)
        return {};
    // An option that gives points or adds a charge is no redemption.
    if (!option->points.isNegative() || Decimal() < option->cash)
        return help(QStringLiteral("該兌換選項無效!積分必須小于0且兌換金額不可大于0"));
    // The bill holds one redemption line; choosing again overwrites it instead of adding a second.
    int at = m_bill.indexOf(kRedemptionGoods);
    if (at < 0) {
        BillLine line;
        line.wlId = kRedemptionGoods;
        m_bill.lines.append(line);
        at = m_bill.lines.size() - 1;
    }
    // Taken after the append, which may move the list's storage and would leave an earlier
    // reference dangling.
    BillLine &line = m_bill.lines[at];
    line.tm.clear();
    line.wlName = QStringLiteral("【積分換購】");
    line.wlGg.clear();
    line.g = 99;
    // The reduction sits in smoney and sj, with quantity and omoney 0: an option of -100 points
    // and cash -5 gives smoney -5. The current line is not moved here, unlike in topUp().
    line.sl = 0;
    line.odj = Decimal();
    line.sj = option->cash;
    line.smoney = option->cash;
    line.zk = Decimal::fromInt(1);
    line.omoney = Decimal();
    line.vipf = true;
    m_bill.redemptionPoints = option->points;
    m_bill.redemptionAmount = option->cash;
    afterChange();
    InputResult r;
    r.changed = true;
    return r;
}

// A top-up needs a member and a bill without goods lines. The amount is stored as typed, without
// RoundAmount, and quantity 1 makes price and total agree.
InputResult TTillInput::topUp(const Decimal &a)
{
    if (m_session.shiftEnabled && !shiftUserOk)
        return dialog(kNotShiftUser);
    if (TFrm_Sys_Global::isOffline() || !m_session.hasRight(14))
        return help(kNoRightOrOffline);
    if (!m_bill.hasMember())
        return dialog(QStringLiteral("請先輸入會員卡"));
    if (m_bill.hasGoodsLines())
        return dialog(QStringLiteral("當前有未處理的銷售業務!充值必須單獨在一單處理."));
    if (!(Decimal() < a))
        return help(QStringLiteral("充值金額必須大于0!"));
    BillLine line;
    line.wlId = kTopUpGoods;
    line.wlName = QStringLiteral("【儲值卡充值】");
    line.sl = 1;
    line.zk = Decimal::fromInt(1);
    line.omoney = a;
    line.smoney = a;
    line.sj = a;
    line.odj = a;
    m_bill.lines.append(line);
    m_bill.current = m_bill.lines.size() - 1;
    afterChange();
    InputResult r;
    r.changed = true;
    r.topUp = true;
    return r;
}

// The text is split at its first dot. "A1.XL" finds goods containing A1 whose WL_GG value is XL,
// "A1." the style A1 exactly, and "A1" whatever contains it.
QString TTillInput::onlineLookupSql(const QString &x, const QString &warehouse)
{
    const int dot = x.indexOf(QLatin1Char('.'));
    const QString a = dot < 0 ? x : x.left(dot);
    const QString b = dot < 0 ? QString() : x.mid(dot + 1);
    QString search;
    if (!b.isEmpty())
        search = containsCondition(a) + QStringLiteral(" AND ") + slotCase(QStringLiteral("D1006"), QStringLiteral("M"))
                 + QStringLiteral("=") + quoted(b);
    else if (dot >= 0)
        search = QStringLiteral("D1800.K_ID=") + quoted(a);
    else
        search = containsCondition(a);
    const QString q = quoted(x);
    // The inner joins drop goods that have no D1802 row for this warehouse.
    const QString from =
        QStringLiteral(" FROM D1809 INNER JOIN D1800 ON D1800.K_ID = D1809.K_ID AND D1800.WL_YS = 1 "
                       "INNER JOIN D1801 ON D1801.WL_ID = D1809.WL_ID "
                       "INNER JOIN D1005 ON D1005.COL_ID = D1801.COL_ID "
                       "INNER JOIN D1802 ON D1802.WL_ID = D1809.WL_ID AND D1802.CK_ID = %1 "
                       "INNER JOIN D1006 ON D1006.M_ID = D1800.M_ID "
                       "LEFT JOIN VD704 ON VD704.K_ID = D1800.K_ID AND VD704.CK_ID = %1 ")
            .arg(quoted(warehouse));
    // True when the whole text is an existing style or barcode. The outer parentheses matter
    // because the second half puts NOT in front; without them it would negate the first EXISTS
    // alone.
    const QString exact =
        QStringLiteral("(EXISTS (SELECT 1 FROM D1800 E WHERE E.WL_YS = 1 AND E.K_ID = %1) OR EXISTS "
                       "(SELECT 1 FROM D1809 B INNER JOIN D1800 E ON E.K_ID = B.K_ID WHERE E.WL_YS = 1 "
                       "AND B.TM = %1))")
            .arg(q);
    // The two halves exclude each other, so UNION ALL yields no row twice and a scanned barcode
    // does not bring in goods that merely contain it. The search text is joined on after arg() has
    // run, so a typed "%1" in it is not replaced.
    return QStringLiteral("SELECT ") + goodsColumns(true) + from
           + QStringLiteral("WHERE ") + exact + QStringLiteral(" AND (D1800.K_ID = %1 OR D1809.TM = %1) ").arg(q)
           + QStringLiteral("UNION ALL SELECT ") + goodsColumns(true) + from
           + QStringLiteral("WHERE NOT ") + exact + QStringLiteral(" AND ") + search
           + QStringLiteral(" ORDER BY WL_ID, M_INDEX");
}

// Offline the look-up reads the local store's one-row-a-barcode copy of the goods join (kept in
// step with its tables by the store's triggers): one indexed read per scan.
static const QString &offlineColumns()
{
    static const QString columns = QStringLiteral("SELECT ") + GoodsRow::columns().join(QStringLiteral(", "))
                                   + QStringLiteral(" FROM GOODS_LOOKUP ");
    return columns;
}

QString TTillInput::offlineExactSql()
{
    // The barcode first, then the style: two indexed reads. The typed text is bound as ?1.
    static const QString sql = offlineColumns() + QStringLiteral("WHERE TM = ?1 ORDER BY M_INDEX");
    return sql;
}

QString TTillInput::offlineStyleSql()
{
    static const QString sql = offlineColumns() + QStringLiteral("WHERE WL_ID = ?1 ORDER BY GC_ID, M_INDEX");
    return sql;
}

// The part after a dot is ignored: "A1.XL" searches for A1. The pattern starts with a wildcard,
// which an ordinary index cannot serve, so lookup() runs this last, and the limit bounds the list
// offered.
QString TTillInput::offlineSearchSql(const QString &x)
{
    const int dot = x.indexOf(QLatin1Char('.'));
    const QString like = likeContains(dot < 0 ? x : x.left(dot));
    return offlineColumns()
           + QStringLiteral("WHERE (WL_ID LIKE %1 ESCAPE '\\' OR TM LIKE %1 ESCAPE '\\' OR "
                            "PYM LIKE %1 ESCAPE '\\' OR WL_NAME LIKE %1 ESCAPE '\\') "
                            "ORDER BY WL_ID, M_INDEX LIMIT 30")
                 .arg(like);
}

bool TTillInput::lookup(const QString &x, Dataset &online, ResultSet &local, bool *isLocal)
{
    *isLocal = false;
    if (!TFrm_Sys_Global::isOffline()) {
        // The flag is read again after the query because the query may have switched the till
        // offline. An answer counts as the server's only if the till is still online; otherwise
        // the local store is asked.
        if (m_global.OpenDualSql(online, onlineLookupSql(x, m_session.warehouseId), false)
            && !TFrm_Sys_Global::isOffline())
            return true;
        if (!TFrm_Sys_Global::isOffline())
            return false;   // refused by the server: nothing found
    }
    // Offline, also right after the online query switched the till offline.
    *isLocal = true;
    QString error;
    LocalStore &store = m_global.store();
    // Barcode, style and search run in turn until one finds rows. False means a failed read; a
    // search without a match returns true with no rows, so callers must test for emptiness.
    if (!store.run(offlineExactSql(), {x}, &local, &error))
        return false;
    if (local.rows.isEmpty() && !store.run(offlineStyleSql(), {x}, &local, &error))
        return false;
    if (local.rows.isEmpty() && !store.run(offlineSearchSql(x), &local, &error))
        return false;
    return true;
}

bool TTillInput::lookupGoods(const QString &x, Dataset &rows)
{
    ResultSet local;
    bool isLocal = false;
    if (!lookup(x, rows, local, &isLocal))
        return false;
    // Callers get a Dataset from either source; a true result may still hold no rows.
    if (isLocal)
        rows.load(std::move(local));
    return true;
}

InputResult TTillInput::goods(const QString &x)
{
    if (m_session.shiftEnabled && !shiftUserOk)
        return dialog(kNotShiftUser);
    Dataset rows;
    ResultSet local;
    bool isLocal = false;
    // isLocal decides which of the two results counts, since the online one may be left over from
    // a query that lost the connection.
    if (!lookup(x, rows, local, &isLocal) || (isLocal ? local.rows.isEmpty() : rows.isEmpty()))
        return help(QStringLiteral("未檢索到相關的商品信息!"));
    // A single local row is read as it comes (the scan's usual case).
    if (isLocal && local.rowCount() == 1) {
        m_bill.appendGoods(GoodsRow::fromValues(local.rows.at(0)));
        afterChange();
        InputResult r;
        r.changed = true;
        return r;
    }
    if (isLocal)
        rows.load(std::move(local));
    int row = 0;
    if (rows.rowCount() > 1) {
        // One row is taken without asking. With several, a missing hook or a cancelled choice
        // leaves the bill unchanged.
        row = pickGoods ? pickGoods(rows) : -1;
        if (row < 0 || row >= rows.rowCount())
            return {};
    }
    m_bill.appendGoods(GoodsRow::fromDataset(rows, row));
    afterChange();
    InputResult r;
    r.changed = true;
    return r;
}

} // namespace zarvo::pos
