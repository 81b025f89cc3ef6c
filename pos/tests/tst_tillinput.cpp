// The till's bill and input line without windows: tables of commands, rebates and totals worked
// out by hand; the goods look-up against a real account set (server module in process) and a
// filled local store; the promotion view VD704.

#include "posfixture.h"

#include "pos/core/bill.h"
#include "pos/core/sysglobal.h"
#include "pos/core/tillinput.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/utils.h"
#include "platform/server/channel.h"
#include "platform/server/dmserver.h"

using namespace zarvo;
using namespace zarvo::pos;
using namespace postest;

namespace {

// Builds the amounts from text, so that values such as 0.85 never pass through a binary double.
// Text that does not parse would leave the default value, as the result of parse is not checked.
Decimal D(const char *text)
{
    Decimal d;
    Decimal::parse(QString::fromLatin1(text), &d);
    return d;
}

// A goods row with the barcode id + "01". A G other than 0 also marks it as promoted; 0 makes a
// plain line. Type and special prices are left to the caller.
GoodsRow goods(const char *id, const char *price, int g = 0)
{
    GoodsRow r;
    r.wlId = QString::fromLatin1(id);
    r.tm = r.wlId + QStringLiteral("01");
    r.wlName = QStringLiteral("樣品");
    r.tagPrice = D(price);
    r.vipf = true;
    if (g != 0) {
        r.promoted = true;
        r.g = g;
    }
    return r;
}

// A row of a threshold promotion. cla chooses what is measured against f1: 0 the quantity, 1 the
// tag amount, 2 the line amount. clazk chooses the reward: 0 a rate, 1 cash off for each full f1.
// f2 is the reward without a member, f3 the one with a member.
GoodsRow thresholdGoods(const char *id, const char *price, int g, int cla, int clazk,
                        const char *f1, const char *f2, const char *f3)
{
    GoodsRow r = goods(id, price, g);
    r.cla = cla;
    r.clazk = clazk;
    // One flag is set for a cla of 0 to 2, the same mapping VD704 shows in promotionView, where
    // CLA 1 gives FLAG2.
    r.flag1 = cla == 0;
    r.flag2 = cla == 1;
    r.flag3 = cla == 2;
    r.f1 = D(f1);
    r.f2 = D(f2);
    r.f3 = D(f3);
    return r;
}

// Amounts are compared as text with two decimals, so 100 and 100.00 count as equal and a failure
// prints readable values.
QString money(const Decimal &d) { return d.toString(2); }

} // namespace

// Order matters here too: offlineLookup fills the local store that lookupCopyFollowsItsTables then
// changes row by row, and the online tests need the channel and the log-in made in initTestCase.
class TestTillInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void typing();
    void commands_data();
    void commands();
    void pricingOfPromotions();
    void rebates_data();
    void rebates();
    void rebateFollowsTheBill();
    void topUpAndRedemption();
    void memberAndSalesperson();
    void handWorkedBill();
    void onlineLookup();
    void offlineLookup();
    void lookupCopyFollowsItsTables_data();
    void lookupCopyFollowsItsTables();
    void promotionView();
    // The channel is global and was built on m_server, so it is dropped while that object still
    // exists.
    void cleanupTestCase() { resetDataChannel(); }

private:
    std::unique_ptr<PosFolder> m_folder;
    std::unique_ptr<TFrm_Sys_Global> m_global;
    std::unique_ptr<TDmServer> m_server;
    // The input line works on this session and this bill as they are at the time of the call:
    // tests change rights, flags or lines after building a TTillInput, and the next enter()
    // follows the change.
    PosSession m_session;
    TPosBill m_bill;
};

void TestTillInput::initTestCase()
{
    catchMessages();
    m_folder = std::make_unique<PosFolder>();
    // The promotion dates are set around the current day, so the same rows are active, ended or
    // still to come whenever the test runs.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    QString error;
    // The goods cover one case each: A100 has two sizes with stock 5 and 3, C300 has no stock row,
    // D400 has stock but WL_YS 0, and E100 has percent characters in its name. In the dates %1 is
    // today, %2 yesterday and %3 tomorrow.
    QVERIFY2(m_folder->makeAccountSet(
                 &error,
                 QStringLiteral(
                     "INSERT INTO D1800 (K_ID, WL_NAME, M_ID, WL_YS, PFJ, PYM, VIPF) VALUES "
                     "('C300', '無庫存外套', '01', 1, 300, 'WKCWT', 1), ('D400', '停用款', '01', 0, 400, 'TYK', 1),"
                     "('E100', '樣品%%裙', '01', 1, 100, 'YPQ', 1);"
                     "UPDATE D1800 SET PFJ=199, PYM='YPSY' WHERE K_ID='A100';"
                     "UPDATE D1800 SET PFJ=299, PYM='YPCK' WHERE K_ID='B200';"
                     "INSERT INTO D1801 (WL_ID, K_ID, COL_ID) VALUES ('A10001','A100','01'),('B20002','B200','02'),"
                     "('C30001','C300','01'),('D40001','D400','01'),('E10001','E100','01');"
                     "INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) VALUES ('A10001',0,'A100','A100B1'),"
                     "('A10001',1,'A100','A100B2'),('B20002',0,'B200','B200'),('C30001',0,'C300','C300B1'),"
                     "('D40001',0,'D400','D400B1'),('E10001',0,'E100','E100B1');"
                     "INSERT INTO D1802 (WL_ID, CK_ID, K0, K1) VALUES ('A10001','02',5,3),('B20002','02',1,0),"
                     "('D40001','02',9,0),('E10001','02',2,0);"
                     "INSERT INTO D704 (CK_ID, I, T, FA, CLA, CLAZK, F1, F2, F3, BDATE, EDATE) VALUES "
                     "('02', 1, 1, '', 0, 0, 0, 0, 0, '%1', '%1'),"
                     "('02', 3, 1, '滿500打9折', 1, 0, 500, 0.9, 0.8, '%2', '%1'),"
                     "('02', 2, 0, '', 0, 0, 0, 0, 0, '%2', '%3'),"
                     "('01', 0, 1, '', 0, 0, 0, 0, 0, '%3', '%3');"
                     "INSERT INTO D704A (I, K_ID, CK_ID, DJ, DJ_VIP) VALUES (1, 'A100', '02', 150, 120),"
                     "(3, 'B200', '02', 0, 0), (2, 'E100', '02', 0.8, 0.7), (0, 'A100', '01', 0, 0);")
                     .arg(today, yesterday, tomorrow)),
             qPrintable(error));
    m_global = std::make_unique<TFrm_Sys_Global>(m_folder->home());
    QVERIFY(m_global->ConnectLocalDb(true, &error));
    m_server = std::make_unique<TDmServer>();
    // The server reads the same data folder in which the account set was just made.
    m_server->setDataDir(m_folder->file(QStringLiteral("data")));
    setDataChannel(std::make_shared<InProcessChannel>(*m_server));
    Dataset row;
    // The online queries of the later tests need a logged-in channel. The password goes over as
    // its MD5 hash, and offlineLookup repeats this call after it has replaced the channel.
    QVERIFY(ThrGetLogin(row, QStringLiteral("01"), GetMD5(QStringLiteral("pw01")), QStringLiteral("CL"),
                        QStringLiteral("K101")));
    QCOMPARE(row.rowCount(), 1);
    g_net() = false;
}

