// The promotion schemes against a real account set: the scheme list and its rights, the scheme
// dialog (first save, periods, typed numbers, the clear question, a refused batch, the cash-off
// threshold), the style selection (candidates per warehouse, prices, moves, read-only) and what
// the tills read back through the view VD704.
#include "posfixture.h"
#include "retailenv.h"

#include "modules/retail/windows/tf3704.h"
#include "platform/kemo/ui/grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace zarvo::retailtest;

// All tests share the one account set started in initTestCase, and Qt Test runs the slots in
// declaration order, so later tests build on rows left by earlier ones. firstSaveAndReload gives
// warehouse 01 its scheme, refusals gives 02 the one that clearAsksAndReloads deletes, and
// styleCandidatesPerWarehouse leaves B200 in row 4 of 01, which specialPrices counts on.
// Reordering the slots or running one alone changes the expected counts.
class TestSchemes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        // Reading the texts also empties them, so a message left over from the previous test
        // cannot fail the exact comparisons of the next one.
        m_env.texts();
        m_env.answer = QLatin1Char('y');
        // readOnlyUser switches the rights check on and changes the user; resetting both here lets
        // the tests after it run as admin again.
        G_CHKCK() = false;
        G_UserId() = QStringLiteral("admin");
    }
    void firstSaveAndReload();
    void refusals();
    void refusedBatchKeepsValues();
    void clearAsksAndReloads();
    void styleCandidatesPerWarehouse();
    void specialPrices();
    void readOnlyUser();
    void readBackThroughView_data();
    void readBackThroughView();
    void screenshots();

private:
    // The list, and its editor opened in `mode` on warehouse `ck`.
    TF3704_1 *openScheme(TF3704 &list, const QString &ck, const QString &mode = QStringLiteral("Edit"));
    // Opens the style dialog of `row` from the editor and runs `f` on it while it is showing.
    void withStyleDialog(TF3704_1 *ed, int row, std::function<void(TF3704_2 *)> f);
    QString cell(const QString &sql) { return m_env.cell(sql); }
    Env m_env;
};

void TestSchemes::initTestCase()
{
    QVERIFY2(m_env.start(posRowsSql()), qPrintable(m_env.error));
}

TF3704_1 *TestSchemes::openScheme(TF3704 &list, const QString &ck, const QString &mode)
{
    // A caller may have opened the list already or may ask for a second warehouse on the same
    // list, so it is opened only once. An unknown warehouse gives nullptr.
    if (!list.AdoQry_Main()->isActive())
        list.InitForm(record(704));
    zarvo::Dataset *ds = list.AdoQry_Main();
    if (!ds->locate(QStringLiteral("CK_ID"), ck))
        return nullptr;
    TF3704_1 *ed = list.EditorWindow();
    ed->InitForm(mode, ds);
    return ed;
}

// The style dialog is modal: btn_Click() returns only once it has closed. The callback that drives
// it must therefore be registered before the click.
void TestSchemes::withStyleDialog(TF3704_1 *ed, int row, std::function<void(TF3704_2 *)> f)
{
    bool ran = false;
    zarvo::testutil::whenModalShowing([&](QWidget *w) {
        auto *d = qobject_cast<TF3704_2 *>(w);
        if (!d)
            return;
        ran = true;
        f(d);
        // `f` may already have closed the dialog through ClickOk(). If it has not, or a failed
        // check made it return early, the dialog is cancelled here, otherwise btn_Click() would
        // never return.
        if (d->isVisible())
            d->ClickCancel();
    });
    ed->btn_Click(row);
    // Without this a refused click, which shows no dialog, would skip every check inside `f` and
    // still pass.
    QVERIFY(ran);
}

