#pragma once
// The statements of the redemption option, shift and terminal editors, and the use checks of
// the shift and terminal deletes.

#include <QString>

namespace zarvo::retail
{

QString redemptionInsert(const QString &id, const QString &points, const QString &cash,
                         const QString &note);
QString redemptionUpdate(const QString &id, const QString &points, const QString &cash,
                         const QString &note);

QString shiftInsert(const QString &code, const QString &name); // both columns by position
QString shiftUpdate(const QString &code, const QString &name);

struct Terminal {
    QString code, name, key, warehouse;
    bool disabled = false, shiftHandover = false;
};
QString terminalInsert(const Terminal &t);
// Name, warehouse, key and flags of terminal t.code; EDATE := getdate().
QString terminalUpdate(const Terminal &t);
QString terminalListQuery();

// A row when a bill (D712) or a hand-over (D703) names the shift / terminal.
QString shiftUseQuery(const QString &code);
QString terminalUseQuery(const QString &code);

} // namespace zarvo::retail
