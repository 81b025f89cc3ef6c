/*
 * Answers three stored-procedure calls by building SQL text and running it through the engine. For
 * SYS_ZM, readCall turns the parameters into a ZmCall, whose methods produce the column
 * expressions and filters that keep every statement on the same warehouse, rights and code. From
 * there the call either runs the single summary statement of summarySql, or goes to detailRows,
 * which reads openings and period movements separately and carries the running balance in memory.
 * SYS_JX and SYS_JD share pivot, which runs the caller's SELECT, spreads its rows into columns and
 * feeds the result back to the engine as a VALUES table.
 */
#include "stockmove.h"

#include "dmserver.h"
#include "engine.h"
#include "sysm.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zarvo {

namespace {

// A refusal carries its text in answer with ok false, the same shape as an engine error, so
// callers need not tell the two apart.
DataReply refused(const QString &text)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = text;
    return reply;
}

// Doubles the quotes inside the text, so O'B becomes 'O''B'. Every parameter or data text placed
// in a statement as a value has to pass through here.
QString lit(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Four decimals, matching the round(x, 4) that ZmCall::amount puts into the summary, so both
// answers show amounts with the same precision.
double rounded(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// Picks one of ten numbered columns by a slot expression: S.k with prefix G0.Q gives CASE S.k WHEN
// 0 THEN G0.Q0 and so on up to 9. There is no ELSE, so a slot outside 0 to 9 yields NULL.
QString slotCase(const QString &slot, const QString &prefix)
{
    QString s = QStringLiteral("CASE ") + slot;
    for (int k = 0; k < 10; ++k)
        s += QStringLiteral(" WHEN %1 THEN ").arg(k) + prefix + QString::number(k);
    return s + QStringLiteral(" END");
}

// What a SYS_ZM call asks for, read and checked.
struct ZmCall {
    bool detail = false;
    // 0 is one row per goods colour and size, 1 per style, 2 per class; the detail uses the same
    // values for its groups, but with 0 groups by goods colour and lists the sizes at the end.
    int layout = 0;
    QString from, to;        // yyyy-MM-dd, to exclusive
    QString warehouse;
    bool onlyMoved = false;
    bool rights = false;
    QString user;
    // When false, the amount columns stay in the answer but hold 0.
    bool cost = false;
    // The code: a barcode restricts to one goods colour and slot.
    enum class Code { None, Goods, Style, Nothing } code = Code::None;
    // Holds a WL_ID for Goods and a K_ID for Style; commonFilter does not read it for the other
    // two kinds.
    QString codeValue;
    // Either -1 or 0 to 9, which readCall ensures by clamping. The lists joined in positive and
    // slotsTable are therefore never empty.
    int slot = -1;           // barcode slot, -1 all
    // The last slot shown, inclusive: 7 shows slots 0 to 7.
    int qtyLen = 9;

    bool inSlots(int k) const { return slot < 0 || slot == k; }
    // Q<k> of alias `a`, 0 outside the barcode's slot.
    QString q(const QString &a, int k) const
    {
        return inSlots(k) ? QStringLiteral("%1.Q%2").arg(a).arg(k) : QStringLiteral("0");
    }
    // Without a barcode the view's own total is used; with one, only the quantity of that slot.
    QString qTotal(const QString &a) const
    {
        return slot < 0 ? a + QStringLiteral(".Q") : q(a, slot);
    }
    // Sums the slots above 0 and ignores the others. For slots +5 and -2 it gives 5, and callers
    // get the outgoing part as this value minus the net quantity: 5 - 3 = 2.
    QString positive(const QString &a) const
    {
        QStringList parts;
        for (int k = 0; k < 10; ++k) {
            if (inSlots(k))
                parts << QStringLiteral("CASE WHEN %1.Q%2 > 0 THEN %1.Q%2 ELSE 0 END").arg(a).arg(k);
        }
        return QLatin1Char('(') + parts.join(QLatin1String(" + ")) + QLatin1Char(')');
    }
    // A barcode gets the share of the line's money that its slot has in the line's quantity: 2 of
    // 8 pieces in a line of 100 gives 25. The factor 1.0 forces a real division, and a line with
    // total 0 gives 0 instead of dividing by it.
    QString money(const QString &a) const
    {
        if (slot < 0)
            return a + QStringLiteral(".MONEY");
        return QStringLiteral("CASE WHEN %1.Q <> 0 THEN %1.MONEY * 1.0 * %2 / %1.Q ELSE 0 END")
            .arg(a, q(a, slot));
    }
    QString b(int k) const
    {
        return inSlots(k) ? QStringLiteral("K.B%1").arg(k) : QStringLiteral("0");
    }
    // Adds all ten slots even when a barcode is set, because it is the denominator for sharing out
    // BEGIN_MONEY. Restricting it would give the one slot the whole amount.
    QString bTotal() const
    {
        QStringList parts;
        for (int k = 0; k < 10; ++k)
            parts << QStringLiteral("K.B%1").arg(k);
        return QLatin1Char('(') + parts.join(QLatin1String(" + ")) + QLatin1Char(')');
    }
    QString bOf(int k) const { return b(k); }
    QString bRestricted() const
    {
        return slot < 0 ? bTotal() : b(slot);
    }
    // Same sharing as money, for the opening stock: with BEGIN_MONEY 100 and 2 of 10 pieces in the
    // slot, the result is 20.
    QString beginMoney() const
    {
        if (slot < 0)
            return QStringLiteral("K.BEGIN_MONEY");
        return QStringLiteral("CASE WHEN %1 <> 0 THEN K.BEGIN_MONEY * 1.0 * %2 / %1 ELSE 0 END")
            .arg(bTotal(), b(slot));
    }

    // Conditions on V_MOVE (alias M) and on D1802 (alias K).
    QString moveFilter() const
    {
        // Only the upper date bound is set here, since the summary needs the movements before the
        // start date as well; the detail statements add their own bound on the start date.
        QString s = QStringLiteral("M.T = 1 AND M.BDATE < %1").arg(lit(to));
        s += commonFilter(QStringLiteral("M"), QStringLiteral("M.K_ID"));
        return s;
    }
    QString stockFilter() const
    {
        // The neutral first condition lets commonFilter begin each of its parts with AND, whether
        // or not any part applies.
        return QStringLiteral("1 = 1")
               + commonFilter(QStringLiteral("K"),
                              QStringLiteral("(SELECT W1.K_ID FROM D1801 W1 WHERE W1.WL_ID = K.WL_ID)"));
    }
    QString commonFilter(const QString &a, const QString &styleOf) const
    {
        QString s;
        if (!warehouse.isEmpty())
            s += QStringLiteral(" AND %1.CK_ID = %2").arg(a, lit(warehouse));
        // This is joined by AND to the warehouse condition, so asking for a warehouse the user has
        // no SYS_USER_CK row for gives no rows rather than an error.
        if (rights)
            s += QStringLiteral(" AND %1.CK_ID IN (SELECT U.CK_ID FROM SYS_USER_CK U WHERE U.USER_ID = %2)")
                     .arg(a, lit(user));
        switch (code) {
        case Code::None:
            break;
        case Code::Goods:
            s += QStringLiteral(" AND %1.WL_ID = %2").arg(a, lit(codeValue));
            break;
        case Code::Style:
            // Stock rows are matched to a style through the goods colours that D1801 lists for it,
            // while movements are compared by their own K_ID.
            if (a == QLatin1String("K"))
                s += QStringLiteral(" AND K.WL_ID IN (SELECT W1.WL_ID FROM D1801 W1 WHERE W1.K_ID = %1)")
                         .arg(lit(codeValue));
            else
                s += QStringLiteral(" AND %1 = %2").arg(styleOf, lit(codeValue));
            break;
        case Code::Nothing:
            // An unknown code must give an empty answer. Leaving the condition out would answer
            // for the whole stock.
            s += QStringLiteral(" AND 1 = 0");
            break;
        }
        return s;
    }
    // The list of sizes that rows are multiplied by. It holds ten rows without a barcode, and for
    // a barcode of slot 4 only (4), so no rows arise for other sizes.
    QString slotsTable() const
    {
        QStringList v;
        for (int k = 0; k < 10; ++k) {
            if (inSlots(k))
                v << QStringLiteral("(%1)").arg(k);
        }
        return QStringLiteral("S(k) AS (VALUES ") + v.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    QString amount(const QString &expr) const
    {
        return cost ? QStringLiteral("round(%1, 4)").arg(expr) : QStringLiteral("0");
    }
};

// Reads only the first ten characters, so a value with a time such as 2024-03-05 00:00:00 is
// accepted as its day. On failure the target keeps its old value.
bool readDate(const QString &text, QString *out)
{
    const QDate d = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return false;
    *out = d.toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

// Success only means that the statement ran. Callers must check rowCount before they touch
// rows[0].
bool firstRow(Engine &engine, const QString &sql, ResultSet *out, QString *error)
{
    return engine.query(sql, out, error);
}

// Fills the call from its parameters and lookups. It fails only on an unreadable date or a failed
// query; a code that matches nothing is a valid call with an empty answer.
bool readCall(ProcedureCall &call, ZmCall *z, QString *error)
{
    z->detail = call.value(QStringLiteral("@param")).trimmed() == QLatin1String("1");
    const QString layout = call.value(QStringLiteral("@param3")).trimmed();
    // Anything other than 1 or 2, including an absent parameter, means layout 0.
    z->layout = layout == QLatin1String("1") ? 1 : (layout == QLatin1String("2") ? 2 : 0);
    if (!readDate(call.value(QStringLiteral("@BDATE")), &z->from)) {
        *error = QStringLiteral("SYS_ZM: @BDATE 須為日期 (YYYY-MM-DD)");
        return false;
    }
    if (!readDate(call.value(QStringLiteral("@EDATE")), &z->to)) {
        *error = QStringLiteral("SYS_ZM: @EDATE 須為日期 (YYYY-MM-DD)");
        return false;
    }
    z->warehouse = call.value(QStringLiteral("@ck_id1")).trimmed();
    z->onlyMoved = call.value(QStringLiteral("@param1")).trimmed() == QLatin1String("1");
    z->rights = call.value(QStringLiteral("@CheckCk")).trimmed() == QLatin1String("1");
    z->user = call.value(QStringLiteral("@userid")).trimmed();
    z->cost = call.value(QStringLiteral("@param2")).trimmed() == QLatin1String("1");
    const QString code = call.value(QStringLiteral("@wl_id")).trimmed();
    ResultSet read;
    if (!firstRow(call.engine, QStringLiteral("SELECT QtyLen FROM SYS_CO"), &read, error))
        return false;
    // With no SYS_CO row or a NULL the default of 9 stays, which shows all slots. The clamp keeps
    // the detail's loop inside its ten-element arrays.
    if (read.rowCount() > 0 && !read.rows[0][0].isNull())
        z->qtyLen = std::clamp(read.rows[0][0].toInt(), 0, 9);
    if (code.isEmpty())
        return true;
    z->codeValue = code;
    // The code is tried as a barcode, then as a style, then as a goods colour, and the first match
    // wins. The sort makes the choice repeatable when one barcode is on several rows.
    if (!firstRow(call.engine,
                  QStringLiteral("SELECT WL_ID, M_INDEX FROM D1809 WHERE TM = %1 ORDER BY WL_ID, M_INDEX")
                      .arg(lit(code)),
                  &read, error))
        return false;
    if (read.rowCount() > 0) {
        z->code = ZmCall::Code::Goods;
        z->codeValue = read.rows[0][0].toString();
        // The slot becomes part of column names such as Q3, so it must stay within 0 to 9.
        z->slot = std::clamp(read.rows[0][1].toInt(), 0, 9);
        return true;
    }
    if (!firstRow(call.engine, QStringLiteral("SELECT K_ID FROM D1800 WHERE K_ID = %1").arg(lit(code)),
                  &read, error))
        return false;
    if (read.rowCount() > 0) {
        z->code = ZmCall::Code::Style;
        return true;
    }
    if (!firstRow(call.engine, QStringLiteral("SELECT WL_ID FROM D1801 WHERE WL_ID = %1").arg(lit(code)),
                  &read, error))
        return false;
    // A goods colour found by its own code leaves slot at -1, so all its sizes count, unlike one
    // found by barcode.
    z->code = read.rowCount() > 0 ? ZmCall::Code::Goods : ZmCall::Code::Nothing;
    return true;
}

// ---- the summary (252, 253) ----------------------------------------------------------------------

QString summarySql(const ZmCall &z)
{
    // The statement is a chain: MV takes the movements, G0 sums them per goods colour and kind, U
    // and ST bring movements and opening stock to one shape, A turns kinds into columns, and the
    // last SELECT groups by layout. Only layout 0 keeps sizes apart.
    const bool bySlot = z.layout == 0;
    // Movements before the start date get kind 0 and so fall into the opening figures; those
    // within the period keep their mytype.
    QString mv = QStringLiteral("MV AS (SELECT M.WL_ID AS WL_ID, CASE WHEN M.BDATE < %1 THEN 0 ELSE "
                                "M.mytype END AS KIND")
                     .arg(lit(z.from));
    if (bySlot) {
        for (int k = 0; k < 10; ++k)
            mv += QStringLiteral(", %1 AS Q%2").arg(z.q(QStringLiteral("M"), k)).arg(k);
        // Only stocktakes split into gains and losses.
        for (int k = 0; k < 10; ++k)
            mv += QStringLiteral(", CASE WHEN M.mytype = 13 AND %1 > 0 THEN %1 ELSE 0 END AS P%2")
                      .arg(z.q(QStringLiteral("M"), k))
                      .arg(k);
    } else {
        // The gains are taken per slot within each line before anything is summed, so a shortage
        // in one size does not hide a surplus in another.
        mv += QStringLiteral(", CASE WHEN M.mytype = 13 THEN %1 ELSE 0 END AS P")
                  .arg(z.positive(QStringLiteral("M")));
    }
    // The three texts go in through one arg call, so a percent sign in a user's code or warehouse
    // is not taken for a placeholder. The same holds for the other statements that embed a filter.
    mv += QStringLiteral(", %1 AS Q, %2 AS MONEY FROM V_MOVE M WHERE %3)")
              .arg(z.qTotal(QStringLiteral("M")), z.money(QStringLiteral("M")), z.moveFilter());

    QString g0 = QStringLiteral("G0 AS (SELECT WL_ID, KIND");
    if (bySlot) {
        for (int k = 0; k < 10; ++k)
            g0 += QStringLiteral(", sum(Q%1) AS Q%1, sum(P%1) AS P%1").arg(k);
    } else {
        g0 += QStringLiteral(", sum(P) AS P");
    }
    g0 += QStringLiteral(", sum(Q) AS Q, sum(MONEY) AS MONEY FROM MV GROUP BY WL_ID, KIND)");

    // Average price of one kind of movement for a goods colour: lines of 3 for 30 and 1 for 14
    // give 44 / 4 = 11. Layout 0 values each size at this price, and a net quantity of 0 gives
    // price 0.
    const QString unit = QStringLiteral("(CASE WHEN G0.Q <> 0 THEN G0.MONEY * 1.0 / G0.Q ELSE 0 END)");
    QString u;
    QString st;
    if (bySlot) {
        const QString q = slotCase(QStringLiteral("S.k"), QStringLiteral("G0.Q"));
        const QString p = slotCase(QStringLiteral("S.k"), QStringLiteral("G0.P"));
        // Each G0 row is repeated once per size, with the CASE picking that size's quantity. PM is
        // the value of the stocktake gains at the same average price.
        u = QStringLiteral("U AS (SELECT G0.WL_ID AS WL_ID, S.k AS SLOT, G0.KIND AS KIND, %1 AS Q, %2 AS P, "
                           "%3 * %1 AS MONEY, %3 * %2 AS PM FROM G0 CROSS JOIN S)")
                .arg(q, p, unit);
        // The stock rows summed per goods colour first, then spread over the sizes.
        QString st0 = QStringLiteral("ST0 AS (SELECT K.WL_ID AS WL_ID");
        for (int k = 0; k < 10; ++k)
            st0 += QStringLiteral(", sum(%1) AS B%2").arg(z.bOf(k)).arg(k);
        // BT covers all sizes and BM is the full opening money, while the B columns are already 0
        // outside a barcode's slot. With BM 500, BT 20 and 6 pieces in a size, that size opens
        // with 150.
        st0 += QStringLiteral(", sum(%1) AS BT, sum(K.BEGIN_MONEY) AS BM FROM D1802 K WHERE %2 GROUP BY K.WL_ID)")
                   .arg(z.bTotal(), z.stockFilter());
        const QString b = slotCase(QStringLiteral("S.k"), QStringLiteral("ST0.B"));
        st = st0 + QStringLiteral(", ST AS (SELECT ST0.WL_ID AS WL_ID, S.k AS SLOT, -1 AS KIND, %1 AS Q, 0 AS P, "
                                  "CASE WHEN ST0.BT <> 0 THEN ST0.BM * 1.0 * (%1) / ST0.BT ELSE 0 END AS MONEY, "
                                  "0 AS PM FROM ST0 CROSS JOIN S)")
                       .arg(b);
    } else {
        // Without sizes every row gets slot 0 and the money sums are used as they are, with no
        // average in between. The column order must stay that of the layout 0 form, because A
        // reads both.
        u = QStringLiteral("U AS (SELECT G0.WL_ID AS WL_ID, 0 AS SLOT, G0.KIND AS KIND, G0.Q AS Q, G0.P AS P, "
                           "G0.MONEY AS MONEY, %1 * G0.P AS PM FROM G0)")
                .arg(unit);
        // Kind -1 marks the stored opening stock, which A adds to the kind 0 movements.
        st = QStringLiteral("ST AS (SELECT K.WL_ID AS WL_ID, 0 AS SLOT, -1 AS KIND, sum(%1) AS Q, 0 AS P, "
                            "sum(%2) AS MONEY, 0 AS PM FROM D1802 K WHERE %3 GROUP BY K.WL_ID)")
                 .arg(z.bRestricted(), z.beginMoney(), z.stockFilter());
    }
    // Emits one conditional sum, turning the rows of the given kinds into a column. A new mytype
    // must be added to such a column and to IM or OM below; otherwise it counts in MOVED but
    // reaches no total.
    auto kindSum = [](const QString &kinds, const QString &expr, const QString &as) {
        return QStringLiteral(", sum(CASE WHEN KIND IN (%1) THEN %2 ELSE 0 END) AS %3").arg(kinds, expr, as);
    };
    QString a = QStringLiteral("A AS (SELECT WL_ID, SLOT");
    // Opening is the stored stock plus everything that moved before the start date.
    a += kindSum(QStringLiteral("-1, 0"), QStringLiteral("Q"), QStringLiteral("BQ"));
    a += kindSum(QStringLiteral("-1, 0"), QStringLiteral("MONEY"), QStringLiteral("BM"));
    a += kindSum(QStringLiteral("14"), QStringLiteral("Q"), QStringLiteral("IN3"));
    // A stocktake fills both sides: P is the incoming part here and P - Q the outgoing part in
    // OU4. A net of 3 with gains of 5 shows 5 in and 2 out.
    a += kindSum(QStringLiteral("13"), QStringLiteral("P"), QStringLiteral("IN4"));
    a += kindSum(QStringLiteral("12"), QStringLiteral("Q"), QStringLiteral("IN5"));
    a += kindSum(QStringLiteral("11"), QStringLiteral("Q"), QStringLiteral("IN6"));
    a += kindSum(QStringLiteral("20"), QStringLiteral("Q"), QStringLiteral("IN7"));
    // Outgoing kinds have their sign turned, since the closing figure subtracts these columns.
    a += kindSum(QStringLiteral("54"), QStringLiteral("-Q"), QStringLiteral("OU2"));
    a += kindSum(QStringLiteral("13"), QStringLiteral("P - Q"), QStringLiteral("OU4"));
    a += kindSum(QStringLiteral("53"), QStringLiteral("-Q"), QStringLiteral("OU5"));
    a += kindSum(QStringLiteral("55"), QStringLiteral("-Q"), QStringLiteral("OU6"));
    a += kindSum(QStringLiteral("60"), QStringLiteral("-Q"), QStringLiteral("OU10"));
    // For stocktakes IM takes PM and OM takes PM - MONEY, so their difference is exactly MONEY and
    // the closing amount stays consistent. MOVED also tests P, because gains and losses can cancel
    // to a net of 0 and still be movement.
    a += QStringLiteral(", sum(CASE WHEN KIND IN (11, 12, 14, 20) THEN MONEY WHEN KIND = 13 THEN PM ELSE 0 END) AS IM"
                        ", sum(CASE WHEN KIND IN (53, 54, 55, 60) THEN -MONEY WHEN KIND = 13 THEN PM - MONEY "
                        "ELSE 0 END) AS OM"
                        ", sum(CASE WHEN KIND > 0 AND (Q <> 0 OR P <> 0) THEN 1 ELSE 0 END) AS MOVED "
                        "FROM (SELECT WL_ID, SLOT, KIND, Q, P, MONEY, PM FROM U UNION ALL "
                        "SELECT WL_ID, SLOT, KIND, Q, P, MONEY, PM FROM ST) X GROUP BY WL_ID, SLOT)");

    QString keyCols, groupBy, orderBy;
    const QString label = slotCase(QStringLiteral("A.SLOT"), QStringLiteral("G.M"));
    switch (z.layout) {
    case 0:
        // Grouping is by goods colour and size, so the names go through max to be valid in the
        // grouped SELECT. The wl_id column holds the size's lowest barcode here, or NULL where
        // D1809 has none.
        keyCols = QStringLiteral("(SELECT min(B.TM) FROM D1809 B WHERE B.WL_ID = A.WL_ID AND B.M_INDEX = A.SLOT) "
                                 "AS wl_id, max(W.K_ID) AS K_ID, max(S1.WL_NAME) AS wl_name, max(P.PP_NAME) AS "
                                 "PP_NAME, max(L.COL_NAME) AS wl_gg, max(%1) AS dw_name")
                      .arg(label);
        groupBy = QStringLiteral("A.WL_ID, A.SLOT");
        orderBy = QStringLiteral("max(W.K_ID), max(W.COL_ID), A.WL_ID, A.SLOT");
        break;
    case 1:
        // A style spans several colours, so the colour column is empty and wl_id repeats the style
        // code.
        keyCols = QStringLiteral("W.K_ID AS wl_id, W.K_ID AS K_ID, max(S1.WL_NAME) AS wl_name, max(P.PP_NAME) AS "
                                 "PP_NAME, '' AS wl_gg, max(S1.DW_NAME) AS dw_name");
        groupBy = QStringLiteral("W.K_ID");
        orderBy = QStringLiteral("W.K_ID");
        break;
    default:
        keyCols = QStringLiteral("S1.CLASS_ID AS wl_id, S1.CLASS_ID AS K_ID, max(C.CLASS_NAME) AS wl_name, '' AS "
                                 "PP_NAME, '' AS wl_gg, '' AS dw_name");
        groupBy = QStringLiteral("S1.CLASS_ID");
        orderBy = QStringLiteral("S1.CLASS_ID");
        break;
    }
    const QString tolIn = QStringLiteral("(sum(A.IN3) + sum(A.IN4) + sum(A.IN5) + sum(A.IN6) + sum(A.IN7))");
    const QString tolOut = QStringLiteral("(sum(A.OU2) + sum(A.OU4) + sum(A.OU5) + sum(A.OU6) + sum(A.OU10))");
    QString sel = QStringLiteral("SELECT ") + keyCols;
    sel += QStringLiteral(", sum(A.BQ) AS BeginKc, %1 AS BeginKc_mon").arg(z.amount(QStringLiteral("sum(A.BM)")));
    // The columns fixed at 0 belong to the answer's layout, so each layout returns the same set of
    // in and ou columns.
    sel += QStringLiteral(", 0 AS in1, 0 AS in2, sum(A.IN3) AS in3, sum(A.IN4) AS in4, sum(A.IN5) AS in5, "
                          "sum(A.IN6) AS in6, sum(A.IN7) AS in7, 0 AS in8");
    sel += QStringLiteral(", 0 AS ou1, sum(A.OU2) AS ou2, 0 AS ou3, sum(A.OU4) AS ou4, sum(A.OU5) AS ou5, "
                          "sum(A.OU6) AS ou6, 0 AS ou7, 0 AS ou8, sum(A.OU10) AS ou10");
    sel += QStringLiteral(", %1 AS TOL_IN, %2 AS TOL_IN_mon, %3 AS TOL_OUT, %4 AS TOL_OUT_mon")
               .arg(tolIn, z.amount(QStringLiteral("sum(A.IM)")), tolOut, z.amount(QStringLiteral("sum(A.OM)")));
    // Closing is opening plus in minus out, built from the same sums as the visible columns: 10 +
    // 5 - 3 = 12. Its amount is rounded once at the end, not added up from rounded parts.
    sel += QStringLiteral(", sum(A.BQ) + %1 - %2 AS END_KC, %3 AS END_KC_mon")
               .arg(tolIn, tolOut, z.amount(QStringLiteral("sum(A.BM) + sum(A.IM) - sum(A.OM)")));
    // Goods colours and styles are inner joined, as the grouping needs them; brand, colour, size
    // set and class are left joined, so a missing name does not drop stock from the totals.
    sel += QStringLiteral(
        " FROM A JOIN D1801 W ON W.WL_ID = A.WL_ID JOIN D1800 S1 ON S1.K_ID = W.K_ID "
        "LEFT JOIN D1009 P ON P.PP_ID = S1.PP_ID LEFT JOIN D1005 L ON L.COL_ID = W.COL_ID "
        "LEFT JOIN D1006 G ON G.M_ID = S1.M_ID LEFT JOIN D1004 C ON C.CLASS_ID = S1.CLASS_ID");
    // The cut at the last shown size applies only without a barcode; a scanned size is kept even
    // when it lies beyond it.
    if (z.layout == 0 && z.slot < 0)
        sel += QStringLiteral(" WHERE A.SLOT <= %1").arg(z.qtyLen);
    sel += QStringLiteral(" GROUP BY ") + groupBy;
    // With only moved rows wanted, opening stock alone is not enough. Otherwise layout 0 keeps a
    // size that moved, had an opening quantity or has a label, which drops the unused slots; the
    // other layouts list every group.
    if (z.onlyMoved)
        sel += QStringLiteral(" HAVING sum(A.MOVED) > 0");
    else if (z.layout == 0)
        sel += QStringLiteral(" HAVING sum(A.MOVED) > 0 OR sum(A.BQ) <> 0 OR coalesce(max(%1), '') <> ''")
                   .arg(label);
    sel += QStringLiteral(" ORDER BY ") + orderBy;

    QString with = QStringLiteral("WITH ");
    // S is defined only where something reads it, and it must precede U and ST, which join it.
    if (bySlot)
        with += z.slotsTable() + QStringLiteral(", ");
    return with + mv + QStringLiteral(", ") + g0 + QStringLiteral(", ") + u + QStringLiteral(", ") + st
           + QStringLiteral(", ") + a + QLatin1Char(' ') + sel;
}

// ---- the movement detail (254, the goods colour's dialog) ----------------------------------------

const char *const kNameColumns =
    ", W.K_ID AS K_ID, W.COL_ID AS COL_ID, S1.WL_NAME AS WL_NAME, S1.DW_NAME AS DW_NAME, "
    "S1.CLASS_ID AS CLASS_ID, C.CLASS_NAME AS CLASS_NAME, P.PP_NAME AS PP_NAME, L.COL_NAME AS COL_NAME, "
    "G.M0, G.M1, G.M2, G.M3, G.M4, G.M5, G.M6, G.M7, G.M8, G.M9, H.CK_NAME AS CK_NAME";
// These joins expect a derived table named X with WL_ID and CK_ID, and they supply the aliases
// that kNameColumns reads. Change the two together.
const char *const kNameJoins =
    " JOIN D1801 W ON W.WL_ID = X.WL_ID JOIN D1800 S1 ON S1.K_ID = W.K_ID "
    "LEFT JOIN D1009 P ON P.PP_ID = S1.PP_ID LEFT JOIN D1005 L ON L.COL_ID = W.COL_ID "
    "LEFT JOIN D1006 G ON G.M_ID = S1.M_ID LEFT JOIN D1004 C ON C.CLASS_ID = S1.CLASS_ID "
    "LEFT JOIN D1007 H ON H.CK_ID = X.CK_ID";

QString openingSql(const ZmCall &z)
{
    // Builds two halves with one row shape, stored opening stock and movements before the start
    // date, which are then summed per warehouse and goods colour.
    QString stock = QStringLiteral("SELECT K.CK_ID AS CK_ID, K.WL_ID AS WL_ID");
    QString moves = QStringLiteral("SELECT M.CK_ID, M.WL_ID");
    for (int k = 0; k < 10; ++k) {
        stock += QStringLiteral(", %1 AS Q%2").arg(z.b(k)).arg(k);
        moves += QStringLiteral(", %1").arg(z.q(QStringLiteral("M"), k));
    }
    stock += QStringLiteral(", %1 AS MONEY FROM D1802 K WHERE %2").arg(z.beginMoney(), z.stockFilter());
    // UNION ALL matches by position and takes the names from the first half, so this column order
    // must follow the stock half exactly.
    moves += QStringLiteral(", %1 FROM V_MOVE M WHERE %2 AND M.BDATE < %3")
                 .arg(z.money(QStringLiteral("M")), z.moveFilter(), lit(z.from));
    QString sql = QStringLiteral("SELECT X.CK_ID AS CK_ID, X.WL_ID AS WL_ID");
    for (int k = 0; k < 10; ++k)
        sql += QStringLiteral(", sum(X.Q%1) AS Q%1").arg(k);
    sql += QStringLiteral(", sum(X.MONEY) AS MONEY");
    sql += QLatin1String(kNameColumns);
    sql += QStringLiteral(" FROM (") + stock + QStringLiteral(" UNION ALL ") + moves + QStringLiteral(") X");
    sql += QLatin1String(kNameJoins);
    // The name columns are neither grouped nor aggregated. This needs an engine that accepts bare
    // columns, and they are unambiguous only while the joined keys are unique.
    sql += QStringLiteral(" GROUP BY X.CK_ID, X.WL_ID");
    return sql;
}

QString periodMovesSql(const ZmCall &z)
{
    QString inner = QStringLiteral("SELECT M.CK_ID AS CK_ID, M.WL_ID AS WL_ID, M.BDATE AS BDATE, M.mytype AS "
                                   "mytype, M.NOID AS NOID");
    for (int k = 0; k < 10; ++k)
        inner += QStringLiteral(", %1 AS Q%2").arg(z.q(QStringLiteral("M"), k)).arg(k);
    // Here P is taken for every kind of movement, unlike the summary, which does so only for
    // stocktakes. The start date is included and the end date is not.
    inner += QStringLiteral(", %1 AS P, %2 AS MONEY FROM V_MOVE M WHERE %3 AND M.BDATE >= %4")
                 .arg(z.positive(QStringLiteral("M")), z.money(QStringLiteral("M")), z.moveFilter(),
                      lit(z.from));
    QString sql = QStringLiteral("SELECT X.CK_ID AS CK_ID, X.WL_ID AS WL_ID, X.BDATE AS BDATE, X.mytype AS "
                                 "mytype, X.NOID AS NOID");
    for (int k = 0; k < 10; ++k)
        sql += QStringLiteral(", sum(X.Q%1) AS Q%1").arg(k);
    sql += QStringLiteral(", sum(X.P) AS P, sum(X.MONEY) AS MONEY");
    sql += QLatin1String(kNameColumns);
    sql += QStringLiteral(" FROM (") + inner + QStringLiteral(") X") + QLatin1String(kNameJoins);
    // All lines of one document for the same goods colour and warehouse come together in one row.
    sql += QStringLiteral(" GROUP BY X.CK_ID, X.WL_ID, X.BDATE, X.mytype, X.NOID");
    return sql;
}

struct Goods {
    QString wlId, kId, colId, name, unit, classId, className, brand, colour, ckName;
    QStringList labels;
};

Goods goodsOf(const ResultSet &rs, int r)
{
    auto v = [&](const char *c) { return rs.value(r, QLatin1String(c)).toString(); };
    // The values are placed by position, so their order must follow the field order of Goods.
    Goods g{v("WL_ID"),      v("K_ID"),    v("COL_ID"),   v("WL_NAME"), v("DW_NAME"), v("CLASS_ID"),
            v("CLASS_NAME"), v("PP_NAME"), v("COL_NAME"), v("CK_NAME"), {}};
    for (int k = 0; k < 10; ++k)
        g.labels << rs.value(r, QStringLiteral("M%1").arg(k)).toString();
    return g;
}

// Orders movements by day, then type, then number. Types 11 to 20 sort below 53 to 60, so within a
// day the incoming ones are applied first and the running balance does not dip needlessly.
struct MoveKey {
    QString bdate;
    int mytype;
    QString noid;
    bool operator<(const MoveKey &o) const
    {
        if (bdate != o.bdate)
            return bdate < o.bdate;
        if (mytype != o.mytype)
            return mytype < o.mytype;
        return noid < o.noid;
    }
};

// Holds signed quantities per slot and, in p, the sum of the positive ones; the outgoing part is
// derived from the two.
struct Move {
    qint64 q[10] = {};
    qint64 p = 0;
    double money = 0;
};

// One balance of the detail: a warehouse with a goods colour, style or class. The map keeps the
// movements in MoveKey order, which the running balance depends on.
struct Group {
    QString ck, sortKey;
    Goods goods;
    qint64 open[10] = {};
    double openMoney = 0;
    QMap<MoveKey, Move> moves;
};

bool detailRows(Engine &engine, const ZmCall &z, ResultSet *out, QString *error)
{
    ResultSet opening, period;
    // Both reads finish before anything is written to out, so a failure leaves the caller with an
    // error and no partial rows.
    if (!engine.query(openingSql(z), &opening, error) || !engine.query(periodMovesSql(z), &period, error))
        return false;
    QMap<QString, Group> groups;   // by warehouse and key, in their order
    // Finds or creates the group of a row. Either query can create one: stock without movement has
    // only an opening, and new goods have only movements.
    auto groupOf = [&](const ResultSet &rs, int r) -> Group & {
        const Goods g = goodsOf(rs, r);
        const QString ck = rs.value(r, QStringLiteral("CK_ID")).toString();
        QString key, sortKey;
        switch (z.layout) {
        case 0:
            key = g.wlId;
            // The separator keeps the codes apart, so AB with C and A with BC stay different keys,
            // and its low value sorts a shorter code before a longer one that starts with it.
            sortKey = g.kId + QChar(1) + g.colId + QChar(1) + g.wlId;
            break;
        case 1:
            key = g.kId;
            sortKey = g.kId;
            break;
        default:
            key = g.classId;
            sortKey = g.classId;
            break;
        }
        // Warehouse comes first, so the answer is listed warehouse by warehouse. Upper case merges
        // codes that differ only in case, and the spelling met first is the one shown.
        const QString id = ck.toUpper() + QChar(2) + sortKey.toUpper();
        auto it = groups.find(id);
        if (it == groups.end()) {
            Group grp;
            grp.ck = ck;
            grp.goods = g;
            // The first goods colour met lends its names to the group, so what belongs to that
            // single colour is replaced or cleared for the wider layouts.
            if (z.layout == 1) {
                grp.goods.wlId = g.kId;
                grp.goods.colour.clear();
            } else if (z.layout == 2) {
                grp.goods = Goods{g.classId, g.classId, {}, g.className, {}, g.classId, g.className,
                                  {},        {},        g.ckName, {}};
            }
            it = groups.insert(id, grp);
        }
        return it.value();
    };
    for (int r = 0; r < opening.rowCount(); ++r) {
        Group &g = groupOf(opening, r);
        // Adding rather than assigning matters in the style and class layouts, where several goods
        // colours share a group.
        for (int k = 0; k < 10; ++k)
            g.open[k] += opening.value(r, QStringLiteral("Q%1").arg(k)).toLongLong();
        g.openMoney += opening.value(r, QStringLiteral("MONEY")).toDouble();
    }
    for (int r = 0; r < period.rowCount(); ++r) {
        Group &g = groupOf(period, r);
        // The lookup creates an empty Move for a new key, so a document with several colours of
        // one style becomes a single line in the style layout.
        Move &m = g.moves[MoveKey{period.value(r, QStringLiteral("BDATE")).toString(),
                                  period.value(r, QStringLiteral("mytype")).toInt(),
                                  period.value(r, QStringLiteral("NOID")).toString()}];
        for (int k = 0; k < 10; ++k)
            m.q[k] += period.value(r, QStringLiteral("Q%1").arg(k)).toLongLong();
        m.p += period.value(r, QStringLiteral("P")).toLongLong();
        m.money += period.value(r, QStringLiteral("MONEY")).toDouble();
    }

    // The order must match the values appended by the row helper below, as cells are placed by
    // position.
    const char *names[] = {"mytype", "TYPE_NAME", "CK_ID", "CK_NAME", "BDATE", "NOID", "wl_id",
                           "K_ID", "wl_name", "PP_NAME", "wl_gg", "dw_name", "in1", "in_mon",
                           "ou1", "ou_mon", "jc", "jc_mon", "m_index"};
    for (const char *n : names) {
        ResultColumn c;
        c.name = QLatin1String(n);
        const QString s = c.name;
        if (s == QLatin1String("mytype") || s == QLatin1String("in1") || s == QLatin1String("ou1")
            || s == QLatin1String("jc") || s == QLatin1String("m_index"))
            c.type = FieldType::Integer;
        else if (s.endsWith(QLatin1String("_mon")))
            c.type = FieldType::Real;
        out->columns << c;
    }
    // Without the cost permission the cell is a real 0, so the column keeps its type.
    auto amount = [&](double v) { return QVariant(z.cost ? rounded(v) : 0.0); };
    auto row = [&](const Group &g, int mytype, const QVariant &bdate, const QVariant &noid,
                   const QString &unit, qint64 in, double inMon, qint64 ou, double ouMon, qint64 jc,
                   double jcMon, const QVariant &slot) {
        out->rows.append(QVector<QVariant>{
            mytype, movementTypeName(mytype), g.ck, g.goods.ckName, bdate, noid, g.goods.wlId,
            g.goods.kId, g.goods.name, g.goods.brand, g.goods.colour, unit, qlonglong(in),
            amount(inMon), qlonglong(ou), amount(ouMon), qlonglong(jc), amount(jcMon), slot});
    };
    for (const Group &g : std::as_const(groups)) {
        if (z.onlyMoved && g.moves.isEmpty())
            continue;
        qint64 slotQ[10];
        qint64 jc = 0;
        for (int k = 0; k < 10; ++k) {
            slotQ[k] = g.open[k];
            jc += g.open[k];
        }
        double jcMon = g.openMoney;
        // The opening line has type 0 and carries the start date. Later lines build on its
        // unrounded amounts, since rounding happens only on output.
        row(g, 0, z.from, QString(), g.goods.unit, 0, 0, 0, 0, jc, jcMon, QVariant());
        for (auto it = g.moves.cbegin(); it != g.moves.cend(); ++it) {
            const Move &m = it.value();
            qint64 q = 0;
            for (int k = 0; k < 10; ++k) {
                q += m.q[k];
                slotQ[k] += m.q[k];
            }
            const qint64 in = m.p;
            // With slots +5 and -2 the net is 3, in is 5 and out is 2. Money of 30 then splits
            // into 50 in and 20 out, which again differ by 30.
            const qint64 ou = m.p - q;
            double inMon, ouMon;
            if (q != 0) {
                inMon = m.money * double(in) / double(q);
                ouMon = m.money * double(ou) / double(q);
            } else {
                // With a net quantity of 0 there is no price to split by, so the whole money goes
                // to one side according to its sign.
                inMon = std::max(m.money, 0.0);
                ouMon = std::max(-m.money, 0.0);
            }
            jc += q;
            jcMon += m.money;
            row(g, it.key().mytype, it.key().bdate, it.key().noid, g.goods.unit, in, inMon, ou,
                ouMon, jc, jcMon, QVariant());
        }
        // Closing lines per size make sense only for a single goods colour, since styles in a
        // class may use different size sets.
        if (z.layout != 0)
            continue;
        for (int k = 0; k <= z.qtyLen; ++k) {
            if (!z.inSlots(k))
                continue;
            // The closing amount is spread by each size's part of the closing quantity: 5 of 20
            // pieces with 200 gives 50. A closing quantity of 0 gives 0 for every size.
            const double share = jc != 0 ? jcMon * double(slotQ[k]) / double(jc) : 0.0;
            // Type 100 marks a closing line. The size label takes the place of the unit and the
            // slot goes to m_index, which is NULL on the other lines.
            row(g, 100, QVariant(), QVariant(), g.goods.labels.value(k), 0, 0, 0, 0, slotQ[k],
                share, k);
        }
    }
    return true;
}

// ---- SYS_JX --------------------------------------------------------------------------------------

bool isNumber(const QString &s, double *v)
{
    bool ok = false;
    *v = s.trimmed().toDouble(&ok);
    // Blank text does not count as a number. Exponent forms do, so a code such as 1E2 sorts among
    // the numbers as 100.
    return ok && !s.trimmed().isEmpty();
}

// Column titles come from the data and may hold spaces or quotes, so they are quoted as
// identifiers with inner double quotes doubled.
QString ident(QString s)
{
    return QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString literalOf(const QVariant &v, bool integer)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    // The flag holds for the whole pivot, not for this value, so all cells of an answer have the
    // same kind. Seventeen digits let a double return unchanged, and an empty cell stays NULL
    // rather than 0.
    if (integer)
        return QString::number(v.toLongLong());
    return QString::number(v.toDouble(), 'g', 17);
}

// Judges by the stored type, not the value: a double 3.0 is not an integer here.
bool isIntegerValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The pivot of SYS_JX, and of SYS_JD with its second SELECT (`second`).
DataReply pivot(ProcedureCall &call, const QString &name, bool second)
{
    // The caller's SELECT gives row key, column key and value in its first three columns. Cells
    // are summed in memory, then written as a table D that the caller's own select and join texts
    // can extend.
    const QString sql = call.value(QStringLiteral("@param1"));
    if (!isSingleSelect(sql))
        return refused(name + QStringLiteral(": @param1 須為一條 SELECT 語句"));
    QString rowName = call.value(QStringLiteral("@param2")).trimmed();
    if (rowName.isEmpty())
        rowName = QStringLiteral("wl_id");
    // The name is pasted unquoted as a column alias, so it may only be a plain identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(rowName).hasMatch())
        return refused(name + QStringLiteral(": @param2 須為欄位名"));
    ResultSet in;
    QString error;
    if (!call.engine.query(sql, &in, &error))
        return refused(error);
    // The loop below reads three cells by position, so fewer columns are refused here; further
    // ones are ignored.
    if (in.columnCount() < 3)
        return refused(name + QStringLiteral(": 查詢須有三列 (行, 列, 值), 現有 %1 列").arg(in.columnCount()));
    // SYS_JD: a second SELECT whose values add into the same cells.
    const QString more = second ? call.value(QStringLiteral("@PARAM11")) : QString();
    if (!more.trimmed().isEmpty()) {
        if (!isSingleSelect(more))
            return refused(name + QStringLiteral(": @PARAM11 須為一條 SELECT 語句"));
        ResultSet add;
        if (!call.engine.query(more, &add, &error))
            return refused(error);
        if (add.columnCount() < 3)
            return refused(name + QStringLiteral(": 查詢須有三列 (行, 列, 值), 現有 %1 列").arg(add.columnCount()));
        // Appending the rows is enough, because equal row and column keys are added up below.
        in.rows += add.rows;
    }

    // Column keys by their value: numbers numerically, then texts; codes without regard to case.
    QMap<QString, QString> keyNames;   // upper-case key -> first spelling
    // One value that is not an integer turns the whole answer to reals.
    bool integer = true;
    QVector<QString> rowOrder;
    QHash<QString, int> rowIndex;
    QVector<QHash<QString, QVariant>> cells;
    for (const QVector<QVariant> &r : std::as_const(in.rows)) {
        const QString rowKey = r[0].toString();
        const QString colKey = r[1].toString().trimmed();
        // The row is registered before the value is tested, so a row without any usable value
        // still appears, with NULL cells and a total of 0. Row keys are compared exactly, while
        // column keys are trimmed and ignore case.
        if (!rowIndex.contains(rowKey)) {
            rowIndex.insert(rowKey, rowOrder.size());
            rowOrder << rowKey;
            cells.append(QHash<QString, QVariant>());
        }
        // SYS_JD: a key without its period part ("|00", section headers) makes no column.
        if (colKey.isEmpty() || r[2].isNull() || (second && colKey.startsWith(QLatin1Char('|'))))
            continue;
        const QString upper = colKey.toUpper();
        if (!keyNames.contains(upper))
            keyNames.insert(upper, colKey);
        if (!isIntegerValue(r[2]))
            integer = false;
        QVariant &cell = cells[rowIndex.value(rowKey)][upper];
        if (!cell.isValid())
            cell = r[2];
        else if (isIntegerValue(cell) && isIntegerValue(r[2]))
            cell = cell.toLongLong() + r[2].toLongLong();
        else
            cell = cell.toDouble() + r[2].toDouble();
    }
    QStringList keys = keyNames.keys();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        double x, y;
        const bool an = isNumber(a, &x), bn = isNumber(b, &y);
        // Numbers come before texts and compare by value, so 2 precedes 10. Keys equal in value,
        // such as 1 and 1.0, fall through to text order, which keeps the sort well defined.
        if (an != bn)
            return an;
        if (an && x != y)
            return x < y;
        return a < b;
    });

    QString d;
    QStringList cols{QStringLiteral("WL_ID")};
    // Neutral names C1, C2 and so on are used inside D; the final SELECT gives them their real
    // titles.
    for (int i = 0; i < keys.size(); ++i)
        cols << QStringLiteral("C%1").arg(i + 1);
    cols << QStringLiteral("total");
    // VALUES needs at least one row, so an empty result uses a SELECT that returns none. The NULLs
    // stand for every column but the total, which is the 0.
    if (rowOrder.isEmpty()) {
        QStringList nulls;
        for (int i = 0; i + 1 < cols.size(); ++i)
            nulls << QStringLiteral("NULL");
        d = QStringLiteral("D(%1) AS (SELECT %2, 0 WHERE 1 = 0)").arg(cols.join(QLatin1Char(',')),
                                                                     nulls.join(QLatin1Char(',')));
    } else {
        QStringList values;
        for (int r = 0; r < rowOrder.size(); ++r) {
            QStringList v{lit(rowOrder[r])};
            double total = 0;
            // Both totals are kept while adding, and the flag decides which is written, so an
            // integer answer does not pass through a double.
            qint64 itotal = 0;
            for (const QString &k : std::as_const(keys)) {
                const QVariant cell = cells[r].value(k);
                v << literalOf(cell, integer);
                if (cell.isValid()) {
                    total += cell.toDouble();
                    itotal += cell.toLongLong();
                }
            }
            v << (integer ? QString::number(itotal) : QString::number(total, 'g', 17));
            values << QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // Both lists go in through one arg call, so a percent sign and digit inside a row key stay
        // text.
        d = QStringLiteral("D(%1) AS (VALUES %2)").arg(cols.join(QLatin1Char(',')),
                                                      values.join(QLatin1Char(',')));
    }
    // @selectstr follows the alias directly, so the caller must begin it with a comma when it adds
    // columns. Such columns can come from tables joined in @innerstr.
    QString select = QStringLiteral("WITH ") + d + QStringLiteral(" SELECT D.WL_ID AS ") + rowName
                     + call.value(QStringLiteral("@selectstr"));
    for (int i = 0; i < keys.size(); ++i)
        select += QStringLiteral(", D.C%1 AS %2").arg(i + 1).arg(ident(keyNames.value(keys[i])));
    const QString inner = call.value(QStringLiteral("@innerstr"));
    select += QStringLiteral(", D.total AS total FROM D ") + inner;
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A caller's own ORDER BY in @innerstr takes precedence; a second one after it would be a
    // syntax error.
    if (!orderBy.match(inner).hasMatch())
        select += QStringLiteral(" ORDER BY D.WL_ID");
    // The pasted fragments can change the shape of the statement, so the finished text is checked
    // as a whole, not only the SELECTs it began with.
    if (!isSingleSelect(select))
        return refused(name + QStringLiteral(": @selectstr 與 @innerstr 須組成一條 SELECT 語句"));
    DataReply reply;
    reply.ok = call.engine.query(select, &reply.data, &error);
    if (!reply.ok)
        reply.answer = error;
    return reply;
}

} // namespace

QString movementTypeName(int mytype)
{
    // Types 0 and 100 are the opening and closing lines that detailRows makes itself. A type
    // without a name is shown by its number, so it stays visible in the answer.
    switch (mytype) {
    case 0:
        return QStringLiteral("期初");
    case 11:
        return QStringLiteral("採購進貨");
    case 12:
        return QStringLiteral("調撥點收");
    case 13:
        return QStringLiteral("盤點");
    case 14:
        return QStringLiteral("銷售退貨");
    case 20:
        return QStringLiteral("POS退貨");
    case 53:
        return QStringLiteral("調撥出");
    case 54:
        return QStringLiteral("銷售開單");
    case 55:
        return QStringLiteral("採購退貨");
    case 60:
        return QStringLiteral("POS銷售");
    case 100:
        return QStringLiteral("結存");
    default:
        return QString::number(mytype);
    }
}

void registerStockMove(TDmServer &server)
{
    // Each call builds its own ZmCall, and the handler keeps nothing between calls.
    server.registerProcedure(QStringLiteral("SYS_ZM"), [](ProcedureCall &call) {
        ZmCall z;
        QString error;
        if (!readCall(call, &z, &error))
            return refused(error);
        DataReply reply;
        if (z.detail)
            reply.ok = detailRows(call.engine, z, &reply.data, &error);
        else
            reply.ok = call.engine.query(summarySql(z), &reply.data, &error);
        if (!reply.ok)
            reply.answer = error;
        return reply;
    });

    // SYS_JX does not read @PARAM11 and keeps column keys that start with a bar; the flag passed
    // for SYS_JD switches both.
    server.registerProcedure(QStringLiteral("SYS_JX"), [](ProcedureCall &call) {
        return pivot(call, QStringLiteral("SYS_JX"), false);
    });
    server.registerProcedure(QStringLiteral("SYS_JD"), [](ProcedureCall &call) {
        return pivot(call, QStringLiteral("SYS_JD"), true);
    });
}

} // namespace zarvo
