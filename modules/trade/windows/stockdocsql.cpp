/*
 * Builds SQL fragments and caption text by joining strings; nothing here touches the database.
 * Values that come from the user or a document are quoted with zarvo::quoted or passed to
 * Condition_t, while table, column and prefix names go in as they are and must come from the
 * program's own constants.
 */
#include "stockdocsql.h"

#include "platform/kemo/utils.h"

namespace zarvo::trade {

QString withRightsOn(const QString &headQuery, bool rightsInForce, const QString &userId,
                     const QString &column)
{
    QString sql = headQuery;
    // The join text starts with a table name and ends in INNER JOIN, so the marker has to stand
    // between an INNER JOIN and the table that follows it. Without rights it shrinks to nothing
    // and the query still reads correctly.
    const QString join = rightsInForce
                             ? QStringLiteral(" sys_USER_CK ON ") + column
                                   + QStringLiteral(" = sys_USER_CK.CK_ID AND (sys_USER_CK.user_id=")
                                   + zarvo::quoted(userId) + QStringLiteral(") INNER JOIN ")
                             : QString();
    sql.replace(QStringLiteral("/*cb*/"), join);
    return sql;
}

QString slotSum(const QString &table, const QString &prefix)
{
    QString out;
    for (int i = 0; i < 10; ++i) {
        if (i)
            out += QLatin1Char('+');
        out += table + QLatin1Char('.') + prefix + QString::number(i);
    }
    return out;
}

QString repriceSql(const QString &lineTable, const QString &noid)
{
    // The cost is a subquery per line, and a style without a D1800 row gets 0. It is written out
    // twice because in standard SQL the right side of SET sees the old DJ. A total of 12 at cost
    // 35 gives DJ 35 and MONEY 420.
    const QString cost = QStringLiteral("coalesce((SELECT D1800.DJ FROM D1800 WHERE D1800.K_ID = ")
                         + lineTable + QStringLiteral(".K_ID), 0)");
    return QStringLiteral("UPDATE ") + lineTable + QStringLiteral(" SET DJ = ") + cost
           + QStringLiteral(", MONEY = (") + slotSum(lineTable) + QStringLiteral(") * ") + cost
           + QStringLiteral(" WHERE NOID=") + zarvo::quoted(noid) + QStringLiteral(";\n");
}

StockFilterTexts stockFilterTexts(const StockFilterInput &in)
{
    StockFilterTexts out;
    const QString from = in.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = in.to.toString(QStringLiteral("yyyy-MM-dd"));
    out.caption = in.dateCaption + in.from.toString(QStringLiteral("MM-dd"))
                  + QStringLiteral(" 至 ") + in.to.toString(QStringLiteral("MM-dd"))
                  + QLatin1Char(' ') + in.daysLabel;
    // Both ends are inclusive. The condition carries the full date, while the caption shows only
    // month and day.
    out.condition = QLatin1Char('(') + in.table + QStringLiteral(".BDATE>=") + zarvo::quoted(from)
                    + QStringLiteral(") AND (") + in.table + QStringLiteral(".BDATE<=")
                    + zarvo::quoted(to) + QStringLiteral(") ");
    for (const StockFilterCode &c : in.codes) {
        const QString v = c.value.trimmed();
        if (v.isEmpty())
            continue;
        out.caption += c.caption + v;
        Condition_t(out.condition, QStringLiteral("="), c.column, v);
    }
    const QString noFrom = in.noFrom.trimmed();
    const QString noTo = in.noTo.trimmed();
    // Either end may stand alone: with only noFrom filled, just the NOID>= part is added and the
    // caption shows nothing after 至.
    if (noFrom.isEmpty() && noTo.isEmpty())
        return out;
    out.caption += in.numberCaption + noFrom + QStringLiteral(" 至 ") + noTo;
    if (!noFrom.isEmpty())
        out.condition += QStringLiteral("  AND (") + in.table + QStringLiteral(".NOID>=")
                         + zarvo::quoted(noFrom) + QLatin1Char(')');
    if (!noTo.isEmpty())
        out.condition += QStringLiteral("  AND (") + in.table + QStringLiteral(".NOID<=")
                         + zarvo::quoted(noTo) + QLatin1Char(')');
    return out;
}

} // namespace zarvo::trade