// Runs before each test and before each row of a data table, so no row sees the bill, the member
// or the rights of another. ftj() 0 means online, 1 offline.
void TestTillInput::init()
{
    ftj() = 0;
    m_global->setOfflineAllowed(true);
    m_session = PosSession();
    m_session.rights = kAllRights;
    // The warehouse that holds the stock rows and today's promotions of the account set.
    m_session.warehouseId = QStringLiteral("02");
    m_bill = TPosBill();
    // Rule 1 with two decimals rounds to the nearest cent, half away from zero: 74.925 becomes
    // 74.93.
    m_bill.setRounding(1, 2);
}

void TestTillInput::typing()
{
    // The filter drops blanks, quotes and line breaks and cuts the text at 30 characters. With the
    // second argument true nothing gets through.
    QCOMPARE(TTillInput::filterTyped(QStringLiteral("A 1'0\n0")), QStringLiteral("A100"));
    QCOMPARE(TTillInput::filterTyped(QString(40, QLatin1Char('9'))).size(), 30);
    QCOMPARE(TTillInput::filterTyped(QStringLiteral("A100"), true), QString());
    // The hint belongs to the bare command, with blanks around it ignored; once a value follows,
    // as in "+3", there is none.
    QCOMPARE(TTillInput::hintFor(QStringLiteral(" ++ ")), QStringLiteral("金額更改,后面請輸入金額"));
    QCOMPARE(TTillInput::hintFor(QStringLiteral("+-")), QStringLiteral("退貨功能,后面請輸入退貨數量"));
    QCOMPARE(TTillInput::hintFor(QStringLiteral("+3")), QString());
    TTillInput input(m_bill, m_session, *m_global);
    // enter() checks for the quote itself, as text can reach it without going through filterTyped.
    QCOMPARE(input.enter(QStringLiteral("A'1")).message, QStringLiteral("不能帶有單引號!"));
    // An empty entry asks for settlement when the bill has a line, and does nothing on an empty
    // bill.
    QVERIFY(!input.enter(QString()).settle);
    m_bill.appendGoods(goods("A", "100"));
    QVERIFY(input.enter(QStringLiteral("  ")).settle);
}

// Each row: the bill's lines (price and G), the rights, the command, and the current line after.
void TestTillInput::commands_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("discounts");
    QTest::addColumn<int>("startQuantity");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");   // refusal on the help line, "" none
    QTest::addColumn<qlonglong>("sl");
    QTest::addColumn<QString>("smoney");
    QTest::addColumn<QString>("zk");
    QTest::addColumn<QString>("sj");

    const QString all = kAllRights;
    // The rights are a string with one character per right. noReturn has a 0 in the last place but
    // one and so lacks right 16; none keeps the first character and lacks rights 6 and 12, which
    // the rows below test.
    const QString noReturn = QStringLiteral("11111111111111101");
    const QString none = QStringLiteral("10000000000000000");
    // The typed value is refused although 0.5 would round up to 1; the row for +2.6 shows that
    // larger fractions are rounded to a whole quantity.
    QTest::newRow("+0.5 refused") << all << true << 1 << "+0.5" << "數量必須 小于-1 且大于 1" << 1LL << "100.00" << "1.00" << "100.00";
    QTest::newRow("+-1 without right 16") << noReturn << true << 1 << "+-1" << "您無權使用【退貨】功能!" << 1LL << "100.00" << "1.00" << "100.00";
    QTest::newRow("+-1 a return") << all << true << 1 << "+-1" << "" << -1LL << "-100.00" << "1.00" << "100.00";
    QTest::newRow("+3") << all << true << 1 << "+3" << "" << 3LL << "300.00" << "1.00" << "100.00";
    QTest::newRow("+2.6 rounds") << all << true << 1 << "+2.6" << "" << 3LL << "300.00" << "1.00" << "100.00";
    // The number is beyond a 32-bit integer. It has to be refused with the quantity left at 1, not
    // wrapped into some other quantity.
    QTest::newRow("+ too big") << all << true << 1 << "+99999999999" << "數量超出范圍!" << 1LL << "100.00" << "1.00" << "100.00";
    QTest::newRow("+ without right 12") << none << true << 1 << "+3" << "您無權使用該功能!" << 1LL << "100.00" << "1.00" << "100.00";
    // Text that is no number changes nothing and gives no message, unlike a number out of range.
    QTest::newRow("+x not a number") << all << true << 1 << "+x" << "" << 1LL << "100.00" << "1.00" << "100.00";
    // "++" sets the amount of the whole line. A negative amount turns the line into a return: the
    // quantity 2 becomes -2, the price is 50 / 2 = 25.00 and the discount 25 / 100 = 0.25.
    QTest::newRow("++-50 on quantity 2") << all << true << 2 << "++-50" << "" << -2LL << "-50.00" << "0.25" << "25.00";
    QTest::newRow("++-50 without right 16") << noReturn << true << 2 << "++-50" << "您無權使用【退貨】功能!" << 2LL << "200.00" << "1.00" << "100.00";
    // 150 over 2 pieces gives a price of 75.00, which is 0.75 of the tag price.
    QTest::newRow("++150 on quantity 2") << all << true << 2 << "++150" << "" << 2LL << "150.00" << "0.75" << "75.00";
    // The digits after the point are a percentage to pay: 80 gives 0.80. Values such as 0 and 150
    // in the next rows are ignored without a message.
    QTest::newRow(".80") << all << true << 1 << ".80" << "" << 1LL << "80.00" << "0.80" << "80.00";
    QTest::newRow(".0 ignored") << all << true << 1 << ".0" << "" << 1LL << "100.00" << "1.00" << "100.00";
    QTest::newRow(".150 ignored") << all << true << 1 << ".150" << "" << 1LL << "100.00" << "1.00" << "100.00";
    QTest::newRow(". discounts off") << all << false << 1 << ".80" << "系統設定不可使用打折功能!" << 1LL << "100.00" << "1.00" << "100.00";
    QTest::newRow(". without right 6") << none << true << 1 << ".80" << "您無權使用該功能!" << 1LL << "100.00" << "1.00" << "100.00";
    // Two points discount the whole bill, here its one line: 2 x 85.00 = 170.00.
    QTest::newRow("..85 whole bill") << all << true << 2 << "..85" << "" << 2LL << "170.00" << "0.85" << "85.00";
}

