#pragma once
// The account-set file xml/sys_login.xml: a client-dataset XML data packet
// (<DATAPACKET><METADATA><FIELDS><FIELD attrname=.../></FIELDS></METADATA>
//  <ROWDATA><ROW JT_ID="01" .../></ROWDATA></DATAPACKET>).

#include <QColor>
#include <QString>
#include <QVector>

namespace zarvo::shell {

struct AccountSetEntry {
    QString id;             // JT_ID "帳套號"
    QString name;           // JT_NAME "帳套名稱"
    QString databaseName;   // jt_databasename
    QString edition;        // jt_t
    QString version;        // jt_ver: the colour of the account-set status text (a colour number)
};

// The colour number of jt_ver (blue in the low byte, as the original packets store it).
QColor accountSetColour(const QString &version);

// Reads any data packet with these columns (names matched without regard to case; other columns
// are ignored). Text that is not UTF-8 and declares no encoding is read as code page 950.
// false with `error` set when the file is missing or is no data packet.
bool readAccountSets(const QString &path, QVector<AccountSetEntry> *entries, QString *error);

// Writes the packet of a new installation (UTF-8), creating the folder. false on a write error.
bool writeAccountSets(const QString &path, const QVector<AccountSetEntry> &entries,
                      QString *error);

// <program folder>/xml/sys_login.xml
QString accountSetFilePath(const QString &programFolder);

} // namespace zarvo::shell
