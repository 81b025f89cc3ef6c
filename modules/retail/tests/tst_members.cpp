// The member editor against a real account set: typed and drawn card numbers, the copy, the
// birthday, an edit that leaves what the till keeps, and the stand-alone mode of the till.
#include "retailenv.h"

#include "modules/retail/member/membersql.h"
#include "modules/retail/member/tf3701_1.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zarvo::retailtest;

// The editor is driven directly, without the list window: a test fills m_list, passes it to
// InitForm, sets the controls and presses OK, then compares the table and the current row of
// m_list. Added members stay in the account set from one test to the next, and Qt Test runs the
// functions in the order declared. typedCardNumber counts on M001 being the only member, so it
// must stay ahead of the tests that save.
class TestMembers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_env.stop(); }
    void init()
    {
        m_env.texts();
        // 0 means card numbers are typed. drawnCardNumberAtOkOnly switches to drawn numbers, and
        // this reset keeps that away from the tests after it.
        GPARAM29() = 0;
    }
    void typedCardNumber();
    void drawnCardNumberAtOkOnly();
    void addWritesNineteenColumnsAndWritesBack();
    void copyAdd_data();
    void copyAdd();
    void birthday_data();
    void birthday();
    void editLeavesWhatTheTillKeeps();
    void standAloneCardResult();

private:
    // The member list's rows (structure and the rows of D702).
    void readList()
    {
        // Reading again picks up members that were written directly to the table. A failed check
        // here leaves only this helper, and the calling test goes on.
        QVERIFY(opensql(m_list, QStringLiteral("701"), zarvo::retail::memberListQuery() +
                                                           QStringLiteral(" ORDER BY VIPID")));
    }
    // This moves the current row, which is the member that "Edit" and "CopyAdd" take their values
    // from.
    bool toRow(const QString &id)
    {
        return m_list.locate(QStringLiteral("VIPID"), id);
    }
    Env m_env;
    zarvo::Dataset m_list;
};

void TestMembers::initTestCase()
{
    // The stored pairs differ on purpose (VIPF 120 and VIPF_B 100, VIPM 30 and VIPM_B 50), so a
    // control bound to the wrong column shows up. The discount, the dates and the status also
    // differ from what a new member gets.
    QVERIFY2(m_env.start(QStringLiteral(
                 "INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPFAX, VIPADD, VIPEMAIL, VIPNUM, "
                 "BDATE, EDATE, BIRDATE, VIPGRARD, VIPZK, VIPF, VIPF_B, VIPM, VIPM_B, VIPNOTE, T) "
                 "VALUES ('M001', '陳大文', 'CDW', '0912000111', '教師', '中山路1號', 'c@d.w', "
                 "'40', '2020-01-02', '2022-01-01', '3.15', '2', 0.85, 120, 100, 30, 50, "
                 "'老客戶', 1);")),
             qPrintable(m_env.error));
    readList();
}

void TestMembers::typedCardNumber()
{
    TF3701_1 ed;
    ed.SetModuleKey(QStringLiteral("701"));
    ed.InitForm(QStringLiteral("Add"), &m_list);
    // Focus moves only within an active window, and the check on leaving the card number depends
    // on it.
    activate(&ed);
    QVERIFY(ed.Edit1->isEnabled());
    QVERIFY(!ed.Edit1->isReadOnly());
    QCOMPARE(ed.Edit1->text(), QString());
    QCOMPARE(ed.FirstFocus(), ed.Edit1);

    ed.Edit1->setText(QStringLiteral("m001")); // typed in capitals: an existing card
    QCOMPARE(ed.Edit1->text(), QStringLiteral("M001"));
    // Moving the focus leaves Edit1 and starts its check. The message comes at once, but the focus
    // may return only with later events, so the next check waits for it.
    ed.Edit2->setFocus();
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("會員卡號已存在!")});
    QTRY_VERIFY(ed.Edit1->hasFocus());
    // DoExit takes the control that the focus is going to and returns whether Edit1 may be left.
    // Towards Cancel it allows this even with an existing number, so that the user can always get
    // out.
    QVERIFY(ed.Edit1->DoExit(ed.btn_Cancel)); // never towards Cancel

    // OK checks the typed number too.
    ed.Edit2->setText(QStringLiteral("重複"));
    // The dialog has to stay open with the same message, and the count of 1 shows that nothing was
    // written beside M001.
    ed.ClickOk();
    QVERIFY(ed.isVisible());
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("會員卡號已存在!")});
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702")), 1);

    ed.Edit1->setText(QStringLiteral("t 1")); // blanks and special characters are refused
    // Calling DoExit directly tests the check without moving the focus, so each refused text
    // yields exactly one message.
    QVERIFY(!ed.Edit1->DoExit(ed.Edit2));
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("會員卡號中不能含有空格!")});
    ed.Edit1->setText(QStringLiteral("T'1"));
    QVERIFY(!ed.Edit1->DoExit(ed.Edit2));
    QCOMPARE(m_env.texts(), QStringList{QStringLiteral("會員卡號中不能含有特殊字符!")});
}

