/*
 * Turns the choices made for the stock reports into SQL or procedure-call texts and matching
 * captions; nothing is run here and no state is kept. Typed codes are trimmed and pass through
 * quoted() before they enter an SQL text, while periodArgs() and rightsArgs() supply the arguments
 * shared by the SYS_ZM calls. The stock query builds its own condition, but the distribution takes
 * two steps: distributionCondition() first, then its result into distributionCall(). The pieces
 * are simply concatenated, so their leading commas and trailing spaces matter.
 */
#include "stockreportsql.h"

#include "platform/kemo/utils.h"

namespace zarvo::trade {

using zarvo::report::ReportPeriod;

namespace {

// Doubles embedded quotes and adds the outer pair: A'B becomes 'A''B'. An empty string becomes '',
// still a valid literal.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The end is sent as the day after p.to: a period ending on the 31st gives the 1st of the next
// month as @EDATE.
QString periodArgs(const ReportPeriod &p)
{
    return QStringLiteral("@BDATE='%1',@EDATE='%2'").arg(day(p.from), day(p.to.addDays(1)));
}

// Brings its own leading comma, so it must follow at least one argument. Without rights in force
// neither argument is sent.
QString rightsArgs(bool rightsInForce, const QString &userId)
{
    return rightsInForce ? QStringLiteral(",@CheckCk=1,@userid=") + quoted(userId) : QString();
}

// A bare sum: put it in parentheses before multiplying, or only K9 is multiplied. One NULL slot
// makes the whole sum NULL.
const char *const kSlots = "D1802.K0+D1802.K1+D1802.K2+D1802.K3+D1802.K4+D1802.K5+D1802.K6+"
                           "D1802.K7+D1802.K8+D1802.K9";

} // namespace

QString stockMoveCall(const StockMoveChoice &c)
{
    QString s = QStringLiteral("EXEC SYS_ZM ");
    if (c.detail)
        s += QStringLiteral("@param=1,");
    s += QStringLiteral("@param3=%1,").arg(c.layout);
    s += periodArgs(c.period);
    s += QStringLiteral(",@ck_id1=") + quoted(c.warehouse.trimmed());
    const QString code = c.code.trimmed();
    // A code wins over onlyMoved: @param1 is then left out even if the flag is set. The warehouse
    // is handled differently, as @ck_id1 is sent even when blank.
    if (!code.isEmpty())
        s += QStringLiteral(",@wl_id=") + quoted(code);
    else if (c.onlyMoved)
        s += QStringLiteral(",@param1=1");
    return s + rightsArgs(c.rightsInForce, c.userId);
}

QString stockMoveCaption(const StockMoveChoice &c)
{
    QString s = c.period.caption();
    if (!c.code.trimmed().isEmpty())
        s += QStringLiteral(" ●條碼/款號:") + c.code.trimmed();
    if (!c.warehouse.trimmed().isEmpty())
        s += QStringLiteral(" ●倉庫=") + c.warehouse.trimmed();
    return s;
}

QString goodsColourCall(const ReportPeriod &period, const QString &warehouse,
                        const QString &goodsColour, bool rightsInForce, const QString &userId,
                        bool costVisible)
{
    QString s = QStringLiteral("EXEC SYS_ZM @param=1,") + periodArgs(period);
    const QString ck = warehouse.trimmed();
    // The summary rows of stockQuerySql() carry 'zz' as their CK_ID, and passing that on drops the
    // warehouse argument. A blank warehouse is not the same case: it sends @ck_id1=''.
    if (ck.compare(QLatin1String("zz"), Qt::CaseInsensitive) != 0)
        s += QStringLiteral(",@ck_id1=") + quoted(ck);
    if (!goodsColour.trimmed().isEmpty())
        s += QStringLiteral(",@wl_id=") + quoted(goodsColour.trimmed());
    s += rightsArgs(rightsInForce, userId);
    return s + QStringLiteral(",@param2=") + (costVisible ? QLatin1Char('1') : QLatin1Char('0'));
}

QString codeCheckSql(const QString &code)
{
    const QString q = quoted(code.trimmed());
    // The single arg() fills all three %1 places. A style found in D1800 comes back with 0 as
    // M_INDEX; no row means that none of the comparisons matched.
    return QStringLiteral(" SELECT WL_ID,M_INDEX FROM d1809 WHERE tm=%1 or k_id=%1"
                          " UNION SELECT K_ID, 0 FROM D1800 WHERE K_ID=%1")
        .arg(q);
}

// ---- the stock query -------------------------------------------------------------------------------

QString stockQueryCondition(const StockQueryChoice &c)
{
    // Each part starts with "and", so the result cannot stand alone but must follow an ON or WHERE
    // condition. Blank fields add no restriction.
    QString s;
    if (!c.warehouse.trimmed().isEmpty())
        s += QStringLiteral("and d1802.ck_id=") + quoted(c.warehouse.trimmed()) + QLatin1Char(' ');
    if (!c.style.trimmed().isEmpty())
        s += QStringLiteral("and d1800.K_id=") + quoted(c.style.trimmed()) + QLatin1Char(' ');
    return s;
}

QString stockQueryCaption(const StockQueryChoice &c, const QString &modeText, const QString &orderText)
{
    QString s = QStringLiteral("●顯示方式:") + modeText;
    if (!c.summary)
        s += QStringLiteral(" ●排序:") + orderText;
    if (!c.warehouse.trimmed().isEmpty())
        s += QStringLiteral(" ●倉庫=") + c.warehouse.trimmed();
    if (!c.style.trimmed().isEmpty())
        s += QStringLiteral(" ●商品=") + c.style.trimmed();
    return s;
}

QString stockQuerySql(const StockQueryChoice &c)
{
    const QString total = QLatin1String(kSlots);
    QString sizes;
    for (int k = 0; k < 10; ++k)
        sizes += c.summary ? QStringLiteral("SUM(D1802.K%1) as S%1,").arg(k)
                           : QStringLiteral("D1802.K%1 as S%1,").arg(k);
    // The LEFT JOINs keep goods without a brand or size group row; the colour join added in each
    // mode is an inner one and drops goods without a colour row.
    const QString from = QStringLiteral(
        " FROM D1801 INNER JOIN D1802 ON D1802.WL_ID = D1801.WL_ID"
        " INNER JOIN D1800 ON D1800.K_ID = D1801.K_ID"
        " LEFT JOIN D1009 ON D1009.PP_ID = D1800.PP_ID"
        " LEFT JOIN D1006 ON D1006.M_ID = D1800.M_ID");
    const QString scope = zarvo::report::warehouseScope(QStringLiteral("D1802.CK_ID"), c.rightsInForce, c.userId);
    const QString goods = QStringLiteral("D1800.K_ID, D1005.COL_ID, D1800.M_ID, D1005.COL_NAME, D1800.WL_NAME, "
                                         "D1800.DW_NAME, D1009.PP_NAME, ");
    QString s = QStringLiteral("SELECT ") + goods + sizes;
    if (c.summary) {
        s += QStringLiteral("SUM(%1) as STOT, D1800.PFJ, SUM((%1)*D1800.PFJ) as SMONEY, ").arg(total);
        // With cost hidden both columns still exist, as 0.00, so the result keeps its shape. The
        // detail mode returns 0.00 whatever costVisible says.
        s += c.costVisible ? QStringLiteral("D1800.DJ, SUM((%1)*D1800.DJ) as MONEY").arg(total)
                           : QStringLiteral("0.00 as DJ, 0.00 AS MONEY");
        s += QStringLiteral(", 'zz' AS CK_ID, '匯總值' AS CK_NAME");
        // No WHERE has been written yet, so the condition extends the ON clause of the D1005 join;
        // for an inner join that filters the same rows.
        s += from + QStringLiteral(" INNER JOIN D1005 ON D1005.COL_ID = D1801.COL_ID ")
             + stockQueryCondition(c);
        if (!scope.isEmpty())
            s += QStringLiteral("WHERE (1 > 0)") + scope;
        s += QStringLiteral(" GROUP BY D1800.K_ID, D1005.COL_ID, D1800.M_ID, D1800.PFJ, D1005.COL_NAME, "
                            "D1009.PP_NAME, D1800.WL_NAME, D1800.DW_NAME, D1800.DJ");
        // Tests the total over the group: 5 in one warehouse and -5 in another give 0 and the line
        // is dropped. The detail mode tests each stock row, so there the 5 stays.
        if (c.onlyStock)
            s += QStringLiteral(" HAVING (SUM(%1) > 0)").arg(total);
        s += QStringLiteral(" ORDER BY D1800.K_ID, D1005.COL_ID");
        return s;
    }
    s += QStringLiteral("(%1) as STOT, D1800.PFJ, (%1)*D1800.PFJ as SMONEY, D1007.CK_ID, D1007.CK_NAME, "
                        "0.00 AS DJ, 0.00 AS MONEY")
             .arg(total);
    s += from + QStringLiteral(" INNER JOIN D1007 ON D1007.CK_ID = D1802.CK_ID"
                               " INNER JOIN D1005 ON D1005.COL_ID = D1801.COL_ID where (1 > 0) ");
    if (c.onlyStock)
        s += QStringLiteral("and ((%1) > 0) ").arg(total);
    s += stockQueryCondition(c) + scope.trimmed();
    s += c.styleFirst ? QStringLiteral(" ORDER BY D1800.K_ID, D1005.COL_ID, D1802.CK_ID")
                      : QStringLiteral(" ORDER BY D1802.CK_ID, D1800.K_ID, D1005.COL_ID");
    // Asks for 10001 rows, so exactly 10000 returned rows mean that nothing was cut. The summary
    // branch has returned earlier, without a limit.
    return s + QStringLiteral(" LIMIT %1").arg(kStockQueryMaxRows + 1);
}

// ---- the distribution -------------------------------------------------------------------------------

QString distributionCondition(const QString &style, const QString &from, const QString &to)
{
    QString s;
    if (!style.trimmed().isEmpty())
        s = QStringLiteral("(D1800.K_ID=") + quoted(style.trimmed()) + QStringLiteral(") and ");
    // Both bounds are inclusive and are written even when blank. The two-argument arg() replaces
    // both places at once, so a "%2" typed in the first code is not expanded.
    return s + QStringLiteral(" (d1802.ck_id>=%1) and (d1802.ck_id<=%2)")
                   .arg(quoted(from.trimmed()), quoted(to.trimmed()));
}

QString distributionCaption(const QString &style, const QString &from, const QString &to)
{
    QString s;
    if (!style.trimmed().isEmpty())
        s += QStringLiteral(" ●款    號: = ") + style.trimmed();
    if (!from.trimmed().isEmpty() && !to.trimmed().isEmpty())
        s += QStringLiteral(" ●倉庫從:") + from.trimmed() + QStringLiteral(" 至 ") + to.trimmed();
    return s;
}

QString distributionCall(const QString &condition, bool rightsInForce, const QString &userId)
{
    // The condition is joined on after arg() has filled in the sum, so a percent sign in a typed
    // code is not taken for a placeholder.
    const QString inner =
        QStringLiteral("SELECT D1800.K_ID, D1007.CK_ID||'-'||D1007.CK_NAME AS CK_NAME, SUM(%1) as KC "
                       "FROM D1802 INNER JOIN D1801 on D1802.WL_ID = D1801.WL_ID "
                       "INNER JOIN D1007 on D1802.CK_ID = D1007.CK_ID "
                       "INNER JOIN D1800 on D1801.K_ID = D1800.K_ID where ")
            .arg(QLatin1String(kSlots))
        + condition + zarvo::report::warehouseScope(QStringLiteral("D1007.CK_ID"), rightsInForce, userId)
        + QStringLiteral(" GROUP BY D1800.K_ID, D1007.CK_ID||'-'||D1007.CK_NAME");
    // The whole SELECT travels as one string literal, so its quotes are doubled again: 'A' becomes
    // ''A'', and a quote inside a code, already doubled once, ends up fourfold. Without this
    // @param1 would end at the first inner quote.
    return QStringLiteral("EXEC SYS_JX @param1=") + quoted(inner)
           + QStringLiteral(",@param2='wl_id',@param3='ck_name',@param4='kc',@selectstr='"
                            ",D1800.WL_NAME,D1800.DW_NAME, D1009.PP_NAME',@innerstr='"
                            "INNER JOIN D1800 ON D1800.K_ID=D.WL_ID INNER JOIN D1009 ON "
                            "D1800.PP_ID=D1009.PP_ID   ORDER BY D1800.K_ID'");
}

} // namespace zarvo::trade