void TestSchemes::firstSaveAndReload()
{
    TF3704 list;
    list.InitForm(record(704));
    zarvo::Dataset *ds = list.AdoQry_Main();
    QCOMPARE(ds->rowCount(), 2);
    QCOMPARE(ds->text(QStringLiteral("QX")), QStringLiteral("寫"));
    QVERIFY(!list.Action(QStringLiteral("Act_Add")) && !list.Action(QStringLiteral("Act_Delete")));
    TF3704_1 *ed = openScheme(list, QStringLiteral("01"));
    QVERIFY(ed);
    // OK is enabled only by a change, so an untouched dialog cannot be saved.
    QVERIFY(!ed->btn_ok->isEnabled());
    // A row without a saved period starts at today.
    QCOMPARE(ed->BDATE[2]->date(), zarvo::today());
    ed->c[1]->setChecked(true);
    QVERIFY(ed->btn_ok->isEnabled());
    // Row 2 gets a period but no tick, which shows later that the periods of inactive rows are
    // kept too.
    ed->BDATE[2]->setDate(QDate(2026, 2, 1));
    ed->EDATE[2]->setDate(QDate(2026, 2, 28));
    ed->BDATE[3]->setDate(QDate(2026, 5, 1));
    ed->EDATE[3]->setDate(QDate(2026, 6, 30));
    // The quotes check that the text reaches the SQL escaped; it must come back unchanged from
    // D704.
    ed->FA[3]->setText(QStringLiteral("滿 '2' 件"));
    ed->CLA[3]->setCurrentIndex(2);
    ed->CLAZK[3]->setCurrentIndex(2);
    // Typed numbers are normalised on saving: "abc" is stored as 0 and " 50 " as 50, as the row
    // read back below shows.
    ed->F1[3]->setText(QStringLiteral("abc"));
    ed->F2[3]->setText(QStringLiteral(" 50 "));
    ed->F3[3]->setText(QStringLiteral("0.85"));
    ed->ClickOk();
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("方案設定已保存!")});
    QVERIFY(ed->result() != QDialog::Accepted);   // stays open
    QVERIFY(!ed->btn_ok->isEnabled());
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704 WHERE CK_ID='01'"), 11);
    // Row 0 is saved with a fixed range wide enough to act as no limit; its dates are not taken
    // from the user.
    QCOMPARE(cell("SELECT T||'|'||BDATE||'|'||EDATE FROM D704 WHERE CK_ID='01' AND I=0"),
             QStringLiteral("0|1990-01-01|2050-01-01"));
    // In SQL, joining a NULL with || makes the whole result NULL, hence the coalesce around FA.
    // Row 1 was only ticked, so its other values must be zeros.
    QCOMPARE(cell("SELECT T||'|'||CLA||'|'||CLAZK||'|'||F1||'|'||F2||'|'||F3||'|'||coalesce(FA,'') "
                  "FROM D704 WHERE CK_ID='01' AND I=1"),
             QStringLiteral("1|0|0|0|0|0|"));
    QCOMPARE(cell("SELECT CLA||'|'||CLAZK||'|'||F1||'|'||F2||'|'||F3||'|'||FA||'|'||BDATE||'|'||"
                  "EDATE FROM D704 WHERE CK_ID='01' AND I=3"),
             QStringLiteral("2|2|0|50|0.85|滿 '2' 件|2026-05-01|2026-06-30"));
    // After the save the warehouse's own row in D1007 must carry a CS_DATE as well.
    QVERIFY(!cell("SELECT CS_DATE FROM D1007 WHERE CK_ID='01'").isEmpty());
    // Each row's period after a reload.
    ed->InitForm(QStringLiteral("Edit"), ds);
    QCOMPARE(ed->BDATE[2]->date(), QDate(2026, 2, 1));
    QCOMPARE(ed->EDATE[2]->date(), QDate(2026, 2, 28));
    QCOMPARE(ed->BDATE[3]->date(), QDate(2026, 5, 1));
    // Row 4 was never touched, so it still shows today, and not the period of the row filled
    // before it.
    QCOMPARE(ed->BDATE[4]->date(), zarvo::today());
    QVERIFY(ed->c[1]->isChecked() && !ed->c[2]->isChecked());
    QCOMPARE(ed->F2[3]->text(), QStringLiteral("50"));
    QCOMPARE(ed->CLAZK[3]->currentIndex(), 2);
    // Filling the fields from the data must not count as a change by the user.
    QVERIFY(!ed->btn_ok->isEnabled());
    // "全部" sets every active box.
    ed->c_all->click();
    for (QCheckBox *box : ed->c)
        QVERIFY(box->isChecked());
}

