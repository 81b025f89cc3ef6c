#pragma once
// Version text, update code and the update check of the start-up.

#include <QString>
#include <QStringList>

namespace zarvo::shell {

// "S div 100" + "." + the second and third digits of S (as many as there are). "" for S < 0.
QString versionTextFromSum(qint64 sum);

// The files whose version numbers add up to the version sum: the program file first, then the
// 21 packages and libraries of the program folder (a missing file adds 0: the administration
// package is linked into the program, and those of other product lines never ship here).
QStringList versionFiles();

// Sum of getfilever over versionFiles() in `folder`, then versionTextFromSum.
QString computeVersionText(const QString &folder);

// "server" stays "server"; any other value gives "3", and "13" when `otherLanguage` (G_Lang).
QString updateCode(const QString &updateYw, bool otherLanguage);

// Whether the first field (up to ";") of the update service's answer sorts strictly after
// `version`, byte by byte.
bool isNewerVersion(const QString &answer, const QString &version);

// The info text of the version query: net + "--" + adapters + "-" + computer + "--" + version.
QString versionQueryInfo(bool singleMachine, const QString &adapters, const QString &computer,
                         const QString &version);

// True when the system's default language is not Chinese (PRC), language identifier 2052.
bool systemLanguageIsNot2052();

} // namespace zarvo::shell