void TestTillInput::commands()
{
    QFETCH(QString, rights);
    QFETCH(bool, discounts);
    QFETCH(int, startQuantity);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(qlonglong, sl);
    QFETCH(QString, smoney);
    QFETCH(QString, zk);
    QFETCH(QString, sj);
    m_session.rights = rights;
    m_session.discountEnabled = discounts;
    BillLine &line = m_bill.appendGoods(goods("A100", "100"));
    line.sl = startQuantity;
    // The quantity is set past the input line, so the amounts have to be worked out again; a row
    // with quantity 2 then starts at 200.00.
    m_bill.reprice(line);
    TTillInput input(m_bill, m_session, *m_global);
    const InputResult r = input.enter(command);
    QCOMPARE(r.message, message);
    // Refusals of these commands belong on the help line; other refusals, such as an unknown
    // salesperson, ask for a dialog.
    if (!message.isEmpty())
        QCOMPARE(int(r.where), int(InputResult::HelpLine));
    const BillLine &after = m_bill.lines.at(0);
    QCOMPARE(after.sl, sl);
    QCOMPARE(money(after.smoney), smoney);
    QCOMPARE(money(after.zk), zk);
    QCOMPARE(money(after.sj), sj);
    // None of the commands may add or remove a line.
    QCOMPARE(m_bill.lines.size(), 1);
}

void TestTillInput::pricingOfPromotions()
{
    // A special price and a fixed discount ignore the member discount; a gift is free.
    m_bill.memberCard = QStringLiteral("V1");
    // Set before the goods, because appendGoods prices a line at once with the member then on the
    // bill.
    m_bill.memberDiscount = D("0.9");
    GoodsRow special = goods("S", "200", -2);
    special.type = 1;
    special.tj = D("150");
    special.djVip = D("120");
    BillLine &s = m_bill.appendGoods(special);
    // The member price 120 applies as it is, not times 0.9, which would give 108.00. The discount
    // shown is 120 / 200 = 0.60.
    QCOMPARE(money(s.sj), QStringLiteral("120.00"));
    QCOMPARE(money(s.zk), QStringLiteral("0.60"));
    QCOMPARE(money(s.smoney), QStringLiteral("120.00"));
    GoodsRow fixed = goods("F", "99.9", -3);
    fixed.type = 2;
    fixed.gZk = D("0.8");
    fixed.gVip = D("0.75");
    BillLine &f = m_bill.appendGoods(fixed);
    // With a member gVip counts instead of gZk, and the 0.9 is again left out: 99.9 x 0.75 =
    // 74.925.
    QCOMPARE(money(f.zk), QStringLiteral("0.75"));
    QCOMPARE(money(f.sj), QStringLiteral("74.93"));   // 74.925 rounded half away
    GoodsRow gift = goods("G", "50", -1);
    gift.type = 0;
    BillLine &g = m_bill.appendGoods(gift);
    QCOMPARE(money(g.smoney), QStringLiteral("0.00"));
    // A plain line takes the member discount; "..90" leaves promoted and G >= 20 lines alone.
    BillLine &plain = m_bill.appendGoods(goods("P", "100"));
    QCOMPARE(money(plain.sj), QStringLiteral("90.00"));
    BillLine &fixedPrice = m_bill.appendGoods(goods("H", "100", 20));
    // Kept as text before the command, since the line must come out of "..90" with the same
    // amount.
    const QString before = money(fixedPrice.smoney);
    TTillInput input(m_bill, m_session, *m_global);
    input.enter(QStringLiteral("..90"));
    QCOMPARE(money(m_bill.lines.at(0).smoney), QStringLiteral("120.00"));
    QCOMPARE(money(m_bill.lines.at(1).sj), QStringLiteral("74.93"));
    // The bill discount multiplies the member discount: 100 x 0.9 x 0.9 = 81.00.
    QCOMPARE(money(m_bill.lines.at(3).sj), QStringLiteral("81.00"));
    QCOMPARE(money(m_bill.lines.at(4).smoney), before);
    // Amount rule 3 with no decimals cuts: 0.9 x 99.9 = 89.91 -> 89.
    TPosBill cut;
    cut.setRounding(3, 0);
    cut.memberCard = QStringLiteral("V1");
    cut.memberDiscount = D("0.9");
    QCOMPARE(money(cut.appendGoods(goods("X", "99.9")).smoney), QStringLiteral("89.00"));
}

