/*
 * Works out the program's version text and supplies the texts and decisions of the update check.
 * computeVersionText adds up the version numbers of the files listed by versionFiles and has
 * versionTextFromSum format the total. The remaining functions work from their arguments or the
 * system locale, and nothing is stored between calls.
 */
#include "version.h"

#include "platform/kemo/utils.h"

#include <QDir>
#include <QLocale>

namespace zarvo::shell {

// 12345 gives "123" and the digits "23", so "123.23"; 345 gives "3.45".
QString versionTextFromSum(qint64 sum)
{
    if (sum < 0)
        return {};
    const QString digits = QString::number(sum);
    return (QString::number(sum / 100) + QLatin1Char('.') + digits.mid(1, 2)).trimmed();
}

// The order has no effect on the sum, but adding or dropping a file that has a version changes the
// version text.
QStringList versionFiles()
{
    return {
        QStringLiteral("zarvoc"),
        QStringLiteral("libzarvo_kemo.so"),       // framework package
        QStringLiteral("libzarvo_kemo_ui.so"),    // component package (base windows, grids)
        QStringLiteral("libsys.so"),              // administration package: linked in, no file
        QStringLiteral("zarvores.dll"),
        QStringLiteral("libzarvo_linkpack.so"),   // lookup package
        QStringLiteral("libVQ100.so"),
        QStringLiteral("libVQ_CW.so"),
        QStringLiteral("libVQ200.so"),
        QStringLiteral("libVQ700.so"),
        // Packages of other product lines.
        QStringLiteral("libVQ300.so"),
        QStringLiteral("libVQ400.so"),
        QStringLiteral("libVQ500.so"),
        QStringLiteral("libVQ600.so"),
        QStringLiteral("libVQ800.so"),
        QStringLiteral("libVQ_CY.so"),
        QStringLiteral("libVQ_FZ.so"),
        QStringLiteral("libVQ_GZ.so"),
        QStringLiteral("libVQ_HR.so"),
        QStringLiteral("libVQ_KQ.so"),
        QStringLiteral("libVQ_SC.so"),
        QStringLiteral("libVQ_WL.so"),
    };
}

QString computeVersionText(const QString &folder)
{
    const QDir dir(folder);
    qint64 sum = 0;
    for (const QString &file : versionFiles())
        sum += getfilever(dir.filePath(file));
    return versionTextFromSum(sum);
}

QString updateCode(const QString &updateYw, bool otherLanguage)
{
    // The comparison is case-sensitive.
    if (updateYw == QLatin1String("server"))
        return updateYw;
    return otherLanguage ? QStringLiteral("13") : QStringLiteral("3");
}

// "35.42;more" against "35.41" gives true. Equal texts and an empty answer give false.
bool isNewerVersion(const QString &answer, const QString &version)
{
    const QString newest = answer.section(QLatin1Char(';'), 0, 0);
    return newest.toUtf8() > version.toUtf8();
}

// A single machine with adapters "A", computer "B" and version "1.23" gives "1--A-B--1.23".
QString versionQueryInfo(bool singleMachine, const QString &adapters, const QString &computer,
                         const QString &version)
{
    return QLatin1String(singleMachine ? "1" : "0") + QLatin1String("--") + adapters
           + QLatin1Char('-') + computer + QLatin1String("--") + version;
}

// Language and territory must both match, so the Chinese of Taiwan or Hong Kong gives true as
// well.
bool systemLanguageIsNot2052()
{
    const QLocale locale = QLocale::system();
    return !(locale.language() == QLocale::Chinese && locale.territory() == QLocale::China);
}

} // namespace zarvo::shell
