/*
 * Gives Qt's built-in dialogs their translated texts, with at most one translator installed per
 * process.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zarvo::ui {

bool installQtTranslations(QCoreApplication &app)
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Looks for qtbase_zh_TW in Qt's own translations folder.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        // The static pointer stays null here, so a later call tries again.
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace zarvo::ui