// The promotion, the quantity and tag price of one line, and the rebate expected. An empty rebate
// means that no rebate line may appear.
void TestTillInput::rebates_data()
{
    QTest::addColumn<int>("cla");
    QTest::addColumn<int>("clazk");
    QTest::addColumn<QString>("f1");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rebate");
    // 2 x 300 = 600 reaches 500, and the rebate is the tenth not paid: 600 x (1 - 0.9) = 60.
    QTest::newRow("tag amount 600 over 500 at 0.9") << 1 << 0 << "500" << "0.9" << 2 << "300" << "-60.00";
    QTest::newRow("tag amount below the threshold") << 1 << 0 << "500" << "0.9" << 1 << "300" << "";
    // 300 fits twice into 650 and the remaining 50 earns nothing, so 2 x 50 = 100 comes off.
    QTest::newRow("line amount 650, 50 off per 300") << 2 << 1 << "300" << "50" << 1 << "650" << "-100.00";
    // The quantity only opens the promotion: 3 pieces reach 2, and the rate then applies to the
    // amount, 300 x (1 - 0.8) = 60.
    QTest::newRow("quantity 3 of 2 rebates on amounts") << 0 << 0 << "2" << "0.8" << 3 << "100" << "-60.00";
    // Cash off counts how often the threshold fits into the amount, which has no answer for 0.
    // Such a group gives no rebate and is listed in ignoredGroups(); the negative reward of the
    // next row is treated alike.
    QTest::newRow("cash off without threshold") << 2 << 1 << "0" << "50" << 1 << "650" << "";
    QTest::newRow("cash off with a negative reward") << 2 << 1 << "300" << "-50" << 1 << "650" << "";
}

void TestTillInput::rebates()
{
    QFETCH(int, cla);
    QFETCH(int, clazk);
    QFETCH(QString, f1);
    QFETCH(QString, f2);
    QFETCH(int, quantity);
    QFETCH(QString, price);
    QFETCH(QString, rebate);
    BillLine &line = m_bill.appendGoods(thresholdGoods("T", price.toLatin1().constData(), 1, cla, clazk,
                                                       f1.toLatin1().constData(), f2.toLatin1().constData(), "0"));
    line.sl = quantity;
    // Repriced first, because the rebate is worked out from the amounts of the lines.
    m_bill.reprice(line);
    m_bill.ApplyThresholdRebate();
    // indexOf gives -1 when the bill has no such line.
    const int at = m_bill.indexOf(kRebateGoods);
    if (rebate.isEmpty()) {
        QCOMPARE(at, -1);
    } else {
        QVERIFY(at >= 0);
        QCOMPARE(money(m_bill.lines.at(at).smoney), rebate);
        // The rebate line carries G 99, which sets it apart from the groups of the goods.
        QCOMPARE(m_bill.lines.at(at).g, 99);
    }
    // Picks out the two cash-off rows with an unusable condition. The valid cash-off row, 50 per
    // 300, does not match.
    if (clazk == 1 && (f1 == QLatin1String("0") || f2.startsWith(QLatin1Char('-'))))
        QCOMPARE(m_bill.ignoredGroups(), QVector<int>{1});
}

void TestTillInput::rebateFollowsTheBill()
{
    // Two groups, one rebate line with both rewards.
    m_bill.appendGoods(thresholdGoods("A", "600", 1, 1, 0, "500", "0.9", "0.8"));
    m_bill.appendGoods(thresholdGoods("B", "650", 2, 2, 1, "300", "50", "60"));
    m_bill.appendGoods(thresholdGoods("C", "999", 25, 1, 0, "1", "0.5", "0.5"));   // G 25: never
    m_bill.current = 0;
    m_bill.ApplyThresholdRebate();
    QCOMPARE(m_bill.lines.size(), 4);
    QCOMPARE(money(m_bill.lines.at(m_bill.indexOf(kRebateGoods)).smoney), QStringLiteral("-160.00"));
    // Adding the rebate line must not move the current line, as the next command would otherwise
    // act on the rebate.
    QCOMPARE(m_bill.current, 0);
    // A member attached later: member rates (0.8 -> 120, 2 x 60 -> 120).
    TTillInput input(m_bill, m_session, *m_global);
    // Allows a member to be attached after the goods. The member has VIPZK 1, so the line prices
    // stay as they are and the change comes from the rebate alone.
    m_session.memberFirst = false;
    QVERIFY(m_global->store().runAtomic(
        QStringLiteral("DELETE FROM D702; INSERT INTO D702 (VIPID, VIPNAME, VIPTEL, VIPZK, VIPF, VIPM, T) "
                       "VALUES ('V001', '王小明', '0912345678', 1, 500, 30, 0);"),
        nullptr));
    // Offline, so the search for V001 reads the D702 just filled in the local store.
    ftj() = 1;
    QCOMPARE(input.enter(QStringLiteral("*V001")).message, QString());
    // Nobody calls ApplyThresholdRebate here: attaching the member has to bring the rebate up to
    // date itself.
    QCOMPARE(money(m_bill.lines.at(m_bill.indexOf(kRebateGoods)).smoney), QStringLiteral("-240.00"));
    // Removing the line that carried group 1: only group 2 is left; then none.
    m_bill.lines.removeAt(0);
    m_bill.ApplyThresholdRebate();
    QCOMPARE(money(m_bill.lines.at(m_bill.indexOf(kRebateGoods)).smoney), QStringLiteral("-120.00"));
    m_bill.lines.removeAt(0);
    m_bill.ApplyThresholdRebate();
    // Just the line with G 25 remains, and the old rebate line has to disappear with the last
    // group.
    QCOMPARE(m_bill.indexOf(kRebateGoods), -1);
}