void TestMembers::drawnCardNumberAtOkOnly()
{
    // With 8 the editor draws numbers of eight digits, filled with leading zeros.
    GPARAM29() = 8;
    // Learn the counter, then give a member the number that comes next.
    const qlonglong before = GetNOID(QStringLiteral("701"), QString(), 8).toLongLong();
    // toLongLong gives 0 for a text that is not a number, so this also catches an error text
    // returned by GetNOID.
    QVERIFY(before > 0);
    const QString held = QStringLiteral("%1").arg(before + 1, 8, 10, QLatin1Char('0'));
    QCOMPARE(m_env.run(QStringLiteral("INSERT INTO D702 (VIPID, VIPNAME) VALUES ('") + held +
                       QStringLiteral("', '已有')")),
             QStringLiteral("Y"));
    readList();

    TF3701_1 ed;
    ed.SetModuleKey(QStringLiteral("701"));
    ed.InitForm(QStringLiteral("Add"), &m_list);
    // Before OK the edit holds a placeholder and is disabled, and the focus starts at the name
    // instead.
    QCOMPARE(ed.Edit1->text(), QStringLiteral("自動編號"));
    QVERIFY(!ed.Edit1->isEnabled());
    QCOMPARE(ed.FirstFocus(), ed.Edit2);
    const QString counter = QStringLiteral("SELECT LAST_NO FROM SYS_NOID WHERE NOID_KEY='701'");
    const qlonglong drawnBefore = m_env.scalar(counter).toLongLong();
    ed.Edit2->setText(QStringLiteral("自動"));
    ed.Edit2->DoExit(ed.Edit3);
    // The counter is read from its table here, since asking GetNOID would itself draw a number. An
    // editor that is opened and cancelled must not use one up.
    QCOMPARE(m_env.scalar(counter).toLongLong(), drawnBefore); // nothing drawn before OK
    ed.ClickOk();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    const QString expected = QStringLiteral("%1").arg(before + 2, 8, 10, QLatin1Char('0'));
    QCOMPARE(ed.Edit1->text(), expected); // the held number was skipped
    QCOMPARE(m_env.cell(QStringLiteral("SELECT VIPNAME FROM D702 WHERE VIPID='") + expected +
                        QLatin1Char('\'')),
             QStringLiteral("自動"));
    // After the save the list stands on the new member, which the edit below relies on.
    QCOMPARE(m_list.text(QStringLiteral("VIPID")), expected);

    // An edit keeps the member's number and draws none; the number stays disabled.
    const qlonglong afterAdd = m_env.scalar(counter).toLongLong();
    // The same editor is opened again for the row just added. The counter must not move, although
    // drawing is still switched on.
    ed.InitForm(QStringLiteral("Edit"), &m_list);
    QCOMPARE(ed.Edit1->text(), expected);
    QVERIFY(!ed.Edit1->isEnabled());
    ed.Edit2->setText(QStringLiteral("自動二"));
    ed.ClickOk();
    QCOMPARE(m_env.scalar(counter).toLongLong(), afterAdd);
    QCOMPARE(m_env.cell(QStringLiteral("SELECT VIPNAME FROM D702 WHERE VIPID='") + expected +
                        QLatin1Char('\'')),
             QStringLiteral("自動二"));
}

