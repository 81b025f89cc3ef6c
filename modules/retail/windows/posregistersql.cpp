/*
 * Builds the SQL text for redemption options (D705), shifts (D711) and terminals (D701) and runs
 * none of it. Values pass through lit(), so a quote inside a name or note stays part of the
 * literal, and the two terminal flags go through flag(). The inserts and updates end in ";\n", so
 * that several can be joined into one batch; the list and use queries have no terminator.
 */
#include "posregistersql.h"

#include "common/sqlliteral.h"

namespace zarvo::retail
{

namespace
{
QString lit(const QString &text)
{
    return zarvo::quoted(text);
}
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

QString redemptionInsert(const QString &id, const QString &points, const QString &cash,
                         const QString &note)
{
    // Points and cash are trimmed and sent as quoted text, so " -100 " goes out as -100 in quotes
    // and the server converts it. The note keeps its spaces.
    return QStringLiteral("INSERT INTO D705 (ID,vipf,vipfm,note) VALUES (") + lit(id) +
           QLatin1Char(',') + lit(points.trimmed()) + QLatin1Char(',') + lit(cash.trimmed()) +
           QLatin1Char(',') + lit(note) + QStringLiteral(");\n");
}

QString redemptionUpdate(const QString &id, const QString &points, const QString &cash,
                         const QString &note)
{
    return QStringLiteral("UPDATE D705 SET vipf=") + lit(points.trimmed()) +
           QStringLiteral(",vipfm=") + lit(cash.trimmed()) + QStringLiteral(",note=") + lit(note) +
           QStringLiteral(" WHERE ID=") + lit(id) + QStringLiteral(";\n");
}

// No column list is given, so D711 must have exactly these two columns in this order; a third
// would make the insert fail. The code is trimmed and upper-cased: " a1 " is stored as A1.
QString shiftInsert(const QString &code, const QString &name)
{
    return QStringLiteral("INSERT INTO D711 VALUES (") + lit(code.trimmed().toUpper()) +
           QLatin1Char(',') + lit(name) + QStringLiteral(");\n");
}

QString shiftUpdate(const QString &code, const QString &name)
{
    // The code only selects the row and is not upper-cased here, unlike in the insert.
    return QStringLiteral("UPDATE D711 SET CLASSNAME=") + lit(name) +
           QStringLiteral(" WHERE CLASSID=") + lit(code.trimmed()) + QStringLiteral(";\n");
}

QString terminalInsert(const Terminal &t)
{
    // T and DB are not named, so a new terminal gets the column defaults for them; only
    // terminalUpdate writes the flags.
    return QStringLiteral("INSERT INTO d701 (zd_id,zd_name,zd_key,ck_id,bdate,edate) VALUES (") +
           lit(t.code.trimmed().toUpper()) + QLatin1Char(',') + lit(t.name) + QLatin1Char(',') +
           lit(t.key) + QLatin1Char(',') + lit(t.warehouse.trimmed()) +
           QStringLiteral(",getdate(),getdate());\n");
}

QString terminalUpdate(const Terminal &t)
{
    return QStringLiteral("UPDATE d701 SET zd_name=") + lit(t.name) + QStringLiteral(",ck_id=") +
           lit(t.warehouse.trimmed()) + QStringLiteral(",zd_key=") + lit(t.key) +
           QStringLiteral(",edate=getdate(),db=") + flag(t.shiftHandover) +
           QStringLiteral(",t=") + flag(t.disabled) + QStringLiteral(" WHERE zd_id=") +
           lit(t.code.trimmed()) + QStringLiteral(";\n");
}

QString terminalListQuery()
{
    // The inner join drops a terminal whose CK_ID has no row in D1007.
    return QStringLiteral("SELECT D701.CK_ID, D1007.CK_NAME, D701.ZD_ID, D701.ZD_NAME, "
                          "D701.BDATE, D701.ZD_KEY, D701.EDATE, D701.T, D701.DB FROM D701 "
                          "INNER JOIN D1007 ON D1007.CK_ID=D701.CK_ID");
}

QString shiftUseQuery(const QString &code)
{
    // EXISTS under a select without a table gives one row or none, however many bills match, so
    // the caller need only test for a row. The code is compared as passed, without trimming.
    return QStringLiteral("SELECT 1 AS USED WHERE EXISTS (SELECT 1 FROM D712 WHERE CLASSID=") +
           lit(code) + QStringLiteral(") OR EXISTS (SELECT 1 FROM D703 WHERE CLASSID=") +
           lit(code) + QStringLiteral(")");
}

QString terminalUseQuery(const QString &code)
{
    return QStringLiteral("SELECT 1 AS USED WHERE EXISTS (SELECT 1 FROM D712 WHERE ZD_ID=") +
           lit(code) + QStringLiteral(") OR EXISTS (SELECT 1 FROM D703 WHERE ZD_ID=") +
           lit(code) + QStringLiteral(")");
}

} // namespace zarvo::retail
