// zarvou: the updater. zarvou [code [AUTO [third]]]
#include "updater/form6.h"
#include "updater/updaterun.h"

#include "platform/kemo/ui/qttranslations.h"
#include "platform/kemo/utils.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zarvo::ui::installQtTranslations(app);
    const QString folder = programFolder();
    // An install cut off by a crash is undone before anything else looks at the folder.
    zarvo::update::FinishInterruptedUpdate(folder);
    TForm6 form(folder);
    const QStringList args = app.arguments();
    form.SetRunParams(args.value(1), args.value(2), args.value(3));
    form.show();
    return app.exec();
}
