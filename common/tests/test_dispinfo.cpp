/*
 * Checks the message box call at two levels. With a replacement handler installed, the tests look
 * at what DISPINFO() passes on, what it returns and on which thread the handler runs. Without one,
 * a real modal box opens and a timer inside its event loop inspects and answers it. The kind
 * number selects caption, buttons and icon, and the button pressed becomes a one-character answer.
 */
#include "common/dispinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Holds what a replacement handler received, for comparison after DISPINFO() has returned.
struct Shown {
    QString text;
    int kind = 0;
    QString caption;
    bool onUiThread = false;
};

} // namespace

class TestDispinfo : public QObject {
    Q_OBJECT

private slots:
    // The handlers below capture local variables by reference, so none may stay installed after
    // its test. Clearing it also brings back the real box that realBox() needs.
    void cleanup() { zarvo::setMessageBoxHandler({}); }

    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        using B = QMessageBox;
        QTest::newRow("1 save") << 1 << QStringLiteral("保存提示")
                                << int(B::Yes | B::No | B::Cancel) << B::Question;
        QTest::newRow("2 yes/no") << 2 << QStringLiteral("系統提示") << int(B::Yes | B::No)
                                  << B::Question;
        QTest::newRow("3 information") << 3 << QStringLiteral("信息提示") << int(B::Ok)
                                       << B::Information;
        QTest::newRow("4 error") << 4 << QStringLiteral("錯誤提示") << int(B::Ok) << B::Critical;
        QTest::newRow("5 warning") << 5 << QStringLiteral("系統提示") << int(B::Ok) << B::Warning;
        // Numbers outside 1 to 5 are accepted and share one style: no caption, an OK button and
        // the information icon.
        QTest::newRow("0") << 0 << QString() << int(B::Ok) << B::Information;
        QTest::newRow("6") << 6 << QString() << int(B::Ok) << B::Information;
        QTest::newRow("-1") << -1 << QString() << int(B::Ok) << B::Information;
    }

    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, buttons);
        QFETCH(QMessageBox::Icon, icon);
        const zarvo::MessageBoxStyle style = zarvo::messageBoxStyle(kind);
        QCOMPARE(style.caption, caption);
        QCOMPARE(int(style.buttons), buttons);
        QCOMPARE(style.icon, icon);

        Shown shown;
        zarvo::setMessageBoxHandler([&](const QString &t, int k, const QString &c) {
            shown = {t, k, c, QThread::currentThread() == qApp->thread()};
            // The handler's answer must come back from DISPINFO() unchanged, even for kinds whose
            // real box has no "No" button.
            return QChar(u'n');
        });
        QCOMPARE(DISPINFO(QStringLiteral("text"), kind), QChar(u'n'));
        QCOMPARE(shown.text, QStringLiteral("text"));
        QCOMPARE(shown.kind, kind);
        QCOMPARE(shown.caption, caption);
    }

    // Only Yes and No have letters of their own. The other buttons tried here, and no button at
    // all, give a blank, so a caller cannot tell Cancel from OK.
    void answers()
    {
        QCOMPARE(zarvo::answerOf(QMessageBox::Yes), QChar(u'y'));
        QCOMPARE(zarvo::answerOf(QMessageBox::No), QChar(u'n'));
        QCOMPARE(zarvo::answerOf(QMessageBox::Cancel), QChar(u' '));
        QCOMPARE(zarvo::answerOf(QMessageBox::Ok), QChar(u' '));
        QCOMPARE(zarvo::answerOf(QMessageBox::NoButton), QChar(u' '));
    }

    void workerThreadIsHandedToTheUiThread()
    {
        Shown shown;
        zarvo::setMessageBoxHandler([&](const QString &t, int k, const QString &c) {
            shown = {t, k, c, QThread::currentThread() == qApp->thread()};
            return QChar(u'y');
        });
        QChar answer;
        bool done = false;
        // DISPINFO() blocks this worker until the UI thread has run the handler.
        QThread *worker = QThread::create([&] {
            answer = DISPINFO(QStringLiteral("from the keep-alive"), 2);
            done = true;
        });
        worker->start();
        // Calling wait() on the worker at this point would deadlock: the UI thread would stand
        // still while the worker waits for it to handle the call.
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);   // the event loop runs while waiting
        worker->wait();
        delete worker;
        QCOMPARE(answer, QChar(u'y'));
        QVERIFY(shown.onUiThread);
        QCOMPARE(shown.caption, QStringLiteral("系統提示"));
    }

    void realBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QMessageBox::StandardButton>("click");
        QTest::addColumn<QChar>("answer");
        QTest::newRow("1 yes") << 1 << QMessageBox::Yes << QChar(u'y');
        QTest::newRow("1 no") << 1 << QMessageBox::No << QChar(u'n');
        QTest::newRow("1 cancel") << 1 << QMessageBox::Cancel << QChar(u' ');
        QTest::newRow("2 yes") << 2 << QMessageBox::Yes << QChar(u'y');
        QTest::newRow("2 no") << 2 << QMessageBox::No << QChar(u'n');
        QTest::newRow("4 ok") << 4 << QMessageBox::Ok << QChar(u' ');
        QTest::newRow("6 ok") << 6 << QMessageBox::Ok << QChar(u' ');
        // Closed without a button.
        QTest::newRow("3 closed") << 3 << QMessageBox::NoButton << QChar(u' ');
    }

    void realBox()
    {
        QFETCH(int, kind);
        QFETCH(QMessageBox::StandardButton, click);
        QFETCH(QChar, answer);

        QWidget owner;
        owner.show();
        // The box is expected to take the active window as its parent, so the owner must be active
        // and on screen before the call.
        QApplication::setActiveWindow(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        struct Seen {
            bool found = false;
            QString caption;
            QString text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons buttons;
            bool topMost = false;
            QWidget *parent = nullptr;
        } seen;
        QTimer timer;
        timer.setInterval(20);
        // DISPINFO() does not return while the box is open, so the test can reach the box only
        // from this timer, which fires within the box's own event loop. It tries every 20 ms until
        // a message box is the active modal widget.
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            // Stopped before the click, so that a later tick cannot answer the box a second time.
            timer.stop();
            // Everything is copied before the box is answered, since the box may no longer exist
            // once DISPINFO() returns.
            seen = {true,
                    box->windowTitle(),
                    box->text(),
                    box->icon(),
                    box->standardButtons(),
                    box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                    box->parentWidget()};
            if (click == QMessageBox::NoButton)
                box->close();
            else
                box->button(click)->click();
        });
        timer.start();
        const QChar got = DISPINFO(QStringLiteral("請確認"), kind);
        // Guards the checks that follow: without a box, the values in seen would be mere defaults.
        QVERIFY(seen.found);
        QCOMPARE(got, answer);
        const zarvo::MessageBoxStyle style = zarvo::messageBoxStyle(kind);
        QCOMPARE(seen.caption, style.caption);
        QCOMPARE(seen.text, QStringLiteral("請確認"));
        QCOMPARE(seen.icon, style.icon);
        QCOMPARE(seen.buttons, style.buttons);
        QVERIFY(seen.topMost);
        QCOMPARE(seen.parent, &owner);
    }
};

// Real widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestDispinfo)
#include "test_dispinfo.moc"
