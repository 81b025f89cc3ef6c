// The purchase receipt entry driven by key events on a real X display, as a user at the
// keyboard drives it: each key goes to the widget that has the focus.
#include "tradetestenv.h"

#include "modules/trade/windows/u3201.h"
#include "modules/trade/windows/u3201_1.h"
#include "modules/trade/windows/u3201f.h"

#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zarvo::ui;
using zarvo::tradetest::TradeTestEnv;

namespace {

QWidget *focused()
{
    return QApplication::focusWidget();
}

void key(int k)
{
    QWidget *w = focused();
    QVERIFY2(w, "no widget has the focus");
    QTest::keyClick(w, Qt::Key(k));
}

// One key after the other, each to the widget that has the focus then (the first key into a
// grid cell opens its editor, which takes the rest).
void type(const QString &text)
{
    for (const QChar c : text) {
        QWidget *w = focused();
        QVERIFY2(w, "no widget has the focus");
        QTest::keyClicks(w, QString(c));
    }
}

// Runs `f` once a dialog of type T is the active modal widget.
template <typename T>
void whenDialog(std::function<void(T *)> f)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto left = std::make_shared<int>(500);
    QObject::connect(timer, &QTimer::timeout, [timer, left, f] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if ((d && d->isVisible()) || --*left <= 0) {
            timer->stop();
            timer->deleteLater();
            if (d)
                f(d);
        }
    });
    timer->start();
}

} // namespace

class TestReceiptKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init();
    void headByEnterThenEnterSavesNothing();
    void colourPickLeavesFocusInFirstSize();
    void escapeAsksWhenOnlyTheHeadChanged();

private:
    // Opens the list and the entry of a new receipt, runs `drive` in it, then leaves it.
    void inNewReceipt(const std::function<void(TF3201_1 *)> &drive);
    TradeTestEnv m_env;
};

void TestReceiptKeys::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             qPrintable(QGuiApplication::platformName()));
    QVERIFY2(m_env.start(), qPrintable(m_env.error));
}

void TestReceiptKeys::init()
{
    m_env.takeShown();
    m_env.answer = QLatin1Char('y');
    G_UserId() = QStringLiteral("admin");
    G_ckid() = QStringLiteral("01");
    G_CkName() = QStringLiteral("總倉");
}

void TestReceiptKeys::inNewReceipt(const std::function<void(TF3201_1 *)> &drive)
{
    TF3201 list;
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        if (auto *f = qobject_cast<TF3201F *>(w))
            f->ClickOk();
    });
    list.InitForm(zarvo::testutil::uiRecord(201, false));
    list.show();
    bool ran = false;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *e = qobject_cast<TF3201_1 *>(w);
        QVERIFY(e);
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        QTRY_VERIFY(focused() && focused()->window() == e);
        drive(e);
        ran = true;
        if (e->isVisible()) {
            m_env.answer = QLatin1Char('n');
            e->ClickCancel();
            m_env.answer = QLatin1Char('y');
        }
    });
    list.Act_AddExecute();
    QVERIFY(ran);
}

// Enter walks the head to its last field and on to 保存; Enter there saves nothing and says
// why, and the entry stays open.
void TestReceiptKeys::headByEnterThenEnterSavesNothing()
{
    const int before = m_env.count(QStringLiteral("SELECT COUNT(*) FROM D8101"));
    inNewReceipt([&](TF3201_1 *e) {
        const QHash<QString, QString> typed = {
            {"KH_GYS_ID", "s01"}, {"YW_ID", "0001"}, {"SEND_ID", "01"}, {"send_no", "DN-7"},
            {"NOTE", "keys"}};
        QStringList walked;
        for (int step = 0; step < 20 && !qobject_cast<QPushButton *>(focused()); ++step) {
            const QString name = focused()->objectName();
            walked << name;
            if (typed.contains(name)) {
                key(Qt::Key_End);
                type(typed.value(name));
            }
            key(Qt::Key_Return);
        }
        QVERIFY2(walked.contains("NOTE"), qPrintable(walked.join(',')));
        QCOMPARE(walked.last(), QStringLiteral("NOTE"));
        auto *ok = qobject_cast<QPushButton *>(focused());
        QVERIFY2(ok, qPrintable(walked.join(',')));
        QCOMPARE(ok->objectName(), QStringLiteral("btn_ok"));
        QCOMPARE(e->KH_GYS_ID->text(), QStringLiteral("S01"));
        QCOMPARE(m_env.takeShown(), QStringList());
        key(Qt::Key_Return);
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("5:單據沒有明細,不能保存!")});
        QVERIFY(e->isVisible());
    });
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D8101")), before);
}