void TestTillInput::topUpAndRedemption()
{
    TTillInput input(m_bill, m_session, *m_global);
    InputResult r = input.enter(QStringLiteral("**100"));
    // A top-up needs a member to credit, and this refusal asks for a dialog instead of the help
    // line.
    QCOMPARE(r.message, QStringLiteral("請先輸入會員卡"));
    QCOMPARE(int(r.where), int(InputResult::Dialog));
    m_bill.memberCard = QStringLiteral("V001");
    QCOMPARE(input.enter(QStringLiteral("**-5")).message, QStringLiteral("充值金額必須大于0!"));
    QCOMPARE(input.enter(QStringLiteral("**0")).message, QStringLiteral("充值金額必須大于0!"));
    r = input.enter(QStringLiteral("**100"));
    QVERIFY(r.topUp);
    QCOMPARE(m_bill.lines.last().wlId, kTopUpGoods);
    QCOMPARE(money(m_bill.lines.last().smoney), QStringLiteral("100.00"));
    QCOMPARE(m_bill.lines.last().g, 0);
    // The first top-up is already a line of the bill, so a second one is refused as well: a top-up
    // stands alone.
    r = input.enter(QStringLiteral("**100"));
    QCOMPARE(r.message, QStringLiteral("當前有未處理的銷售業務!充值必須單獨在一單處理."));
    m_bill.ResetBill();
    m_session.shiftEnabled = true;
    // With shifts in use, a user who is not on the current shift is stopped; the flag then goes
    // back, so the next refusals come from being offline.
    input.shiftUserOk = false;
    QCOMPARE(input.enter(QStringLiteral("**100")).message, QStringLiteral("不是當班用戶不可進行收銀功能"));
    input.shiftUserOk = true;
    ftj() = 1;
    m_bill.memberCard = QStringLiteral("V001");
    // Top-up, redemption and a new member are all refused offline, each before its dialog or line
    // comes about.
    QCOMPARE(input.enter(QStringLiteral("**100")).message, QStringLiteral("您沒有權限使用該功能或是離線狀態也不可使用!"));
    QCOMPARE(input.enter(QStringLiteral("--")).message, QStringLiteral("離線狀態不可使用【積分換購】功能"));
    QCOMPARE(input.enter(QStringLiteral("*+")).message, QStringLiteral("您沒有權限使用該功能或是離線狀態也不可使用!"));
    ftj() = 0;

    // "*+": a cancelled editor leaves the input line empty.
    input.newMember = [] { return QString(); };
    QCOMPARE(input.enter(QStringLiteral("*+")).nextInput, QString());
    // The text returned by the editor becomes the next input. "*V777" is itself the member
    // command, so entering it attaches the new member.
    input.newMember = [] { return QStringLiteral("*V777"); };
    QCOMPARE(input.enter(QStringLiteral("*+")).nextInput, QStringLiteral("*V777"));

    // Redemption: one "Z" line, replaced by a second choice; options that give points or add a
    // charge are refused.
    RedemptionOption option{D("-100"), D("-10")};
    bool mayChoose = false;
    input.chooseRedemption = [&](const Decimal &, bool, bool right, const QString &, const QString &) {
        // Records the flag handed to the dialog, which must be true for a user with all rights.
        mayChoose = right;
        return std::optional<RedemptionOption>(option);
    };
    m_bill.appendGoods(goods("A", "100"));
    QVERIFY(input.enter(QStringLiteral("--")).changed);
    QVERIFY(mayChoose);
    // The second choice replaces the first instead of adding to it: the line ends at -25.00, not
    // at -35.00.
    option = {D("-200"), D("-25")};
    input.enter(QStringLiteral("--"));
    int zLines = 0;
    for (const BillLine &l : m_bill.lines)
        zLines += l.wlId == kRedemptionGoods;
    QCOMPARE(zLines, 1);
    QCOMPARE(money(m_bill.lines.at(m_bill.indexOf(kRedemptionGoods)).smoney), QStringLiteral("-25.00"));
    QCOMPARE(money(m_bill.redemptionPoints), QStringLiteral("-200.00"));
    // Zero points with an amount off is invalid, and so is spending points for a positive amount.
    for (const RedemptionOption bad : {RedemptionOption{D("0"), D("-5")}, RedemptionOption{D("-10"), D("5")}}) {
        option = bad;
        QVERIFY(input.enter(QStringLiteral("--")).message.contains(QStringLiteral("兌換選項無效")));
    }
    // A refused option leaves the earlier redemption on the bill.
    QCOMPARE(money(m_bill.redemptionAmount), QStringLiteral("-25.00"));
}

void TestTillInput::memberAndSalesperson()
{
    QString e;
    // All three telephone numbers begin with 0912, but V003 has T 1 and counts as disabled, so the
    // search must offer two. In D1101 T 1 likewise rules out Y2.
    QVERIFY(m_global->store().runAtomic(
        QStringLiteral("DELETE FROM D702; DELETE FROM D1101;"
                       "INSERT INTO D702 (VIPID, VIPNAME, VIPTEL, VIPGRARD, VIPZK, VIPF, VIPM, T) VALUES "
                       "('V001', '王小明', '0912345678', '1', 0.9, 500, 30, 0),"
                       "('V002', '陳大文', '0912000111', '0', 0.95, 10, 0, 0),"
                       "('V003', '停用', '0912', '0', 0.5, 0, 0, 1);"
                       "INSERT INTO D1101 (YW_ID, YW_NAME, T) VALUES ('Y1', '甲', 0), ('Y2', '乙', 1);"),
        &e));
    ftj() = 1;   // the member search runs on the local copy
    TTillInput input(m_bill, m_session, *m_global);
    // Two members match "0912": the pick list; cancelling abandons the key.
    int offered = 0;
    // The callback returns the index of the chosen row, or -1 for a cancelled list.
    input.pickMember = [&](const Dataset &rows) { offered = rows.rowCount(); return -1; };
    QCOMPARE(input.enter(QStringLiteral("*0912")).message, QString());
    QCOMPARE(offered, 2);
    QVERIFY(!m_bill.hasMember());
    input.pickMember = [&](const Dataset &) { return 0; };
    input.enter(QStringLiteral("*0912"));
    QCOMPARE(m_bill.memberCard, QStringLiteral("V001"));
    // The stored grade '1' arrives on the bill as "2".
    QCOMPARE(m_bill.memberGrade, QStringLiteral("2"));
    QCOMPARE(money(m_bill.memberDiscount), QStringLiteral("0.90"));
    QCOMPARE(input.enter(QStringLiteral("*NOBODY")).message, QStringLiteral("該會員卡號無效"));
    // A wildcard typed in the search is a character, not a pattern.
    QCOMPARE(input.enter(QStringLiteral("*%")).message, QStringLiteral("該會員卡號無效"));
    // Member first: no change once goods are on the bill, also not clearing.
    m_bill.appendGoods(goods("A", "100"));
    // The attached member already counts for goods added later: 100 x 0.9.
    QCOMPARE(money(m_bill.lines.at(0).sj), QStringLiteral("90.00"));
    QVERIFY(input.enter(QStringLiteral("*")).message.startsWith(QStringLiteral("如存在銷售商品項")));
    // Without the member-first rule a lone "*" clears the member, and the line goes back to its
    // full price at once.
    m_session.memberFirst = false;
    input.enter(QStringLiteral("*"));
    QVERIFY(!m_bill.hasMember());
    QCOMPARE(money(m_bill.lines.at(0).sj), QStringLiteral("100.00"));

    const InputResult bad = input.enter(QStringLiteral("/Y2"));
    QCOMPARE(bad.message, QStringLiteral("該營業員號無效"));
    QCOMPARE(int(bad.where), int(InputResult::Dialog));
    input.enter(QStringLiteral("/Y1"));
    QCOMPARE(m_bill.salesperson, QStringLiteral("Y1"));
    // A lone "/" clears the salesperson, as "*" does for the member; "//" writes the text after it
    // as the note of the line.
    input.enter(QStringLiteral("/"));
    QCOMPARE(m_bill.salesperson, QString());
    input.enter(QStringLiteral("//送禮用"));
    QCOMPARE(m_bill.lines.at(0).note, QStringLiteral("送禮用"));
}

