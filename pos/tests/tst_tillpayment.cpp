// The payment dialog's figures and the payment summary as models: the cases of the dialog.

#include "pos/core/payment.h"

#include <QTest>

using namespace zarvo::pos;
using Tag = TPaymentModel::Tag;

// The cases build their own TPaymentModel, call PreparePayment and then act as the cashier through
// setField, typeKey, move, payRest and enter. Figures are compared as text, so the number of
// decimals matters as much as the sum.
class TestTillPayment : public QObject {
    Q_OBJECT
private slots:
    void changeAndEnter_data();
    void changeAndEnter();
    void storedValueProposal();
    void payTheRest();
    void rounding();
    void redemptionBill();
    void typingAndMoving();
    void summary();
};

// Qt Test runs this before changeAndEnter and calls that slot once for each row. The due there is
// 95.00, so the change is cash less 95: 100 gives 5.00, 90 gives -5.00, and an empty field counts
// as zero.
void TestTillPayment::changeAndEnter_data()
{
    QTest::addColumn<QString>("cash");
    QTest::addColumn<bool>("ot2");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cash 100: change 5") << "100" << true << "5.00" << true;
    // The same change of 105.00 is refused with ot2 and accepted without it, while 5.00 passes
    // with ot2.
    QTest::newRow("cash 200 with ot2: change 105 refused") << "200" << true << "105.00" << false;
    QTest::newRow("cash 200 without ot2") << "200" << false << "105.00" << true;
    QTest::newRow("cash 90: change below 0") << "90" << true << "-5.00" << false;
    QTest::newRow("empty cash field") << "" << true << "-95.00" << false;
}

void TestTillPayment::changeAndEnter()
{
    QFETCH(QString, cash);
    QFETCH(bool, ot2);
    QFETCH(QString, change);
    QFETCH(bool, closes);
    TPaymentModel p;
    p.decimals = 2;
    p.ot2 = ot2;
    p.PreparePayment(QStringLiteral("95.00"), QStringLiteral("0"), true, true, false, true, true, true);
    QCOMPARE(p.focus, int(Tag::Cash));
    p.setField(Tag::Cash, cash);
    QCOMPARE(p.changeText().trimmed(), change);
    QCOMPARE(p.enter(), closes);
}

// The proposal is the smaller of balance and due: 60 against 95 fills in 60 and leaves 60 - 95 =
// -35, 500 fills in 95. The decimals stay at their default, so the texts carry no point.
void TestTillPayment::storedValueProposal()
{
    TPaymentModel p;
    p.PreparePayment(QStringLiteral("95"), QStringLiteral("60"), true, true, true, true, true, true);
    QCOMPARE(p.field(Tag::StoredValue), QStringLiteral("60"));
    QCOMPARE(p.changeText().trimmed(), QStringLiteral("-35"));
    // Offline, or a balance above the due: no proposal / the due.
    p.PreparePayment(QStringLiteral("95"), QStringLiteral("60"), true, true, true, true, true, false);
    QCOMPARE(p.field(Tag::StoredValue), QStringLiteral("0"));
    p.PreparePayment(QStringLiteral("95"), QStringLiteral("500"), true, true, true, true, true, true);
    QCOMPARE(p.field(Tag::StoredValue), QStringLiteral("95"));
}

// payRest fills the focused field with what is still open, here 95 - 20 = 75.00. In figures the
// due comes first and the change last.
void TestTillPayment::payTheRest()
{
    TPaymentModel p;
    p.decimals = 2;
    p.PreparePayment(QStringLiteral("95"), QStringLiteral("0"), true, true, false, true, true, true);
    p.setField(Tag::Cash, QStringLiteral("20"));
    p.focus = Tag::BankCard;
    QVERIFY(p.payRest());
    QCOMPARE(p.field(Tag::BankCard), QStringLiteral("75.00"));
    QCOMPARE(p.figures(), (QStringList{"95.00", "0.00", "0.00", "0.00", "75.00", "20.00", "0.00"}));
    // Already overpaid by cash: the rest would be negative, nothing closes.
    p.setField(Tag::Cash, QStringLiteral("120"));
    p.focus = Tag::Voucher;
    QVERIFY(!p.payRest());
}

