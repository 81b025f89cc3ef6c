#pragma once
// The closed stock period: with G_CHECKDATE on, documents dated before the open period
// (G_JTdate, SYS_CO.CK_END_DATE) are neither changed nor deleted. The lists refuse at once;
// the save and delete batches carry the same test against the stored period, so that a close
// made meanwhile by another user holds.

#include <QDate>
#include <QString>

namespace zarvo {

QString periodRefusal();   // "單據日期不在進銷存期間內,不能修改或刪除!"

// True when G_CHECKDATE is on and `date` lies before G_JTdate.
bool beforeOpenPeriod(const QDate &date);

// The guard statement for a batch that writes or deletes document `noid` of `headTable`
// (its stored BDATE) and, when given, dates it `newDate`: raiserror with periodRefusal() when
// either lies before SYS_CO.CK_END_DATE. Empty with G_CHECKDATE off.
QString periodGuardSql(const QString &headTable, const QString &noid,
                       const QString &newDate = QString());

} // namespace zarvo