// A style typed into a new line and its colour picked from the list leave the first size
// cell current and focused: typed digits land there. A quantity that does not fit is refused
// with a message, not clipped.
void TestReceiptKeys::colourPickLeavesFocusInFirstSize()
{
    inNewReceipt([&](TF3201_1 *e) {
        TDBGridEh *grid = e->DBGridEh();
        type(QStringLiteral("S01"));   // the supplier, which may not be left blank
        e->AddLine();
        grid->SetCurrentCell(0, QStringLiteral("K_ID"));
        const QRect cell = grid->visualRect(grid->currentIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(focused(), static_cast<QWidget *>(grid));
        bool picked = false;
        whenDialog<QInputDialog>([&](QInputDialog *d) {
            d->activateWindow();
            QTest::qWaitForWindowActive(d);
            // The dialog's own focused control (the list of colours).
            QWidget *target = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClick(target, Qt::Key_Down);   // the second colour
            QTest::keyClick(target, Qt::Key_Return);
            picked = true;
        });
        QTRY_COMPARE(focused(), static_cast<QWidget *>(grid));
        type(QStringLiteral("a100"));
        key(Qt::Key_Return);
        QTRY_VERIFY(picked);
        QTRY_COMPARE(grid->CurrentField(), QStringLiteral("S0"));
        // The entry's own focus is on the grid; Xvfb has no window manager to hand activation
        // back to the entry when the colour dialog closes, so the test does that.
        QTRY_COMPARE(grid->window()->focusWidget(), static_cast<QWidget *>(grid));
        if (!grid->window()->isActiveWindow()) {
            grid->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(grid->window()));
        }
        QTRY_COMPARE(focused(), static_cast<QWidget *>(grid));
        zarvo::Dataset *lines = e->AdoQry_Main();
        QCOMPARE(lines->text(QStringLiteral("COL_ID")), QStringLiteral("02"));
        type(QStringLiteral("3"));
        key(Qt::Key_Return);
        QTRY_COMPARE(lines->asInteger(QStringLiteral("S0")), qint64(3));
        QCOMPARE(m_env.takeShown(), QStringList());

        // Twenty digits into the next size cell: refused with a message, the cell keeps 0.
        QTRY_COMPARE(grid->CurrentField(), QStringLiteral("S1"));
        type(QStringLiteral("12345678901234567890"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!m_env.shown.isEmpty());
        const QStringList shown = m_env.takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith("5:") && shown.first().contains("12345678901234567890"),
                 qPrintable(shown.join('\n')));
        QCOMPARE(lines->asInteger(QStringLiteral("S1")), qint64(0));
        QCOMPARE(lines->asInteger(QStringLiteral("STOT")), qint64(3));
    });
}

// Escape with only head fields typed asks whether to save.
void TestReceiptKeys::escapeAsksWhenOnlyTheHeadChanged()
{
    inNewReceipt([&](TF3201_1 *e) {
        QCOMPARE(focused(), static_cast<QWidget *>(e->KH_GYS_ID));
        m_env.answer = QLatin1Char('c');   // stay
        key(Qt::Key_Escape);
        QCOMPARE(m_env.takeShown(), QStringList());   // nothing typed yet: closes at once
        QVERIFY(!e->isVisible());
    });
    inNewReceipt([&](TF3201_1 *e) {
        type(QStringLiteral("S01"));
        m_env.answer = QLatin1Char('c');
        key(Qt::Key_Escape);
        QCOMPARE(m_env.takeShown(), QStringList{QStringLiteral("1:單據已修改,是否保存?")});
        QVERIFY(e->isVisible());
        m_env.answer = QLatin1Char('y');
    });
}

QTEST_MAIN(TestReceiptKeys)
#include "tst_receipt_keys.moc"