void TestSchemes::refusals()
{
    TF3704 list;
    // The style buttons before a first save.
    TF3704_1 *ed = openScheme(list, QStringLiteral("02"));
    QVERIFY(ed);
    // The checks below need a warehouse with no scheme rows at all, so this precondition is tested
    // first.
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704 WHERE CK_ID='02'"), 0);
    ed->btn[1]->click();
    QCOMPARE(m_env.texts(),
             QStringList{QStringLiteral("您必須先設定一種方案，且要保存后才可進行款號的選擇!")});
    // An active cash-off row without threshold: no reward would be defined.
    activate(ed);
    // Row 5 is made the refused case: ticked, with reward kind 1 (cash off) and a threshold of 0.
    ed->c[5]->setChecked(true);
    ed->CLAZK[5]->setCurrentIndex(1);
    ed->F1[5]->setText(QStringLiteral("0"));
    ed->ClickOk();
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("滿額折現的門檻必須大于0!")});
    // The check comes before the batch, so not even the valid rows were written.
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704 WHERE CK_ID='02'"), 0);
    // focusWidget() knows only the active window, which is why the dialog was activated before the
    // save.
    QCOMPARE(QApplication::focusWidget(), ed->F1[5]);
    // Inactive, or a discount, it is saved.
    ed->CLAZK[5]->setCurrentIndex(0);
    // The same threshold of 0 passes once the kind is 0, a discount. Row 5 stays ticked, and
    // clearAsksAndReloads expects to find it so.
    ed->ClickOk();
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("方案設定已保存!")});
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704 WHERE CK_ID='02'"), 11);
    ed->hide();
}

void TestSchemes::refusedBatchKeepsValues()
{
    // The trigger fails the insert of one single row, so the batch breaks in the middle and not at
    // its start.
    QCOMPARE(m_env.run(QStringLiteral(
                 "CREATE TRIGGER TEST_REFUSE BEFORE INSERT ON D704 WHEN NEW.FA = 'refuse' "
                 "BEGIN SELECT raiserror('refused by test'); END;")),
             QStringLiteral("Y"));
    TF3704 list;
    TF3704_1 *ed = openScheme(list, QStringLiteral("01"));
    // A snapshot of flags and texts, compared after the failure to show that the batch is all or
    // nothing.
    const QString before = cell("SELECT group_concat(T||FA, ',') FROM D704 WHERE CK_ID='01'");
    ed->FA[7]->setText(QStringLiteral("refuse"));
    ed->c[7]->setChecked(true);
    ed->ClickOk();
    const QStringList shown = m_env.texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("refused by test")), qPrintable(shown.first()));
    QVERIFY(ed->result() != QDialog::Accepted);
    // The user's input survives the refusal and OK stays enabled, so the save can be corrected and
    // repeated.
    QCOMPARE(ed->FA[7]->text(), QStringLiteral("refuse"));
    QVERIFY(ed->c[7]->isChecked() && ed->btn_ok->isEnabled());
    QCOMPARE(cell("SELECT group_concat(T||FA, ',') FROM D704 WHERE CK_ID='01'"), before);
    QCOMPARE(m_env.run(QStringLiteral("DROP TRIGGER TEST_REFUSE")), QStringLiteral("Y"));
}

void TestSchemes::clearAsksAndReloads()
{
    // A selected style is planted for row 5 to see what clearing the schemes does to the style
    // selection.
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D704A (I, K_ID, CK_ID) VALUES (5, 'A100', '02')")),
             QStringLiteral("Y"));
    TF3704 list;
    TF3704_1 *ed = openScheme(list, QStringLiteral("02"));
    QVERIFY(ed->c[5]->isChecked());
    m_env.answer = QLatin1Char('n');
    ed->bsSkinButton1->click();
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("確定要清空該倉庫所有方案嗎?")});
    // Answering no leaves all eleven rows from refusals in place.
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704 WHERE CK_ID='02'"), 11);
    m_env.answer = QLatin1Char('y');
    ed->bsSkinButton1->click();
    // On yes the question is the only message; the deletion is not confirmed by a second one.
    QCOMPARE(m_env.texts().size(), 1);
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704 WHERE CK_ID='02'"), 0);
    QVERIFY(!ed->c[5]->isChecked());   // the dialog shows what is left
    // Clearing removes the schemes in D704 but keeps the selected styles in D704A.
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704A WHERE CK_ID='02'"), 1);
    // The planted style has to go: a style taken by one row is no candidate for another, and the
    // next test expects both styles to be free in 02.
    QCOMPARE(m_env.run(QStringLiteral("DELETE FROM D704A WHERE CK_ID='02'")), QStringLiteral("Y"));
}