void TestMembers::addWritesNineteenColumnsAndWritesBack()
{
    readList();
    TF3701_1 ed;
    ed.SetModuleKey(QStringLiteral("701"));
    ed.InitForm(QStringLiteral("Add"), &m_list);
    QCOMPARE(ed.ZK->value(), 1.0);
    // These are the defaults of a new member. The initial points can be entered only while adding;
    // editLeavesWhatTheTillKeeps finds the same control disabled.
    QCOMPARE(ed.ComboBox2->currentText(), QStringLiteral("啟用"));
    QVERIFY(ed.VIPF->isEnabled());
    ed.Edit1->setText(QStringLiteral("n100"));
    // The blanks around the name are stored as typed, but the code derived from it, LXM, contains
    // none.
    ed.Edit2->setText(QStringLiteral(" 林小美 "));
    ed.Edit3->setText(QStringLiteral("28"));
    ed.Edit4->setText(QStringLiteral("0922333444"));
    ed.EDIT5->setText(QStringLiteral("護士"));
    ed.Edit6->setText(QStringLiteral("l@x.y"));
    ed.EDIT7->setText(QStringLiteral("民生路8號"));
    ed.Edit8->setText(QStringLiteral("12.5"));
    ed.ComboBox1->setCurrentIndex(3);
    ed.ZK->setValue(0.9);
    // One entry fills two columns: 50 becomes both VIPF and VIPF_B, and 200.5 both VIPM and
    // VIPM_B. A new member's current values thus start equal to the initial ones.
    ed.VIPF->setText(QStringLiteral("50"));
    ed.VIPM_B->setText(QStringLiteral("200.5"));
    ed.note->setText(QStringLiteral("新客"));
    ed.ComboBox2->setCurrentIndex(2);
    ed.ClickOk();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    const QString today = zarvo::today().toString(QStringLiteral("yyyy-MM-dd"));
    // A new card is valid for 730 days from the day it is opened.
    const QString until = zarvo::today().addDays(730).toString(QStringLiteral("yyyy-MM-dd"));
    // The 18 columns are joined to one text, and the card number in the condition is the
    // nineteenth. Joining with || gives NULL as soon as one part is NULL, so the comparison also
    // proves that each of them was filled.
    QCOMPARE(m_env.cell(QStringLiteral(
                 "SELECT VIPNAME||'|'||PYM||'|'||VIPNUM||'|'||VIPTEL||'|'||VIPFAX||'|'||VIPEMAIL"
                 "||'|'||VIPADD||'|'||BDATE||'|'||EDATE||'|'||BIRDATE||'|'||VIPGRARD||'|'||VIPZK"
                 "||'|'||VIPF||'|'||VIPF_B||'|'||VIPM||'|'||VIPM_B||'|'||VIPNOTE||'|'||T "
                 "FROM D702 WHERE VIPID='N100'")),
             QStringLiteral(" 林小美 |LXM|28|0922333444|護士|l@x.y|民生路8號|") + today +
                 QLatin1Char('|') + until +
                 QStringLiteral("|12.5|3|0.9|50|50|200.5|200.5|新客|2"));
    // The list's new row.
    QCOMPARE(m_list.text(QStringLiteral("VIPID")), QStringLiteral("N100"));
    // The list is not read again here, so these values come from the row the editor wrote back.
    // The level is stored as the index 3 and appears in the list as 4; the status index 2 appears
    // as its text.
    QCOMPARE(m_list.asInteger(QStringLiteral("G")), 4);
    QCOMPARE(m_list.text(QStringLiteral("T_N")), QStringLiteral("掛失"));
    QCOMPARE(m_list.asFloat(QStringLiteral("VIPF")), 50.0);
    QCOMPARE(m_list.asFloat(QStringLiteral("VIPM")), 200.5);
    QCOMPARE(m_list.text(QStringLiteral("BDATE")), today);
}

void TestMembers::copyAdd_data()
{
    // The controls are looked up by object name, which is case-sensitive, so spellings such as
    // EDIT5 and VIPm must be kept exactly as they are.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    const QString today = zarvo::today().toString(QStringLiteral("yyyy-MM-dd"));
    // Copied from the member.
    QTest::newRow("name") << "Edit2" << "陳大文";
    QTest::newRow("age") << "Edit3" << "40";
    QTest::newRow("phone") << "Edit4" << "0912000111";
    QTest::newRow("occupation") << "EDIT5" << "教師";
    QTest::newRow("e-mail") << "Edit6" << "c@d.w";
    QTest::newRow("address") << "EDIT7" << "中山路1號";
    QTest::newRow("birthday") << "Edit8" << "3.15";
    QTest::newRow("level") << "ComboBox1" << "三級";
    QTest::newRow("status") << "ComboBox2" << "停用";
    QTest::newRow("remark") << "note" << "老客戶";
    // Set anew.
    QTest::newRow("opening date") << "BDATE" << today;
    QTest::newRow("valid until")
        << "EDATE" << zarvo::today().addDays(730).toString(QStringLiteral("yyyy-MM-dd"));
    QTest::newRow("initial points") << "VIPF" << "0";
    QTest::newRow("points") << "F" << "0";
    QTest::newRow("initial balance") << "VIPM_B" << "0";
    QTest::newRow("balance") << "VIPm" << "0";
    QTest::newRow("discount") << "ZK" << "1.00";
}

