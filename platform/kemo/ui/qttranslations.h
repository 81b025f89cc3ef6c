#pragma once
// Qt's own texts (the buttons of message boxes, the colour and file dialogs) in Traditional
// Chinese, from the translations Qt installs (Debian: qt6-translations-l10n).

class QCoreApplication;

namespace zarvo::ui {

// Loads Qt's zh_TW translations into `app` once; false when they are not installed (the texts
// stay English).
bool installQtTranslations(QCoreApplication &app);

} // namespace zarvo::ui