void TestSchemes::styleCandidatesPerWarehouse()
{
    TF3704 list;
    TF3704_1 *ed = openScheme(list, QStringLiteral("01"));
    // Row 4 takes B200.
    withStyleDialog(ed, 4, [&](TF3704_2 *d) {
        // Both styles are still free in 01, so each is offered.
        QCOMPARE(d->DS1->rowCount(), 2);   // A100 (C1) before B200 (C2)
        QCOMPARE(d->DS1->value(0, QStringLiteral("K_ID")).toString(), QStringLiteral("A100"));
        QCOMPARE(d->DS1->value(0, QStringLiteral("PFJ")).toDouble(), 99.0);
        // Row 4 has no price of its own per style, so the price column is hidden; for row 1 it is
        // shown.
        QVERIFY(!d->GRID2->IsColumnVisible(QStringLiteral("DJ")));
        QVERIFY(!d->btn_ok->isEnabled());
        d->DS1->setCurrentRow(1);
        // Button 0 moves the current candidate, here B200, to the selection.
        d->btn_Click(0);
        QCOMPARE(d->DS2->rowCount(), 1);
        QCOMPARE(d->DS1->rowCount(), 1);
        QVERIFY(d->btn_ok->isEnabled());
        // The moves and back: all of a category, all.
        d->btn_Click(5);
        QCOMPARE(d->DS1->rowCount(), 2);
        // Button 4 takes all candidates at once, the reverse of button 5 just before.
        d->btn_Click(4);
        QCOMPARE(d->DS2->rowCount(), 2);
        d->DS2->setCurrentRow(0);   // A100, category C1
        // Button 3 sends back every selected style in the category of the current one. A100 is the
        // only one in C1, so B200 in C2 remains.
        d->btn_Click(3);
        QCOMPARE(d->DS2->rowCount(), 1);
        QCOMPARE(d->DS2->text(QStringLiteral("K_ID")), QStringLiteral("B200"));
        d->ClickOk();
        QCOMPARE(d->result(), int(QDialog::Accepted));
    });
    QCOMPARE(cell("SELECT group_concat(I||K_ID, ',') FROM D704A WHERE CK_ID='01'"),
             QStringLiteral("4B200"));
    // Not a candidate of row 1 in 01 ...
    withStyleDialog(ed, 1, [&](TF3704_2 *d) {
        // B200 now belongs to row 4 of this warehouse, which leaves one candidate.
        QCOMPARE(d->DS1->rowCount(), 1);
        QCOMPARE(d->DS1->text(QStringLiteral("K_ID")), QStringLiteral("A100"));
        QVERIFY(d->GRID2->IsColumnVisible(QStringLiteral("DJ")));
    });
    // ... but in 02, which has a stock row of it (once 02 has a scheme).
    TF3704_1 *ed2 = openScheme(list, QStringLiteral("02"));
    // clearAsksAndReloads left 02 without a scheme, and the style buttons refuse to open until one
    // is saved.
    ed2->c[0]->setChecked(true);
    ed2->ClickOk();
    // Discards the message of that save, which is not under test here.
    m_env.texts();
    withStyleDialog(ed2, 1, [&](TF3704_2 *d) {
        QCOMPARE(d->DS1->rowCount(), 2);
        QVERIFY(d->DS1->locate(QStringLiteral("K_ID"), QStringLiteral("B200")));
    });
}

