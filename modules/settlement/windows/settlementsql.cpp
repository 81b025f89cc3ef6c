/*
 * Builds the SQL texts and captions for receipts, payments and their reports; no statement is run
 * here. The customer and the supplier side share each builder, and a constant SettlementSpec
 * supplies the table names, column names and wording that differ. A receipt search takes its
 * condition and caption from receiptFilterTexts, and receiptFilterNumbers then extends both. The
 * reports branch on their source: ledgerCommand calls the ledger procedure, while
 * actualDetailCommand and actualSummarySql read the receipt heads directly. Apart from the two
 * constant specs the functions share no state, so each result depends on the arguments alone.
 */
#include "settlementsql.h"

#include "common/sqlliteral.h"
#include "platform/kemo/decimal.h"

namespace zarvo::settlement {

namespace {

// The values are matched to the members of SettlementSpec by position, so a new member needs its
// value at the same place in both specs. Spaces and the open bracket inside the strings matter,
// because the builders join them as they stand: receiptFilterTexts adds the closing bracket after
// the partner code.
const SettlementSpec kReceivables{
    Side::Receivables, "D631", "D631A", "D1102", "D8201", "D8102NOID", 1102, 11020,
    {"應收帳款", "預收帳款", "月結收款"}, "銷售收款", "客    戶", "收款類型", "收款帳戶", "收款金額",
    "客戶代號", "客戶簡稱", "銷售單號", "應收款", "累計收款", "本次收款", "銷售單選擇",
    "銷售單號(&C)", "待收款", "客戶編號=[", "D631", "d1102.KH_gys_ID",
    "SYS_YS", "●數據來源->應 收 款 ", "●數據來源->實際收款", "●數據來源->實際收款", " ●客戶：",
    "應收款", "收款|退貨衝抵", "收款|已收", {"期初應收", "本期應收", "本期收款", "期末應收"},
    "客戶編號", "客戶簡稱", {"銷售收款明細表", "銷售收款匯總表"}, {"銷售收款明細表", "銷售收款匯總"},
    {"按【應 收 款】", "按【實際收款】"}, {"6320", "6321"}};

// The payables twin, in the same member order. A change to the wording or a table name on one side
// does not reach the other.
const SettlementSpec kPayables{
    Side::Payables, "D641", "D641A", "D1103", "D8101", "D8202NOID", 1103, 11030,
    {"應付帳款", "預付帳款", "月結付款"}, "採購付款", "供 應 商", "付款類型", "付款帳戶", "付款金額",
    "供應商代號", "供應商簡稱", "收貨單號", "應付款", "累計付款", "本次付款", "收貨單選擇",
    "收貨單號(&C)", "待付款", "供應商=[", "d641", "d1103.KH_gys_ID",
    "SYS_YF", "●數據來源->應 付 款 ", "●數據來源->實際付款", "●數據來源->實際付款 ", " ●供應商：",
    "應付款", "付款|退貨衝抵", "付款|已付", {"期初應付", "本期應付", "本期付款", "期末應付"},
    "供應商編號", "供應商簡稱", {"採購付款明細表", "採購付款匯總表"}, {"採購付款明細表", "採購付款匯總"},
    {"按【應 付 款】", "按【實際付款】"}, {"6420", "6421"}};

// Gives year, month and day with leading zeros, such as 2024-03-05, so that dates compared as text
// also sort by time. An invalid QDate yields an empty string, so the callers need valid dates.
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A number as the batch writes it ("0" for a text that is none: the windows check first).
QString number(const QString &text, int decimals = -1)
{
    zarvo::Decimal d;
    if (!zarvo::Decimal::parse(text.trimmed(), &d))
        return QStringLiteral("0");
    // With no decimals given, the parsed value keeps its own digits, as the head's money does. The
    // receipt lines pass 2 and are rounded to two places before they are written.
    return decimals < 0 ? d.toString() : d.rounded(decimals).toString(decimals);
}

// Turns the type number into its caption inside the query. With lastAsElse false a value outside 0
// to 2 gives NULL; with true, the third caption also covers every other value, NULL included.
QString typeCase(const SettlementSpec &s, const QString &column, bool lastAsElse)
{
    return QStringLiteral("CASE ") + column + QStringLiteral(" WHEN 0 THEN ")
           + zarvo::quoted(S(s.types[0])) + QStringLiteral(" WHEN 1 THEN ")
           + zarvo::quoted(S(s.types[1]))
           + (lastAsElse ? QStringLiteral(" ELSE ") : QStringLiteral(" WHEN 2 THEN "))
           + zarvo::quoted(S(s.types[2])) + QStringLiteral(" END");
}

// LIKE text matched literally: the wildcards and the escape itself escaped.
QString likeLiteral(const QString &text)
{
    QString t = text;
    // The backslash must be doubled first; done later, it would double the ones added for % and _
    // as well. The text 5%_a becomes 5\%\_a, and the outer % signs then let it match anywhere in
    // the number.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return zarvo::quoted(QLatin1Char('%') + t + QLatin1Char('%'));
}

} // namespace

// The reference stays valid for the whole run because the spec has static storage; the report
// windows rely on this by keeping a reference, not a copy.
const SettlementSpec &receivables()
{
    return kReceivables;
}

const SettlementSpec &payables()
{
    return kPayables;
}

// Decodes as UTF-8 because the specs hold Chinese wording next to the plain table names.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Has no WHERE clause and ends in a blank, so a condition or sort order can be appended directly.
QString openingBalanceQuery(const SettlementSpec &twin)
{
    return QStringLiteral("SELECT KH_GYS_ID,KG_NAME,FULL_NAME,BEGIN_MONEY FROM ") + S(twin.partner)
           + QLatin1Char(' ');
}

// The inner joins leave out a receipt whose partner, account or user has no matching row. JY_KM
// stands without a table name in the CASE, so none of the joined tables may have a column of that
// name besides the head.
QString receiptListQuery(const SettlementSpec &s)
{
    const QString h = S(s.head), p = S(s.partner);
    return QStringLiteral(" SELECT ") + h + QStringLiteral(".*, ") + p
           + QStringLiteral(".KG_NAME, D1010.JY_NAME, SYS_USER.USER_NAME, ")
           + typeCase(s, QStringLiteral("JY_KM"), false) + QStringLiteral(" AS JY_KM_NAME FROM ")
           + h + QStringLiteral(" INNER JOIN ") + p + QStringLiteral(" on ") + h
           + QStringLiteral(".KH_GYS_ID = ") + p + QStringLiteral(".KH_GYS_ID INNER JOIN D1010 on ")
           + h + QStringLiteral(".JY_ID = D1010.JY_ID INNER JOIN SYS_USER on ") + h
           + QStringLiteral(".USER_ID = SYS_USER.USER_ID");
}

// Starts from the documents and joins the lines that settle them, so each row pairs the document's
// totals with the amount of this receipt. RMONEY is a constant 0.00 column and is not read from a
// table. The %s stays in the text for the caller to fill with the receipt number, including its
// quotes.
QString receiptLineQuery(const SettlementSpec &s)
{
    const QString d = S(s.document).toLower(), l = S(s.line), link = S(s.link);
    return QStringLiteral("  SELECT ") + l + QLatin1Char('.') + link + QLatin1Char(',') + d
           + QStringLiteral(".TOLMONEY,") + d + QStringLiteral(".SUMMONEY,0.00 as RMONEY,") + l
           + QStringLiteral(".MONEY FROM ") + d + QStringLiteral("  INNER JOIN ") + l
           + QStringLiteral(" on ") + d + QStringLiteral(".NOID = ") + l + QLatin1Char('.') + link
           + QStringLiteral("  AND (") + l + QStringLiteral(".NOID =%s) ");
}

// The number's placeholder is left in the result; this deletes from the head table alone and does
// not touch the lines.
QString receiptDeleteTemplate(const SettlementSpec &s)
{
    return QStringLiteral("delete from ") + S(s.head).toLower() + QStringLiteral(" Where NOID=%S");
}

// Trims the number just as receiptSaveBatch does, so the check and the save look at the same key.
QString receiptExistsSql(const SettlementSpec &s, const QString &noid)
{
    return QStringLiteral("SELECT NOID FROM ") + S(s.head) + QStringLiteral(" WHERE NOID=")
           + zarvo::quoted(noid.trimmed());
}

// Offers only documents of the partner that are still open: with TOLMONEY 100, a SUMMONEY of 60 is
// listed and one of 100 is not. A NULL in either amount also drops the document, since the
// comparison is then not true.
QString pickerQuery(const SettlementSpec &s, const QString &partner, const QString &search)
{
    const QString d = S(s.document);
    QString sql = QStringLiteral("SELECT ") + d + QStringLiteral(".NOID, ") + d
                  + QStringLiteral(".BDATE, ") + d + QStringLiteral(".TOLMONEY, ") + d
                  + QStringLiteral(".SUMMONEY,0.00 AS RMONEY FROM ") + d
                  + QStringLiteral("  where (jy_id='2') and (") + d
                  + QStringLiteral(".KH_gys_ID=") + zarvo::quoted(partner.trimmed())
                  + QStringLiteral(") and (") + d + QStringLiteral(".tolmoney>") + d
                  + QStringLiteral(".summoney)");
    // A blank search adds no condition. The ESCAPE clause has to name the same backslash that
    // likeLiteral puts before the wildcards.
    if (!search.trimmed().isEmpty())
        sql += QStringLiteral(" and (noid like ") + likeLiteral(search.trimmed())
               + QStringLiteral(" ESCAPE '\\')");
    return sql;
}

// Returns the SQL condition first and the caption second. The condition covers the dates alone,
// both end days included; the partner appears just in the caption.
QPair<QString, QString> receiptFilterTexts(const SettlementSpec &s, const ReceiptFilterInput &in,
                                           const QString &partner)
{
    const QString h = S(s.filterHead);
    QString caption = QStringLiteral(" 開單日期 [") + day(in.from) + QStringLiteral("至") + day(in.to)
                      + QStringLiteral("] ");
    const QString condition = QStringLiteral("(") + h + QStringLiteral(".BDATE>=")
                              + zarvo::quoted(day(in.from)) + QStringLiteral(") AND (") + h
                              + QStringLiteral(".BDATE<=") + zarvo::quoted(day(in.to))
                              + QStringLiteral(") ");
    if (!partner.trimmed().isEmpty())
        caption += S(s.filterPartnerText) + partner.trimmed() + QStringLiteral("] ");
    return {condition, caption};
}

// Each fragment starts with AND, so it must follow an existing condition such as the one from
// receiptFilterTexts. With both numbers blank it returns an empty text and leaves the caption
// alone; otherwise it appends to the caption, which must not be null. One bound is enough: a start
// of A1 with no end yields only the >= part.
QString receiptFilterNumbers(const SettlementSpec &s, const ReceiptFilterInput &in,
                             QString *caption)
{
    const QString from = in.noFrom.trimmed(), to = in.noTo.trimmed();
    if (from.isEmpty() && to.isEmpty())
        return {};
    *caption += QStringLiteral("單    號:[") + from + QStringLiteral(" 至 ") + to + QLatin1Char(']');
    const QString h = S(s.filterHead);
    QString sql;
    if (!from.isEmpty())
        sql += QStringLiteral("  AND (") + h + QStringLiteral(".noid>=") + zarvo::quoted(from)
               + QLatin1Char(')');
    if (!to.isEmpty())
        sql += QStringLiteral("  AND (") + h + QStringLiteral(".noid<=") + zarvo::quoted(to)
               + QLatin1Char(')');
    return sql;
}

// Writes the head and its lines as one text of statements that must run in order. The mode "Edit"
// updates an existing receipt; any other mode inserts a new one.
QString receiptSaveBatch(const SettlementSpec &s, const ReceiptHead &h,
                         const QVector<ReceiptLine> &lines)
{
    const QString head = S(s.head), line = S(s.line);
    const QString q = zarvo::quoted(h.noid.trimmed());
    QString sql;
    if (h.mode == QLatin1String("Edit")) {
        // An edit removes all old lines and the loop below writes the current ones again, so no
        // line needs matching to its earlier row. The delete has to come before those inserts, or
        // it would remove them too.
        sql = QStringLiteral("UPDATE ") + head + QStringLiteral(" SET edate=getdate(), KH_GYS_ID=")
              + zarvo::quoted(h.partner.trimmed()) + QStringLiteral(", JY_KM=")
              + QString::number(h.type) + QStringLiteral(", BDATE=") + zarvo::quoted(h.bdate)
              + QStringLiteral(", JY_ID=") + zarvo::quoted(h.account.trimmed())
              + QStringLiteral(", KM_ID='1001', PH=") + zarvo::quoted(h.ticket)
              + QStringLiteral(", MONEY=") + number(h.money) + QStringLiteral(", USER_ID=")
              + zarvo::quoted(h.userId) + QStringLiteral(" where noid=") + q
              + QStringLiteral(";\ndelete from ") + line + QStringLiteral(" where NOID=") + q
              + QStringLiteral(";\n");
    } else {
        // A new receipt gets a NULL EDATE; the column is first filled by getdate() when the
        // receipt is edited.
        sql = QStringLiteral("INSERT INTO ") + head
              + QStringLiteral(" (T, NOID, KH_GYS_ID, JY_KM, KM_ID, JY_ID, MONEY, BDATE, EDATE, PH, "
                               "USER_ID) VALUES (1, ")
              + q + QStringLiteral(", ") + zarvo::quoted(h.partner.trimmed()) + QStringLiteral(", ")
              + QString::number(h.type) + QStringLiteral(", '1001', ")
              + zarvo::quoted(h.account.trimmed()) + QStringLiteral(", ") + number(h.money)
              + QStringLiteral(", ") + zarvo::quoted(h.bdate) + QStringLiteral(", NULL, ")
              + zarvo::quoted(h.ticket) + QStringLiteral(", ") + zarvo::quoted(h.userId)
              + QStringLiteral(");\n");
    }
    // Type 2, the third caption in the spec, is not tied to single documents and so stores no
    // lines. Leaving after the head statements matters for an edit: a receipt changed from type 0
    // to 2 still loses its old lines, and any passed in are ignored.
    if (h.type == 2)
        return sql;
    // The head's partner is repeated on each line, so both tables agree on it after a save.
    for (const ReceiptLine &l : lines) {
        sql += QStringLiteral("INSERT INTO ") + line + QStringLiteral(" (NOID, ") + S(s.link)
               + QStringLiteral(", KH_GYS_ID, MONEY) VALUES (") + q + QStringLiteral(", ")
               + zarvo::quoted(l.document.trimmed()) + QStringLiteral(", ")
               + zarvo::quoted(h.partner.trimmed()) + QStringLiteral(", ") + number(l.money, 2)
               + QStringLiteral(");\n");
    }
    return sql;
}

// ---- reports ------------------------------------------------------------------------------------

QString ledgerCommand(const SettlementSpec &s, int param, const SettlementReportChoice &c)
{
    QString sql = QStringLiteral("exec ") + S(s.ledger) + QStringLiteral(" @PARAM=")
                  + QString::number(param) + QStringLiteral(",@BDATE=") + zarvo::quoted(day(c.from))
                  + QStringLiteral(",@EDATE=") + zarvo::quoted(day(c.to));
    // Without a partner the parameter is left out altogether, not sent as an empty text, so the
    // procedure falls back on its own default.
    if (!c.partner.trimmed().isEmpty())
        sql += QStringLiteral(",@KH_GYS_ID=") + zarvo::quoted(c.partner.trimmed());
    return sql;
}

// Lists the receipts one by one. The NULL and 0 columns carry no receipt data and fill places in
// the column set handed to SYS_M. The condition (1=1) keeps the WHERE clause valid even when
// neither the period nor the partner adds a restriction.
QString actualDetailCommand(const SettlementSpec &s, const SettlementReportChoice &c)
{
    const QString h = S(s.head), p = S(s.partner);
    const zarvo::report::ReportPeriod period{c.from, c.to};
    QString inner = QStringLiteral(" SELECT  ") + h + QStringLiteral(".BDATE,") + h
                    + QStringLiteral(".NOID,") + typeCase(s, h + QStringLiteral(".JY_KM"), true)
                    + QStringLiteral(" AS BM_NAME,") + h
                    + QStringLiteral(".NOID AS D8102ANOID,    D1010.JY_NAME,NULL AS SL,NULL AS DJ,"
                                     "NULL AS A,NULL AS DW_NAME,")
                    + h
                    + QStringLiteral(".MONEY, NULL AS SL_BASE,NULL AS DW_BASE,  0 AS S_MONEY,")
                    + p + QStringLiteral(".KH_GYS_ID as OID, ") + p
                    + QStringLiteral(".KG_NAME AS ONAME FROM ") + h + QStringLiteral(" INNER JOIN   ")
                    + p + QStringLiteral(" ON ") + h + QStringLiteral(".KH_GYS_ID = ") + p
                    + QStringLiteral(".KH_GYS_ID INNER JOIN   D1010 ON ") + h
                    + QStringLiteral(".JY_ID = D1010.JY_ID  where (1=1)")
                    + period.condition(h + QStringLiteral(".bdate"))
                    + zarvo::report::codeCondition(p + QStringLiteral(".KH_GYS_ID"), c.partner);
    // Wrapping the query as TMP lets the sort use its aliases, such as oid. Sorting by partner
    // first keeps the receipts of one partner together, then by date and number.
    return zarvo::report::procedureCall(QStringLiteral("SYS_M"), 0,
                                        QStringLiteral(" SELECT * FROM (") + inner
                                            + QStringLiteral(") TMP order by oid,bdate,noid"));
}

QString reportTypeName(ReportType type)
{
    switch (type) {
    case ReportType::Daily: return QStringLiteral("日報表");
    case ReportType::Monthly: return QStringLiteral("月報表");
    case ReportType::Yearly: return QStringLiteral("年報表");
    case ReportType::None: break;
    }
    // None arrives here through its break, as would a value outside the enum.
    return QStringLiteral("不計日期");
}

// Sums the receipts per partner and period. The expressions in columns and grouping must stay the
// same apart from the titles, since a selected column that is neither grouped nor summed is not
// valid in a grouped query.
QString actualSummarySql(const SettlementSpec &s, const SettlementReportChoice &c)
{
    const QString h = S(s.head), p = S(s.partner);
    const QString date = h + QStringLiteral(".BDATE");
    // substr counts from 1, so 2024-03-15 gives the year from positions 1 to 4 and the month from
    // 6 and 7; the cast turns 03 into 3. This relies on dates stored as text in that layout.
    const QString year = QStringLiteral("CAST(substr(") + date + QStringLiteral(",1,4) AS integer)");
    const QString month = QStringLiteral("CAST(substr(") + date + QStringLiteral(",6,2) AS integer)");
    QString columns, grouping;
    switch (c.type) {
    case ReportType::Daily:
        columns = QStringLiteral("substr(") + date + QStringLiteral(",1,10) as 開單日期,");
        grouping = QStringLiteral("substr(") + date + QStringLiteral(",1,10),");
        break;
    case ReportType::Monthly:
        // The year is grouped along with the month, so March 2023 and March 2024 stay separate
        // rows.
        columns = year + QStringLiteral(" as 年,") + month + QStringLiteral(" as 月,");
        grouping = year + QLatin1Char(',') + month + QStringLiteral(", ");
        break;
    case ReportType::Yearly:
        columns = year + QStringLiteral(" as 年,");
        grouping = year + QStringLiteral(", ");
        break;
    // Both parts stay empty, which leaves one row per partner for the whole range. The other cases
    // end their parts in a comma because the partner columns follow.
    case ReportType::None:
        break;
    }
    const zarvo::report::ReportPeriod period{c.from, c.to};
    return QStringLiteral("select ") + columns + QStringLiteral("\r\n ") + p
           + QStringLiteral(".KH_GYS_ID AS ") + S(s.partnerCodeTitle) + QStringLiteral(", ") + p
           + QStringLiteral(".KG_NAME as ") + S(s.partnerNameTitle) + QStringLiteral(", sum(") + h
           + QStringLiteral(".MONEY) as 金額 FROM ") + h + QStringLiteral(" INNER JOIN ") + p
           + QStringLiteral(" ON ") + h + QStringLiteral(".KH_GYS_ID = ") + p
           + QStringLiteral(".KH_GYS_ID where (1=1)") + period.condition(date)
           + zarvo::report::codeCondition(h + QStringLiteral(".KH_GYS_ID"), c.partner)
           + QStringLiteral("\r\ngroup by ") + grouping + QLatin1Char(' ') + p
           + QStringLiteral(".KH_GYS_ID, ") + p + QStringLiteral(".KG_NAME");
}

// Puts the dates before the partner, and names the partner only when one was chosen.
QString detailReportCaption(const SettlementSpec &s, const SettlementReportChoice &c)
{
    QString caption = S(c.ledger ? s.ledgerSource : s.actualSource) + QStringLiteral(" ●日期：")
                      + day(c.from) + QStringLiteral(" 至 ") + day(c.to);
    if (!c.partner.trimmed().isEmpty())
        caption += S(s.partnerCaptionText) + c.partner.trimmed();
    return caption;
}

QString summaryReportCaption(const SettlementSpec &s, const SettlementReportChoice &c)
{
    QString caption = S(c.ledger ? s.ledgerSource : s.actualSummarySource);
    if (!c.partner.trimmed().isEmpty())
        caption += S(s.partnerCaptionText) + c.partner.trimmed();
    // Only the actual receipts are grouped by a report type, so a ledger caption leaves it out
    // even if the choice carries one.
    if (!c.ledger)
        caption += QStringLiteral("  ●") + reportTypeName(c.type);
    return caption + QStringLiteral(" ●日期：") + day(c.from) + QStringLiteral(" 至 ") + day(c.to);
}

} // namespace zarvo::settlement
