/*
 * Builds the SQL for the promotion schemes of a warehouse: the scheme rows in D704 and the styles
 * with their prices in D704A, both keyed by warehouse and row number I. Saving replaces: a batch
 * stamps CS_DATE in D1007, deletes the old rows and inserts the new ones. The functions return
 * text and run nothing. Typed numbers are reduced to a usable value by schemeNumber, but the
 * batches refuse nothing, so firstBadCashOffRow has to be asked before saving.
 */
#include "schemesql.h"

#include "common/sqlliteral.h"

#include <cmath>

namespace zarvo::retail
{

namespace
{
// Text values in this file enter the SQL through this function; new ones should too.
QString q(const QString &s)
{
    return zarvo::quoted(s);
}

// The result already has its quotes and must not be passed through q again.
QString day(const QDate &d)
{
    return q(d.toString(QStringLiteral("yyyy-MM-dd")));
}

// Ends with a comma, so the caller must go on with at least one column, and its FROM must supply
// both D1800 and D1004. Sharing it gives the candidate and chosen lists the same columns.
QString styleColumns()
{
    return QStringLiteral("SELECT D1800.K_ID, D1800.WL_NAME, D1800.CLASS_ID, D1004.CLASS_NAME, "
                          "D1800.PFJ, ");
}
} // namespace

QString schemeListSql(bool rightsInForce, const QString &userId)
{
    // With rights in force, the inner join leaves the warehouses listed for the user, and W = 0
    // makes one read-only: T is 0 and QX is 讀. The other statement returns the same five columns
    // with write access throughout.
    if (rightsInForce) {
        return QStringLiteral("SELECT D1007.CK_ID, D1007.CK_NAME, D1007.CS_DATE, "
                              "CASE WHEN SYS_USER_CK.W = 0 THEN 0 ELSE 1 END AS T, "
                              "CASE WHEN SYS_USER_CK.W = 0 THEN '讀' ELSE '寫' END AS QX "
                              "FROM D1007 INNER JOIN SYS_USER_CK ON SYS_USER_CK.CK_ID = "
                              "D1007.CK_ID WHERE SYS_USER_CK.USER_ID = ") +
               q(userId);
    }
    return QStringLiteral("SELECT CK_ID, CK_NAME, CS_DATE, 1 AS T, '寫' AS QX FROM D1007");
}

QString schemeNumber(const QString &typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? t : QStringLiteral("0");
}

int firstBadCashOffRow(const Scheme &scheme)
{
    // Starts at 3 because the first three rows have no threshold fields. The value is read as it
    // would be saved, so text that is no number counts as 0 and is reported. The result is a
    // zero-based row index, or -1 when nothing is wrong.
    for (int i = 3; i < SchemeRows; ++i) {
        const SchemeRow &r = scheme[i];
        if (r.active && r.clazk == 1 && schemeNumber(r.f1).toDouble() <= 0)
            return i;
    }
    return -1;
}

QString badCashOffMessage()
{
    return QStringLiteral("滿額折現的門檻必須大于0!");
}

QString schemeRowsSql(const QString &warehouse)
{
    return QStringLiteral("SELECT * FROM D704 WHERE CK_ID=") + q(warehouse.trimmed()) +
           QStringLiteral(" ORDER BY I");
}

QString schemeExistsSql(const QString &warehouse)
{
    return QStringLiteral("SELECT CK_ID FROM D704 WHERE CK_ID=") + q(warehouse.trimmed());
}

QString schemeSaveBatch(const QString &warehouse, const Scheme &scheme)
{
    const QString ck = q(warehouse.trimmed());
    // The delete must come before the inserts, or it would remove the new rows as well.
    QString sql = QStringLiteral("UPDATE D1007 SET CS_DATE=getdate() WHERE CK_ID=") + ck +
                  QStringLiteral(";\nDELETE FROM D704 WHERE CK_ID=") + ck + QStringLiteral(";\n");
    for (int i = 0; i < SchemeRows; ++i) {
        const SchemeRow &r = scheme[i];
        const bool threshold = i >= 3;
        // The insert names no columns, so these values must match the column order of D704
        // exactly. Rows 0 to 2 get blank text and zeros for the threshold fields, whatever the
        // structure holds.
        QStringList v{ck,
                      QString::number(i),
                      q(r.active ? QStringLiteral("1") : QStringLiteral("0")),
                      q(threshold ? r.fa : QString()),
                      QString::number(threshold ? r.cla : 0),
                      QString::number(threshold ? r.clazk : 0),
                      q(threshold ? schemeNumber(r.f1) : QStringLiteral("0")),
                      q(threshold ? schemeNumber(r.f2) : QStringLiteral("0")),
                      q(threshold ? schemeNumber(r.f3) : QStringLiteral("0"))};
        // Row 0 is written with a fixed wide range; its own bdate and edate are ignored.
        if (i == 0)
            v << q(QStringLiteral("1990-01-01")) << q(QStringLiteral("2050-01-01"));
        else
            v << day(r.bdate) << day(r.edate);
        sql += QStringLiteral("INSERT INTO D704 VALUES (") + v.join(QStringLiteral(", ")) +
               QStringLiteral(");\n");
    }
    return sql;
}

QString schemeClearSql(const QString &warehouse)
{
    // Removes the scheme rows alone; the styles in D704A and the CS_DATE stamp stay as they are.
    return QStringLiteral("DELETE FROM D704 WHERE CK_ID=") + q(warehouse.trimmed());
}

QString schemeCandidatesSql(const QString &warehouse)
{
    const QString ck = q(warehouse.trimmed());
    // Offers styles with a D1802 entry in this warehouse that aren't yet in D704A for it. The
    // exclusion ignores I, so a style chosen in one scheme row isn't offered for another. EXISTS
    // lists a style once even if several of its goods match, where a join would repeat it.
    return styleColumns() +
           QStringLiteral("0.00 AS DJ, 0.00 AS DJ_VIP FROM D1800 "
                          "LEFT JOIN D1004 ON D1004.CLASS_ID = D1800.CLASS_ID "
                          "WHERE EXISTS (SELECT 1 FROM D1802 INNER JOIN D1801 ON D1801.WL_ID = "
                          "D1802.WL_ID WHERE D1801.K_ID = D1800.K_ID AND D1802.CK_ID = ") +
           ck +
           QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM D704A WHERE D704A.K_ID = D1800.K_ID "
                          "AND D704A.CK_ID = ") +
           ck + QStringLiteral(") ORDER BY D1800.CLASS_ID, D1800.K_ID");
}