void TestSchemes::specialPrices()
{
    TF3704 list;
    TF3704_1 *ed = openScheme(list, QStringLiteral("01"));
    withStyleDialog(ed, 1, [&](TF3704_2 *d) {
        QCOMPARE(d->GRID2->ColumnTitle(QStringLiteral("DJ")), QStringLiteral("特價|非會員"));
        d->DS1->first();
        d->btn_Click(0);
        QCOMPARE(d->DS2->rowCount(), 1);
        // A non-member price of 0 is refused with its row selected; nothing is sent.
        d->DS2->edit();
        d->DS2->setFieldValue(QStringLiteral("DJ_VIP"), 69);
        d->DS2->post();
        d->ClickOk();
        QCOMPARE(m_env.texts(), QStringList{QStringLiteral("特價/折扣 不能小于0!請更正!")});
        // The dialog stays open for the correction that follows in the same callback.
        QVERIFY(d->isVisible() && d->result() != QDialog::Accepted);
        QCOMPARE(d->DS2->currentRow(), 0);
        QCOMPARE(m_env.count("SELECT COUNT(*) FROM D704A WHERE CK_ID='01' AND I=1"), 0);
        // A member price of 0 is accepted.
        d->DS2->edit();
        // The reverse case: with DJ at 79, a member price of 0 passes and is stored as it is.
        d->DS2->setFieldValue(QStringLiteral("DJ"), 79);
        d->DS2->setFieldValue(QStringLiteral("DJ_VIP"), 0);
        d->DS2->post();
        d->ClickOk();
        QCOMPARE(d->result(), int(QDialog::Accepted));
    });
    QCOMPARE(cell("SELECT DJ||'|'||DJ_VIP FROM D704A WHERE CK_ID='01' AND I=1"),
             QStringLiteral("79|0"));
    // Row 2 titles its prices as discounts; the cursor jumps to the first price column.
    withStyleDialog(ed, 2, [&](TF3704_2 *d) {
        QCOMPARE(d->GRID2->ColumnTitle(QStringLiteral("DJ_VIP")), QStringLiteral("固定折扣|VIP"));
        // A100 went to row 1 just above and B200 to row 4 in the test before.
        QCOMPARE(d->DS1->rowCount(), 0);   // both styles are taken in 01
    });
}

void TestSchemes::readOnlyUser()
{
    // With the check on, rights are looked up per warehouse: U1 may write 01 but only read 02.
    G_CHKCK() = true;
    G_UserId() = QStringLiteral("U1");
    TF3704 list;
    list.InitForm(record(704));
    zarvo::Dataset *ds = list.AdoQry_Main();
    // On failure this prints the shown messages and the list's SQL, since a wrong count here
    // usually comes from the query.
    QVERIFY2(ds->rowCount() == 2, qPrintable(m_env.texts().join('\n') + list.CurrentSql()));
    QVERIFY(ds->locate(QStringLiteral("CK_ID"), QStringLiteral("02")));
    QCOMPARE(ds->text(QStringLiteral("QX")), QStringLiteral("讀"));
    QCOMPARE(ds->asInteger(QStringLiteral("T")), 0);
    list.Action(QStringLiteral("Act_Modify"))->trigger();   // refused before any editor shows
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("您沒有寫該倉庫的權限，請用查看功能!")});
    QVERIFY(!list.EditorWindow()->isVisible());
    // Viewing: nothing can be saved or moved.
    TF3704_1 *ed = openScheme(list, QStringLiteral("02"), QStringLiteral("ReadOnly"));
    QVERIFY(!ed->btn_ok->isEnabled() && !ed->bsSkinButton1->isEnabled());
    QVERIFY(!ed->c[0]->isEnabled());
    // Viewing still opens the style dialog, so a reader can see the selection without being able
    // to change it.
    withStyleDialog(ed, 0, [&](TF3704_2 *d) {
        for (QPushButton *b : d->btn)
            QVERIFY(!b->isEnabled());
        QVERIFY(!d->GRID2->IsEditable());
        // Calling the handler directly goes past the disabled button, so this tests that the
        // handler itself refuses to move anything.
        d->btn_Click(4);
        QCOMPARE(d->DS2->rowCount(), 0);
        QVERIFY(!d->btn_ok->isEnabled());
    });
    // The user's other warehouse stays writable.
    QVERIFY(ds->locate(QStringLiteral("CK_ID"), QStringLiteral("01")));
    QCOMPARE(ds->text(QStringLiteral("QX")), QStringLiteral("寫"));
}