void TestTillInput::handWorkedBill()
{
    // Two shirts at 199 and trousers at 299, the shirts discounted to 85 %, a member at 95 %,
    // a redemption of 20, amounts to 2 decimals, nearest:
    //   shirts: 199 x 0.85 x 0.95 = 160.6925 -> 160.69 each, 2 x 160.69 = 321.38
    //   trousers: 299 x 0.95 = 284.05
    //   redemption -20; total 321.38 + 284.05 - 20 = 585.43; quantity 3;
    //   discount: tag 697 - 585.43 + (-20) = 91.57.
    QVERIFY(m_global->store().runAtomic(
        QStringLiteral("DELETE FROM D702; INSERT INTO D702 (VIPID, VIPNAME, VIPZK, VIPF, T) VALUES "
                       "('V009', '李四', 0.95, 800, 0);"),
        nullptr));
    // The member is looked up in the local store and comes before the goods, as the member-first
    // rule demands. Redemption is refused offline, so ftj() goes back to 0 before "--".
    ftj() = 1;
    TTillInput input(m_bill, m_session, *m_global);
    input.enter(QStringLiteral("*V009"));
    m_bill.appendGoods(goods("A100", "199"));
    // Both commands work on the line just added, so they have to be entered before the trousers
    // become the current line.
    input.enter(QStringLiteral("+2"));
    input.enter(QStringLiteral(".85"));
    m_bill.appendGoods(goods("B200", "299"));
    ftj() = 0;
    input.chooseRedemption = [](const Decimal &, bool, bool, const QString &, const QString &) {
        return std::optional<RedemptionOption>(RedemptionOption{D("-200"), D("-20")});
    };
    input.enter(QStringLiteral("--"));
    // The price is rounded before it is multiplied. Rounding at the end would give 2 x 160.6925 =
    // 321.385 and so 321.39.
    QCOMPARE(money(m_bill.lines.at(0).smoney), QStringLiteral("321.38"));
    QCOMPARE(money(m_bill.lines.at(1).smoney), QStringLiteral("284.05"));
    const BillTotals t = m_bill.totals();
    QCOMPARE(money(t.total), QStringLiteral("585.43"));
    // 2 + 1 pieces; the redemption line adds nothing to the quantity.
    QCOMPARE(t.quantity, 3);
    QCOMPARE(money(t.discount), QStringLiteral("91.57"));
    QCOMPARE(m_bill.totalDisplayText(), QStringLiteral("585.43"));
}

void TestTillInput::onlineLookup()
{
    TTillInput input(m_bill, m_session, *m_global);
    Dataset rows;
    // Exact barcode.
    QVERIFY(input.lookupGoods(QStringLiteral("A100B2"), rows));
    // A100B2 has M_INDEX 1, so its size and its stock come from the second column of their tables:
    // K1 holds 3, while K0 with 5 belongs to A100B1.
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, QStringLiteral("WL_GG")).toString(), QStringLiteral("M"));
    QCOMPARE(rows.value(0, QStringLiteral("ABASE")).toLongLong(), 3);
    QCOMPARE(rows.value(0, QStringLiteral("DW_NAME")).toString(), QStringLiteral("黑"));
    // The style exactly, then a size of a search.
    QVERIFY(input.lookupGoods(QStringLiteral("A100."), rows));
    QCOMPARE(rows.rowCount(), 2);
    // The part after the point is the size. "A10" is not a whole style number, so the part before
    // it also works as a search.
    QVERIFY(input.lookupGoods(QStringLiteral("A10.M"), rows));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, QStringLiteral("TM")).toString(), QStringLiteral("A100B2"));
    // Contains: name or pinyin; the pick list gets the rows.
    QVERIFY(input.lookupGoods(QStringLiteral("YP"), rows));
    QCOMPARE(rows.rowCount(), 4);   // A100 x2, B200, E100
    // No stock row here, or not a valid style: nothing.
    int picked = 0;
    // Returns index 1, the second row, so that the last check can tell the chosen barcode from the
    // first one.
    input.pickGoods = [&](const Dataset &r) { picked = r.rowCount(); return 1; };
    QCOMPARE(input.enter(QStringLiteral("C300B1")).message, QStringLiteral("未檢索到相關的商品信息!"));
    QCOMPARE(input.enter(QStringLiteral("D400B1")).message, QStringLiteral("未檢索到相關的商品信息!"));
    // "%" is a character: "樣品%裙" only, not every name.
    QVERIFY(input.lookupGoods(QStringLiteral("品%"), rows));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, QStringLiteral("WL_ID")).toString(), QStringLiteral("E100"));
    // A quote finds nothing but still counts as an answered query: had it broken the statement,
    // the failure would have taken the till offline, which the check after it rules out.
    QVERIFY(input.lookupGoods(QStringLiteral("A1'00"), rows));
    QCOMPARE(rows.rowCount(), 0);
    QVERIFY(!TFrm_Sys_Global::isOffline());
    // Scanned: the special price of warehouse 02 applies to A100.
    QVERIFY(input.enter(QStringLiteral("A100.")).changed);
    QCOMPARE(picked, 2);
    QCOMPARE(m_bill.lines.last().tm, QStringLiteral("A100B2"));
    // There is no member on the bill, so DJ 150 applies and not DJ_VIP 120. The note comes from
    // the promotion.
    QCOMPARE(money(m_bill.lines.last().smoney), QStringLiteral("150.00"));
    QCOMPARE(m_bill.lines.last().note, QStringLiteral("【特價】"));
}