// Rounding may take off the whole due but no more: with 2 due, 3 is refused by leaveField and by
// enter, while 2 leaves nothing to pay and closes without cash.
void TestTillPayment::rounding()
{
    TPaymentModel p;
    p.PreparePayment(QStringLiteral("2"), QStringLiteral("0"), true, true, false, true, true, true);
    p.focus = Tag::Rounding;
    p.setField(Tag::Rounding, QStringLiteral("3"));
    QVERIFY(!p.leaveField(Tag::Rounding));
    QVERIFY(!p.enter());
    p.setField(Tag::Rounding, QStringLiteral("2"));
    QVERIFY(p.leaveField(Tag::Rounding));
    QCOMPARE(p.changeText().trimmed(), QStringLiteral("0"));
    QVERIFY(p.enter());
    p.setField(Tag::Cash, QStringLiteral("-1"));
    QVERIFY(!p.leaveField(Tag::Cash));
}

// With nothing due and the fifth flag false the fields take no input, yet enter still has to close
// the bill.
void TestTillPayment::redemptionBill()
{
    TPaymentModel p;
    p.decimals = 2;
    p.PreparePayment(QStringLiteral("0"), QStringLiteral("0"), true, true, false, true, false, true);
    QVERIFY(!p.editable());
    QVERIFY(!p.typeKey(Tag::Cash, QLatin1Char('5')));
    QCOMPARE(p.changeText().trimmed(), QStringLiteral("0.00"));
    QCOMPARE(p.dueText().trimmed(), QStringLiteral("0.00"));
    QVERIFY(p.enter());
}

void TestTillPayment::typingAndMoving()
{
    TPaymentModel p;
    p.PreparePayment(QStringLiteral("10"), QStringLiteral("0"), false, false, false, false, true, true);
    // With the first four flags off, cash is the one field left, so a move has nowhere to go.
    QCOMPARE(p.visibleTags(), QVector<int>{Tag::Cash});
    p.move(1);
    QCOMPARE(p.focus, int(Tag::Cash));
    // The space is accepted but leaves no character behind, and the refused second point and
    // letter change nothing, so the field ends as 1.5.
    QVERIFY(p.typeKey(Tag::Cash, QLatin1Char(' ')));
    QVERIFY(p.typeKey(Tag::Cash, QLatin1Char('1')));
    QVERIFY(p.typeKey(Tag::Cash, QLatin1Char('.')));
    QVERIFY(!p.typeKey(Tag::Cash, QLatin1Char('.')));
    QVERIFY(!p.typeKey(Tag::Cash, QLatin1Char('a')));
    QVERIFY(p.typeKey(Tag::Cash, QLatin1Char('5')));
    QCOMPARE(p.field(Tag::Cash), QStringLiteral("1.5"));
    p.PreparePayment(QStringLiteral("10"), QStringLiteral("0"), true, false, false, true, true, true);
    p.move(1);
    QCOMPARE(p.focus, int(Tag::Rounding));   // wraps from cash to the first
    p.move(-1);
    QCOMPARE(p.focus, int(Tag::Cash));
    p.move(-1);
    QCOMPARE(p.focus, int(Tag::BankCard));
}

// The longest amount, 1000.00, sets the width of 7. A row is the label, two spaces and the amount
// right-aligned to that width, while due, cash and change come without padding.
void TestTillPayment::summary()
{
    TPaymentModel p;
    p.decimals = 2;
    p.PreparePayment(QStringLiteral("95"), QStringLiteral("0"), false, false, false, false, true, true);
    p.setField(Tag::Cash, QStringLiteral("1000"));
    const PaymentSummary s = paymentSummary(p, QStringLiteral("應  收"));
    QCOMPARE(s.n, 5);
    QCOMPARE(s.width, 7);   // "1000.00"
    QCOMPARE(s.rows, (QStringList{"應  收    95.00", "現  金  1000.00", "找  零   905.00"}));
    QCOMPARE(s.due, QStringLiteral("95.00"));
    QCOMPARE(s.cash, QStringLiteral("1000.00"));
    QCOMPARE(s.change, QStringLiteral("905.00"));
    p.PreparePayment(QStringLiteral("95"), QStringLiteral("0"), true, true, false, true, true, true);
    QCOMPARE(paymentSummary(p, QStringLiteral("充  值")).n, 8);
    QVERIFY(paymentSummary(p, QStringLiteral("充  值"), false).rows.at(3).startsWith(QStringLiteral("E P S")));
}

// Q_OBJECT stands in a .cpp here, so the moc output has to be included after the class.
QTEST_MAIN(TestTillPayment)
#include "tst_tillpayment.moc"