void TestSchemes::readBackThroughView_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("fromDays");   // period relative to today
    QTest::addColumn<int>("toDays");
    QTest::addColumn<QString>("expected");   // G|FLAG1..3|CLAZK|F1|F2|F3|TJ|G_ZK|DJ_VIP|G_VIP|FA
    // Row 0 has no editable period, so its two day offsets are not used.
    QTest::newRow("row 0 gift") << 0 << true << 0 << 0 << "-1|0|0|0|0|0|0|0|0|0|0|0|【禮品】";
    // The same two stored columns come out in different places: for row 1, DJ 80 and DJ_VIP 70
    // appear as the prices TJ and DJ_VIP; for row 2, 0.9 and 0.8 appear as the discounts G_ZK and
    // G_VIP.
    QTest::newRow("row 1 price") << 1 << true << -5 << 5 << "-2|0|0|0|0|0|0|0|80|0|70|0|【特價】";
    QTest::newRow("row 2 discount")
        << 2 << true << -5 << 5 << "-3|0|0|0|0|0|0|0|0|0.9|0|0.8|【固定折扣】";
    QTest::newRow("row 5 threshold") << 5 << true << -5 << 5 << "3|0|1|0|1|300|20|30|0|0|0|0|滿300";
    QTest::newRow("inactive") << 1 << false << -5 << 5 << "";
    // The period starts tomorrow.
    QTest::newRow("before the period") << 1 << true << 1 << 5 << "";
    QTest::newRow("after the period") << 1 << true << -5 << -1 << "";
    // With the end set to today the row must still be returned: the last day belongs to the
    // period.
    QTest::newRow("the last day") << 1 << true << -5 << 0 << "-2|0|0|0|0|0|0|0|80|0|70|0|【特價】";
}

void TestSchemes::readBackThroughView()
{
    QFETCH(int, row);
    QFETCH(bool, active);
    QFETCH(int, fromDays);
    QFETCH(int, toDays);
    QFETCH(QString, expected);
    // Styles of rows 0, 1, 2 and 5 in 02 (written as the selection writes them).
    QCOMPARE(m_env.run(QStringLiteral(
                 "DELETE FROM D704A WHERE CK_ID='02';\n"
                 "INSERT INTO D704A (I, K_ID, CK_ID, DJ, DJ_VIP) VALUES (0, 'G0', '02', 0, 0), "
                 "(1, 'P1', '02', 80, 70), (2, 'D2', '02', 0.9, 0.8), (5, 'T5', '02', 0, 0);")),
             QStringLiteral("Y"));
    TF3704 list;
    TF3704_1 *ed = openScheme(list, QStringLiteral("02"));
    // Each data row saves to the same warehouse, so ticks left by the previous one must be removed
    // or the view would return more than one row.
    for (int i = 0; i < zarvo::retail::SchemeRows; ++i)
        ed->c[i]->setChecked(false);
    ed->c[row]->setChecked(active);
    if (row >= 1) {
        ed->BDATE[row]->setDate(zarvo::today().addDays(fromDays));
        ed->EDATE[row]->setDate(zarvo::today().addDays(toDays));
    }
    if (row == 5) {
        ed->FA[5]->setText(QStringLiteral("滿300"));
        ed->CLA[5]->setCurrentIndex(1);
        ed->CLAZK[5]->setCurrentIndex(1);
        ed->F1[5]->setText(QStringLiteral("300"));
        ed->F2[5]->setText(QStringLiteral("20"));
        ed->F3[5]->setText(QStringLiteral("30"));
    }
    ed->ClickOk();
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("方案設定已保存!")});
    // When the view returns nothing, cell() gives an empty string, which is how the excluded cases
    // are expected.
    QCOMPARE(cell(QStringLiteral(
                 "SELECT G||'|'||FLAG1||'|'||FLAG2||'|'||FLAG3||'|'||CLAZK||'|'||F1||'|'||F2||'|'||"
                 "F3||'|'||TJ||'|'||G_ZK||'|'||DJ_VIP||'|'||G_VIP||'|'||FA FROM VD704 "
                 "WHERE CK_ID='02' AND I=%1")
                      .arg(row)),
             expected);
    // Four rows have a style in 02 but at most one is active, so the view must give exactly one
    // line, or none for an excluded case.
    QCOMPARE(m_env.count("SELECT COUNT(*) FROM VD704 WHERE CK_ID='02'"), expected.isEmpty() ? 0 : 1);
}

void TestSchemes::screenshots()
{
    TF3704 list;
    TF3704_1 *ed = openScheme(list, QStringLiteral("01"));
    activate(ed);
    QVERIFY(screenshot(ed, QStringLiteral("retail-scheme-dialog.png")));
    // The callback leaves the dialog open, so the helper cancels it and no selection is saved.
    withStyleDialog(ed, 3, [&](TF3704_2 *d) {
        d->resize(1000, 400);
        QVERIFY(screenshot(d, QStringLiteral("retail-scheme-styles.png")));
    });
    ed->hide();
}

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is declared in
// this .cpp.
QTEST_MAIN(TestSchemes)
#include "tst_schemes.moc"