void TestMembers::copyAdd()
{
    QFETCH(QString, control);
    QFETCH(QString, expected);
    readList();
    QVERIFY(toRow(QStringLiteral("M001")));
    TF3701_1 ed;
    // Each data row opens a fresh editor on M001 and reads one control. Nothing is saved, so the
    // rows do not affect each other.
    ed.SetModuleKey(QStringLiteral("701"));
    ed.InitForm(QStringLiteral("CopyAdd"), &m_list);
    QWidget *w = ed.findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(zarvo::widgetText(w), expected);
}

void TestMembers::birthday_data()
{
    // `stored` is the text after normalising: blanks and leading zeros go, so " 02.05" becomes
    // "2.5". A refused text such as "13.1" stays as it was typed. 2.29 is refused although it
    // exists in leap years, and an empty birthday is allowed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("blank, leading zeros") << " 02.05" << "2.5" << true;
    QTest::newRow("leading zeros") << "02.05" << "2.5" << true;
    QTest::newRow("blank") << " 2.5" << "2.5" << true;
    QTest::newRow("plain") << "2.2" << "2.2" << true;
    QTest::newRow("december") << "12.31" << "12.31" << true;
    QTest::newRow("no leap day") << "2.29" << "2.29" << false;
    QTest::newRow("month 13") << "13.1" << "13.1" << false;
    QTest::newRow("no day") << "5" << "5" << false;
    QTest::newRow("empty") << "" << "" << true;
}

void TestMembers::birthday()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, accepted);
    // The two functions are tested first without the editor. The check is applied to the
    // normalised text, which is the order the editor's results below follow as well.
    QCOMPARE(zarvo::retail::normaliseBirthday(typed), stored);
    QCOMPARE(zarvo::retail::birthdayAccepted(stored), accepted);
    // " 02.05" has six characters and the edit takes five, so this row ends after the functions.
    if (typed.size() > 5)
        return; // more than the edit takes
    TF3701_1 ed;
    ed.SetModuleKey(QStringLiteral("701"));
    ed.InitForm(QStringLiteral("Add"), &m_list);
    ed.Edit8->setText(typed);
    // Leaving the edit writes the normalised text back even when the date is refused, and only a
    // refusal gives a message.
    QCOMPARE(ed.Edit8->DoExit(ed.ComboBox1), accepted);
    QCOMPARE(ed.Edit8->text(), stored);
    QCOMPARE(m_env.texts().size(), accepted ? 0 : 1);

    // And at OK, without leaving the edit.
    ed.Edit1->setText(QStringLiteral("B") + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())) % 100000));
    ed.Edit2->setText(QStringLiteral("生日"));
    // The first part has already replaced the text by its normalised form. Typing the raw text
    // again makes OK do the normalising and the check by itself.
    ed.Edit8->setText(typed);
    ed.ClickOk();
    QCOMPARE(ed.result() == QDialog::Accepted, accepted);
    // coalesce makes an empty birthday compare equal whether it was stored as NULL or as an empty
    // text.
    if (accepted)
        QCOMPARE(m_env.cell(QStringLiteral("SELECT coalesce(BIRDATE, '') FROM D702 WHERE VIPID='") +
                            ed.Edit1->text() + QLatin1Char('\'')),
                 stored);
    else
        QVERIFY(m_env.texts().first().startsWith(QStringLiteral("日期格式不正確")));
}

