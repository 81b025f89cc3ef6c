/*
 * Tests document dates against the start of the open stock period, in memory for an immediate
 * answer and as SQL for a batch.
 */
#include "periodguard.h"

#include "globals.h"

#include "common/sqlliteral.h"

namespace zarvo {

QString periodRefusal()
{
    return QStringLiteral("單據日期不在進銷存期間內,不能修改或刪除!");
}

bool beforeOpenPeriod(const QDate &date)
{
    // An unset period start or document date counts as open, as does the first day itself.
    return G_CHECKDATE() && G_JTdate().isValid() && date.isValid() && date < G_JTdate();
}

QString periodGuardSql(const QString &headTable, const QString &noid, const QString &newDate)
{
    if (!G_CHECKDATE())
        return QString();
    // raiserror is evaluated only if a SYS_CO row passes the WHERE; dates compare as year-first
    // text.
    QString sql = QStringLiteral("SELECT raiserror(") + quoted(periodRefusal())
                  + QStringLiteral(") FROM SYS_CO C WHERE EXISTS (SELECT 1 FROM ") + headTable
                  + QStringLiteral(" H WHERE H.NOID=") + quoted(noid)
                  + QStringLiteral(" AND substr(H.BDATE, 1, 10) < C.CK_END_DATE)");
    if (!newDate.trimmed().isEmpty())
        sql += QStringLiteral(" OR substr(") + quoted(newDate.trimmed())
               + QStringLiteral(", 1, 10) < C.CK_END_DATE");
    return sql + QStringLiteral(";\n");
}

} // namespace zarvo