void TestTillInput::offlineLookup()
{
    // The local store gets its own goods in place of whatever it held, so the counts below depend
    // on the 40 rows made here.
    QString sql = QStringLiteral("DELETE FROM D1800; DELETE FROM D1809; DELETE FROM D1801; DELETE FROM D1802;"
                                 "DELETE FROM VD1005; DELETE FROM D1006;"
                                 "INSERT INTO VD1005 (COL_ID, COL_NAME, S) VALUES ('01', '黑', 'B');"
                                 "INSERT INTO D1006 (M_ID, M_NAME, M0) VALUES ('01', '均碼', 'F');");
    for (int i = 0; i < 40; ++i) {
        // Pads to three digits: K000 to K039, with the barcode K000T and so on.
        const QString k = QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0'));
        // The counter goes into both the name and the stock, so K000 has stock 0 and must still be
        // found: a stock row is needed, not a positive quantity. K000 alone carries a promotion,
        // the special price 80; the others have NULL in its columns.
        sql += QStringLiteral("INSERT INTO D1800 (K_ID, WL_NAME, M_ID, PYM, PFJ, I, G, TJ, FA) VALUES "
                              "('%1', '樣品%2', '01', 'YP', 100, %3, %4, 80, %5);"
                              "INSERT INTO D1801 VALUES ('%1C', '%1', '01');"
                              "INSERT INTO D1809 VALUES ('%1C', '%1', 0, '%1T');"
                              "INSERT INTO D1802 (WL_ID, K0) VALUES ('%1C', %2);")
                   .arg(k)
                   .arg(i)
                   .arg(i == 0 ? QStringLiteral("1") : QStringLiteral("NULL"))
                   .arg(i == 0 ? -2 : 0)
                   .arg(i == 0 ? QStringLiteral("'【特價】'") : QStringLiteral("NULL"));
    }
    QString e;
    QVERIFY2(m_global->store().runAtomic(sql, &e), qPrintable(e));
    ftj() = 1;
    TTillInput input(m_bill, m_session, *m_global);
    Dataset rows;
    QVERIFY(input.lookupGoods(QStringLiteral("K001T"), rows));
    QCOMPARE(rows.rowCount(), 1);
    QVERIFY(input.lookupGoods(QStringLiteral("樣品"), rows));
    // All 40 names match; the local search stops at 30 rows.
    QCOMPARE(rows.rowCount(), 30);
    QVERIFY(input.lookupGoods(QStringLiteral("K%"), rows));
    // The percent sign is taken literally offline too, otherwise all the K numbers would match.
    QCOMPARE(rows.rowCount(), 0);
    input.enter(QStringLiteral("K000"));
    QCOMPARE(money(m_bill.lines.last().smoney), QStringLiteral("80.00"));
    // A row with NULL promotion columns has to become a plain line at its tag price with G 0, not
    // a promotion at price 0.
    input.enter(QStringLiteral("K005"));
    QCOMPARE(money(m_bill.lines.last().smoney), QStringLiteral("100.00"));
    QCOMPARE(m_bill.lines.last().g, 0);

    // The online query fails on a dead channel: offline, and the local queries answer at once.
    ftj() = 0;
    // A client for a port on which no server is expected. It is held in a variable of its own
    // until the working channel is back, since the channel is built on the object and not on the
    // pointer.
    auto down = std::make_shared<TcpCommandClient>(QStringLiteral("127.0.0.1"), 1);
    setDataChannel(std::make_shared<TcpChannel>(*down));
    // One call covers both steps: the online query fails, the till goes offline and the local
    // store delivers the row, so the cashier's entry is not lost.
    QVERIFY(input.lookupGoods(QStringLiteral("K002T"), rows));
    QVERIFY(TFrm_Sys_Global::isOffline());
    QCOMPARE(rows.rowCount(), 1);
    // The later tests need the server again. A new channel has no log-in, so that is repeated;
    // ftj() goes back to 0 in init().
    setDataChannel(std::make_shared<InProcessChannel>(*m_server));
    Dataset row;
    QVERIFY(ThrGetLogin(row, QStringLiteral("01"), GetMD5(QStringLiteral("pw01")), QStringLiteral("CL"),
                        QStringLiteral("K101")));
}

void TestTillInput::lookupCopyFollowsItsTables_data()
{
    // Each change to one of the six tables, then the barcode read offline (on offlineLookup's
    // store): found or not, and the column the change reaches.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::newRow("price") << "UPDATE D1800 SET PFJ=120 WHERE K_ID='K010'" << "K010T" << true << "SJ" << "120";
    QTest::newRow("stock") << "UPDATE D1802 SET K0=7 WHERE WL_ID='K012C'" << "K012T" << true << "ABASE" << "7";
    // Without a stock row the goods drop out of the copy, just as C300 is not found online.
    QTest::newRow("no stock row") << "DELETE FROM D1802 WHERE WL_ID='K011C'" << "K011T" << false << "" << "";
    // One D1006 row serves all the goods, so a single change has to reach every copied row that
    // uses this size.
    QTest::newRow("size label") << "UPDATE D1006 SET M0='XL' WHERE M_ID='01'" << "K013T" << true << "WL_GG" << "XL";
    QTest::newRow("colour name") << "UPDATE VD1005 SET COL_NAME='墨黑' WHERE COL_ID='01'" << "K013T" << true
                                 << "DW_NAME" << "墨黑";
    QTest::newRow("recoloured") << "INSERT INTO VD1005 (COL_ID, COL_NAME) VALUES ('02', '白');"
                                   "UPDATE D1801 SET COL_ID='02' WHERE WL_ID='K016C'"
                                << "K016T" << true << "DW_NAME" << "白";
    // Changes stay in the store from row to row. The next row changes nothing and checks that the
    // old barcode of the same goods is gone.
    QTest::newRow("new barcode") << "UPDATE D1809 SET TM='K014N' WHERE WL_ID='K014C'" << "K014N" << true << "WL_ID"
                                 << "K014";
    QTest::newRow("old barcode") << "" << "K014T" << false << "" << "";
    QTest::newRow("style gone") << "DELETE FROM D1800 WHERE K_ID='K015'" << "K015T" << false << "" << "";
    // The goods row comes last, so the first three inserts find nothing to join with; the copy
    // must still gain its row when D1800 follows. The next row takes the same barcode away again.
    QTest::newRow("barcode first") << "INSERT INTO D1809 VALUES ('K900C', 'K900', 0, 'K900T');"
                                      "INSERT INTO D1802 (WL_ID, K0) VALUES ('K900C', 3);"
                                      "INSERT INTO D1801 VALUES ('K900C', 'K900', '01');"
                                      "INSERT INTO D1800 (K_ID, WL_NAME, M_ID, PFJ) VALUES ('K900', '新款', '01', 90)"
                                   << "K900T" << true << "SJ" << "90";
    QTest::newRow("barcode gone") << "DELETE FROM D1809 WHERE TM='K900T'" << "K900T" << false << "" << "";
}