void TestMembers::editLeavesWhatTheTillKeeps()
{
    readList();
    QVERIFY(toRow(QStringLiteral("M001")));
    TF3701_1 ed;
    ed.SetModuleKey(QStringLiteral("701"));
    ed.InitForm(QStringLiteral("Edit"), &m_list);
    QCOMPARE(ed.Edit1->text(), QStringLiteral("M001"));
    QVERIFY(ed.Edit1->isReadOnly());
    QCOMPARE(ed.FirstFocus(), ed.Edit2);
    // The control names do not follow the columns: VIPF shows the initial points from VIPF_B
    // (100), while the current 120 appears in F. For the balance, VIPm shows the current 30 and
    // VIPM_B the initial 50.
    QCOMPARE(ed.VIPF->text(), QStringLiteral("100"));
    QCOMPARE(ed.F->text(), QStringLiteral("120"));
    QCOMPARE(ed.VIPm->text(), QStringLiteral("30"));
    QCOMPARE(ed.VIPM_B->text(), QStringLiteral("50"));
    QVERIFY(!ed.VIPF->isEnabled());
    QVERIFY(!ed.VIPM_B->isEnabled());
    // Meanwhile the till sells and tops up.
    QCOMPARE(m_env.run(QStringLiteral("UPDATE D702 SET VIPF=180, VIPM=75 WHERE VIPID='M001'")),
             QStringLiteral("Y"));
    ed.Edit2->setText(QStringLiteral("陳小文"));
    // setText works on a disabled control too, so this gives OK a value that differs from the
    // stored one.
    ed.VIPF->setText(QStringLiteral("999")); // not written by an edit
    ed.ClickOk();
    QCOMPARE(ed.result(), int(QDialog::Accepted));
    // The name and its derived code change (CDW becomes CXW). The 180 and 75 written meanwhile
    // remain, and so do the initial 100 and 50 despite the 999 in the control.
    QCOMPARE(m_env.cell(QStringLiteral("SELECT VIPNAME||'|'||PYM||'|'||VIPF||'|'||VIPM||'|'||"
                                       "VIPF_B||'|'||VIPM_B FROM D702 WHERE VIPID='M001'")),
             QStringLiteral("陳小文|CXW|180|75|100|50"));
    QCOMPARE(m_list.text(QStringLiteral("VIPNAME")), QStringLiteral("陳小文"));
    // The edit updates the existing list row and does not append another.
    QCOMPARE(m_list.rowCount(), m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702")));
}

void TestMembers::standAloneCardResult()
{
    readList();
    const int listRows = m_list.rowCount();
    TF3701_1 ed; // as the till creates it
    // Without a list, SetStatus puts the editor into "Add" on its own and clears the result of the
    // customer before.
    ed.SetStatus(nullptr);
    QVERIFY(ed.StandAlone());
    QCOMPARE(ed.ModuleKey(), QStringLiteral("701"));
    QCOMPARE(ed.Mode(), QStringLiteral("Add"));
    QCOMPARE(ed.CardResult, QString());
    ed.Edit1->setText(QStringLiteral("POS1"));
    ed.Edit2->setText(QStringLiteral("櫃台"));
    ed.ClickOk();
    // A saved card is handed back as its number with a star in front; an empty CardResult means
    // that there is no new card.
    QCOMPARE(ed.CardResult, QStringLiteral("*POS1"));
    QCOMPARE(m_env.count(QStringLiteral("SELECT COUNT(*) FROM D702 WHERE VIPID='POS1'")), 1);
    QCOMPARE(ed.ListData()->rowCount(), 0); // no list row is touched
    QCOMPARE(m_list.rowCount(), listRows);

    // The next customer cancels: nothing is handed back.
    ed.SetStatus(nullptr);
    QCOMPARE(ed.Edit1->text(), QString());
    ed.Edit1->setText(QStringLiteral("POS2"));
    ed.ClickCancel();
    QCOMPARE(ed.CardResult, QString());

    // A save that the database refuses hands back nothing either.
    ed.SetStatus(nullptr);
    ed.Edit1->setText(QStringLiteral("POS3"));
    ed.Edit2->setText(QStringLiteral("太長的名字太長的名字太長的名字太長的名字"));
    // The trigger refuses the insert of POS3 and of no other number, which makes the failure come
    // from the database after the editor's own checks have passed. It must exist before OK is
    // pressed.
    QCOMPARE(m_env.run(QStringLiteral(
                 "CREATE TRIGGER TR_TEST_REFUSE BEFORE INSERT ON D702 WHEN NEW.VIPID='POS3' "
                 "BEGIN SELECT raiserror('refused'); END;")),
             QStringLiteral("Y"));
    ed.ClickOk();
    // After the refusal the dialog must not count as accepted, and the user gets exactly one
    // message.
    QVERIFY(ed.result() != QDialog::Accepted);
    QCOMPARE(ed.CardResult, QString());
    QCOMPARE(m_env.texts().size(), 1);
    // The trigger is part of the shared account set, so it is removed again.
    QCOMPARE(m_env.run(QStringLiteral("DROP TRIGGER TR_TEST_REFUSE")), QStringLiteral("Y"));
}

// The macro provides the QApplication that the editor's widgets need, and the moc file must be
// included here because the test class is defined in this source file.
QTEST_MAIN(TestMembers)
#include "tst_members.moc"
