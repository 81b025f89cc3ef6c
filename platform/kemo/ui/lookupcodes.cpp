/*
 * Maps lookup codes to tables and builds the SQL that lists or checks their entries. A caller gets
 * an entry from LookupCode and passes it to one of the other functions, which share baseSql for
 * the SELECT and the rights and add their own conditions before the WHERE is attached. Results
 * come back as CODE and NAME whatever the table, so a reader need not know the real columns.
 */
#include "lookupcodes.h"

#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "sqltext.h"

#include <array>

namespace zarvo::ui {

namespace {

using R = TLookupCode::Rights;

// The entries are static, so the pointers LookupCode hands out stay valid. Some codes share a
// table: 1007, 10071 and 10072 all read D1007 but differ in rights. Keep the array size in step
// with the rows; a larger size would leave default entries with code 0, which LookupCode(0) would
// then find.
const std::array<TLookupCode, 22> &catalogue()
{
    static const std::array<TLookupCode, 22> codes = {{
        {1101, "D1101", "YW_ID", "YW_NAME", "職員", "", R::All},
        {1102, "D1102", "KH_GYS_ID", "KG_NAME", "客戶", "", R::All},
        {11020, "D1102", "KH_GYS_ID", "KG_NAME", "客戶", "", R::All},
        {1103, "D1103", "KH_GYS_ID", "KG_NAME", "供應商", "", R::All},
        {11030, "D1103", "KH_GYS_ID", "KG_NAME", "供應商", "", R::All},
        {1011, "D1011", "SEND_ID", "SEND_NAME", "送貨方式", "", R::All},
        {1010, "D1010", "JY_ID", "JY_NAME", "結算方式", "", R::All},
        {10101, "D1010", "JY_ID", "JY_NAME", "結算方式", "", R::All},
        {1007, "D1007", "CK_ID", "CK_NAME", "倉庫", "", R::All},
        {10071, "D1007", "CK_ID", "CK_NAME", "倉庫", "", R::Write},
        {10072, "D1007", "CK_ID", "CK_NAME", "倉庫", "", R::Any},
        {1004, "D1004", "CLASS_ID", "CLASS_NAME", "類別", "", R::All},
        {1009, "D1009", "PP_ID", "PP_NAME", "品牌", "", R::All},
        {10009, "D1009", "PP_ID", "PP_NAME", "品牌", "", R::All},
        {1008, "D1008", "BM_ID", "BM_NAME", "部門", "", R::All},
        {1012, "D1012", "FF_ID", "FF_NAME", "銷售方式", "", R::All},
        {1005, "D1005", "COL_ID", "COL_NAME", "顏色", "", R::All},
        {1006, "D1006", "M_ID", "M_NAME", "尺碼組", "", R::All},
        {1800, "D1800", "K_ID", "WL_NAME", "款號", "", R::All},
        {1801, "D1801", "WL_ID", "WL_ID", "商品", "", R::All},
        {701, "D701", "ZD_ID", "ZD_NAME", "收銀機", "", R::All},
        {9001, "SYS_USER", "USER_ID", "USER_NAME", "用戶", "", R::All},
    }};
    return codes;
}

// Returns the SELECT without a WHERE and collects conditions in conds, to which the caller adds
// its own before joining them. For 10071 with G_CHKCK() on, the inner join keeps the warehouses
// listed for the user in sys_USER_CK and W=1 narrows them to write rights; 10072 stops at the
// join. Columns carry the table name because CK_ID exists in both joined tables.
QString baseSql(const TLookupCode &e, const QString &extra, QStringList &conds,
                bool withRights = true)
{
    QString from = e.table;
    if (withRights && e.rights != R::All && G_CHKCK()) {
        from += QStringLiteral(" INNER JOIN sys_USER_CK ON ") + e.table
                + QStringLiteral(".CK_ID = sys_USER_CK.CK_ID AND (sys_USER_CK.user_id=")
                + zarvo::quoted(G_UserId()) + QLatin1Char(')');
        if (e.rights == R::Write)
            conds << QStringLiteral("sys_USER_CK.W=1");
    }
    conds << e.where << extra;
    return QStringLiteral("SELECT ") + e.table + QLatin1Char('.') + e.codeColumn
           + QStringLiteral(" AS CODE, ") + e.table + QLatin1Char('.') + e.nameColumn
           + QStringLiteral(" AS NAME FROM ") + from;
}

} // namespace

const TLookupCode *LookupCode(int code)
{
    for (const TLookupCode &e : catalogue()) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

QString LookupListSql(const TLookupCode &entry, const QString &extra, const QString &search)
{
    QStringList conds;
    const QString sql = baseSql(entry, extra, conds);
    const QString s = search.trimmed();
    if (!s.isEmpty()) {
        const QString like = QStringLiteral(" LIKE '%") + zarvo::escapeQuotes(s)
                             + QStringLiteral("%'");
        QString c = entry.table + QLatin1Char('.') + entry.codeColumn + like + QStringLiteral(" OR ")
                    + entry.table + QLatin1Char('.') + entry.nameColumn + like;
        // D1801 and D701 are searched by code and name alone; for D1007 a search for ab also tries
        // D1007.PYM LIKE '%ab%'.
        if (entry.table != QLatin1String("D1801") && entry.table != QLatin1String("D701"))
            c += QStringLiteral(" OR ") + entry.table + QStringLiteral(".PYM") + like;
        conds << c;
    }
    return addWhere(sql, joinConditions(conds)) + QStringLiteral(" ORDER BY ") + entry.table
           + QLatin1Char('.') + entry.codeColumn;
}

QString LookupCodeSql(const TLookupCode &entry, const QString &extra, const QString &code)
{
    QStringList conds;
    const QString sql = baseSql(entry, extra, conds);
    conds << entry.table + QLatin1Char('.') + entry.codeColumn + QLatin1Char('=')
                 + zarvo::quoted(code);
    return addWhere(sql, joinConditions(conds));
}

// Repeats the code lookup with the rights left out, so a row found means the code exists. The
// rights themselves are not tested here: call this after LookupCodeSql has found nothing, since a
// code the user may use would get the message too. A failed query gives an empty text, just like
// an unknown code.
QString LookupRightsText(const TLookupCode &entry, const QString &extra, const QString &code,
                         const QString &moduleKey)
{
    if (entry.rights == R::All || !G_CHKCK())
        return {};
    QStringList conds;
    const QString sql = baseSql(entry, extra, conds, false);
    conds << entry.table + QLatin1Char('.') + entry.codeColumn + QLatin1Char('=')
                 + zarvo::quoted(code);
    zarvo::Dataset ds;
    if (!opensql(ds, moduleKey, addWhere(sql, joinConditions(conds))) || ds.isEmpty())
        return {};
    const QString what = entry.title + QStringLiteral("「")
                         + ds.text(QStringLiteral("CODE")) + QStringLiteral("」");
    return entry.rights == R::Write ? QStringLiteral("您沒有讀寫") + what + QStringLiteral("的權限!")
                                    : QStringLiteral("您沒有使用") + what + QStringLiteral("的權限!");
}

} // namespace zarvo::ui