QString schemeChosenSql(int i, const QString &warehouse)
{
    // The left join keeps chosen styles whose class has no entry in D1004; their CLASS_NAME is
    // NULL.
    return styleColumns() +
           QStringLiteral("D704A.DJ, D704A.DJ_VIP FROM D704A "
                          "INNER JOIN D1800 ON D1800.K_ID = D704A.K_ID "
                          "LEFT JOIN D1004 ON D1004.CLASS_ID = D1800.CLASS_ID "
                          "WHERE D704A.I = ") +
           QString::number(i) + QStringLiteral(" AND D704A.CK_ID = ") + q(warehouse.trimmed()) +
           QStringLiteral(" ORDER BY D1800.CLASS_ID, D1800.K_ID");
}

QString priceMessage()
{
    return QStringLiteral("特價/折扣 不能小于0!請更正!");
}

// Replaces the styles of one scheme row and leaves the other rows of the warehouse alone. An empty
// list therefore clears the row. Prices that aren't numbers are stored as 0.
QString schemeStylesBatch(int i, const QString &warehouse, const QVector<SchemeStyle> &styles)
{
    const QString ck = q(warehouse.trimmed());
    const QString row = QString::number(i);
    QString sql = QStringLiteral("UPDATE D1007 SET CS_DATE=getdate() WHERE CK_ID=") + ck +
                  QStringLiteral(";\nDELETE FROM D704A WHERE I=") + row +
                  QStringLiteral(" AND CK_ID=") + ck + QStringLiteral(";\n");
    for (const SchemeStyle &s : styles) {
        sql += QStringLiteral("INSERT INTO D704A (I, K_ID, CK_ID, DJ, DJ_VIP) VALUES (") + row +
               QStringLiteral(", ") + q(s.kId.trimmed()) + QStringLiteral(", ") + ck +
               QStringLiteral(", ") + q(schemeNumber(s.dj)) + QStringLiteral(", ") +
               q(schemeNumber(s.djVip)) + QStringLiteral(");\n");
    }
    return sql;
}

} // namespace zarvo::retail
