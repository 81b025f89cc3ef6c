// The main block from start to end: splash, start-up, log-in dialog, main window with the
// caption of the command line, closing.

#include "shellfixture.h"

#include "shell/logindialog.h"
#include "shell/mainform.h"
#include "shell/startup.h"

#include "platform/kemo/globals.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>

using namespace zarvo::shell;
using namespace shelltest;

class TestShellMainBlock : public QObject {
    Q_OBJECT

private slots:
    void startLogInAndClose();
    void cancelledLogInEnds();
};

namespace {

// Calls `work` with the log-in dialog once it is shown.
void whenLoginShows(std::function<void(tlogin &)> work)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        if (auto *dialog = qobject_cast<tlogin *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            work(*dialog);
        }
    });
    timer->start(20);
}

} // namespace

void TestShellMainBlock::startLogInAndClose()
{
    catchMessages();
    ProgramFolder folder;
    QString error;
    QVERIFY2(folder.makeAccountSet(folder.path("data"), QStringLiteral("DEMO"), &error),
             qPrintable(error));
    folder.writeAccountSetFile(QStringLiteral("DEMO"));
    // A delivered updater replaces the old one at start.
    writeFile(folder.path("zarvoutmp"), "new");
    bool shown = false;
    bool fits = false;
    QString title;
    whenLoginShows([&](tlogin &dialog) {
        dialog.userBox()->setText(QStringLiteral("01"));
        dialog.passwordBox()->setText(QStringLiteral("pw01"));
        dialog.btn_okClick();
        // The main window comes up after the log-in; close it once it is there.
        QTimer::singleShot(200, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *main = qobject_cast<TMainForm *>(w); main && main->isVisible()) {
                    shown = true;
                    title = main->windowTitle();
                    // At 1024x768 the window, its status panels and its background picture fit.
                    main->showNormal();
                    main->resize(1024, 768);
                    QApplication::processEvents();
                    fits = main->minimumSizeHint().width() <= 1024 && main->width() <= 1024;
                    if (auto *mdi = main->findChild<QMdiArea *>())
                        fits = fits
                               && mdi->background().texture().size() == mdi->viewport()->size();
                    main->grab().save(QDir(qEnvironmentVariable("ZARVO_TEST_OUTPUT",
                                                                QDir::tempPath()))
                                          .filePath(QStringLiteral("main_1024x768.png")));
                    main->close();
                }
            }
        });
    });
    const int code = runMainBlock({QStringLiteral("zarvoc"), QStringLiteral("-NET=1"),
                                   QStringLiteral("-CAPTION=Shop")});
    QCOMPARE(code, 0);
    QVERIFY2(shown, qPrintable(allMessages()));
    QCOMPARE(title, QStringLiteral("SHOP"));
    QVERIFY(fits);
    QVERIFY(!QFile::exists(folder.path("zarvoutmp")));
    QVERIFY(QFile::exists(folder.path("zarvou")));
    QVERIFY(!floginflag());
    zarvo::setMessageBoxHandler({});
}

void TestShellMainBlock::cancelledLogInEnds()
{
    catchMessages();
    ProgramFolder folder;
    folder.writeAccountSetFile(QStringLiteral("DEMO"));
    whenLoginShows([](tlogin &dialog) { dialog.reject(); });
    QCOMPARE(runMainBlock({QStringLiteral("zarvoc")}), 0);
    zarvo::setMessageBoxHandler({});
}

QTEST_MAIN(TestShellMainBlock)
#include "tst_shellmainblock.moc"