void TestTillInput::lookupCopyFollowsItsTables()
{
    QFETCH(QString, change);
    QFETCH(QString, barcode);
    QFETCH(bool, found);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QString e;
    // An empty change reads the store as the rows before have left it.
    if (!change.isEmpty())
        QVERIFY2(m_global->store().runAtomic(change, &e), qPrintable(e));
    ftj() = 1;
    TTillInput input(m_bill, m_session, *m_global);
    Dataset rows;
    QVERIFY(input.lookupGoods(barcode, rows));
    QCOMPARE(rows.rowCount(), found ? 1 : 0);
    if (found) {
        const QVariant v = rows.value(0, column);
        // A number may come back as a double; QString::number prints it without trailing zeros, as
        // the table writes it.
        QCOMPARE(v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString(), value);
    }
    // The copy equals the join it stands for, row for row.
    ResultSet diff;
    // EXCEPT works in one direction, so it is run both ways: the first half counts outdated rows
    // in the copy, the second half rows the copy lacks. The sum is 0 only when both hold the same
    // set of rows.
    QVERIFY(m_global->store().run(QStringLiteral("SELECT (SELECT count(*) FROM (SELECT * FROM GOODS_LOOKUP EXCEPT "
                                                 "SELECT * FROM V_GOODS_LOOKUP)) + (SELECT count(*) FROM "
                                                 "(SELECT * FROM V_GOODS_LOOKUP EXCEPT SELECT * FROM GOODS_LOOKUP))"),
                                  &diff, &e));
    QCOMPARE(diff.rows.at(0).at(0).toInt(), 0);
}

void TestTillInput::promotionView()
{
    Dataset v;
    // Sorted by warehouse and goods, so A100 is row 0 and B200 row 1 below.
    QVERIFY(opensql(v, QStringLiteral("719"), QStringLiteral("SELECT * FROM VD704 ORDER BY CK_ID, K_ID")));
    // Active today: row 1 (today..today) for A100 and row 3 (yesterday..today) for B200 in 02;
    // row 2 is inactive, row 0 of warehouse 01 starts tomorrow.
    QCOMPARE(v.rowCount(), 2);
    QCOMPARE(v.value(0, QStringLiteral("K_ID")).toString(), QStringLiteral("A100"));
    // The view turns the stored promotion into the values the bill prices by: a special price gets
    // G -2, a threshold promotion a positive group and one of the three flags.
    QCOMPARE(v.value(0, QStringLiteral("G")).toInt(), -2);
    QCOMPARE(Decimal::fromVariant(v.value(0, QStringLiteral("TJ"))).toString(2), QStringLiteral("150.00"));
    QCOMPARE(Decimal::fromVariant(v.value(0, QStringLiteral("DJ_VIP"))).toString(2), QStringLiteral("120.00"));
    // The stored FA of this promotion is empty, so the view supplies the text; the one for B200
    // keeps its own.
    QCOMPARE(v.value(0, QStringLiteral("FA")).toString(), QStringLiteral("【特價】"));
    QCOMPARE(v.value(0, QStringLiteral("FLAG1")).toInt() + v.value(0, QStringLiteral("FLAG2")).toInt(), 0);
    QCOMPARE(v.value(1, QStringLiteral("K_ID")).toString(), QStringLiteral("B200"));
    QCOMPARE(v.value(1, QStringLiteral("G")).toInt(), 1);
    QCOMPARE(v.value(1, QStringLiteral("FLAG2")).toInt(), 1);
    QCOMPARE(v.value(1, QStringLiteral("FLAG1")).toInt() + v.value(1, QStringLiteral("FLAG3")).toInt(), 0);
    QCOMPARE(v.value(1, QStringLiteral("FA")).toString(), QStringLiteral("滿500打9折"));
    QCOMPARE(Decimal::fromVariant(v.value(1, QStringLiteral("TJ"))).toString(2), QStringLiteral("0.00"));
    // The special price with a member and without one.
    GoodsRow a;
    Dataset rows;
    TTillInput input(m_bill, m_session, *m_global);
    QVERIFY(input.lookupGoods(QStringLiteral("A100B1"), rows));
    a = GoodsRow::fromDataset(rows, 0);
    // The same goods row is added twice. Without a member the price is 150; once a card is on the
    // bill the new line takes 120, even though no member discount has been set.
    QCOMPARE(money(m_bill.appendGoods(a).smoney), QStringLiteral("150.00"));
    m_bill.memberCard = QStringLiteral("V1");
    QCOMPARE(money(m_bill.appendGoods(a).smoney), QStringLiteral("120.00"));
    QVERIFY(opensql(v, QStringLiteral("719"), QStringLiteral("SELECT COL_ID, COL_NAME, S FROM VD1005 ORDER BY COL_ID")));
    QCOMPARE(v.rowCount(), 2);
}

QTEST_MAIN(TestTillInput)
#include "tst_tillinput.moc"
