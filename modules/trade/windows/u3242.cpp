/*
 * Moves the open stock month on or back, compares book stock with recomputed stock and starts the
 * cost recomputation. TF3242 is the entry window: its buttons send SQL and, when V_CHECKKC or
 * SYS_CBKS returns rows, hand them to TF3242_1 or TF3242_2, modal windows that work on their own
 * copy. The month itself lives in the database; after a successful move, or a recomputation that
 * returns no rows, RefreshMonths reads it back into the labels and the global G_JTdate. The repair
 * in TF3242_1 writes from the view, not from what its grid shows.
 */
#include "u3242.h"

#include "stockdocui.h"
#include "stockmovereports.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using zarvo::ui::TDBGridEh;
using zarvo::ui::abortAction;
using zarvo::ui::guarded;

namespace {

// The module key for the queries and the month move; the stock repair in TF3242_1 runs under "342"
// instead.
const QString kKey = QStringLiteral("242");

// Builds the name of a numbered column, so slot("C", 3) gives "C3". The result serves both as SQL
// text and as a dataset field name, with i from 0 to 9.
QString slot(const char *group, int i) { return QLatin1String(group) + QString::number(i); }

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString periodMoveSql(bool close)
{
    // 'start of month' comes before the month step, so the day cannot spill over: 2024-01-31
    // becomes 2024-01-01 and then 2024-02-01, while adding a month to the 31st first would land in
    // March. There is no WHERE, so every row of SYS_CO moves.
    return QStringLiteral("UPDATE SYS_CO SET CK_END_DATE = date(CK_END_DATE, 'start of month', '")
           + (close ? QStringLiteral("+1") : QStringLiteral("-1")) + QStringLiteral(" month')");
}

QString stockRepairBatch()
{
    // Two statements whose order matters: the first copies V.C0 to V.C9 into K0 to K9 of D1802,
    // the second adds up those corrected K columns per K_ID for D1800. Swapped, D1800 would get
    // totals of the old stock.
    QString set;
    QString total;
    for (int i = 0; i < 10; ++i) {
        // The comma goes before every item but the first: "K0 = V.C0, K1 = V.C1" and so on.
        set += (i ? QStringLiteral(", ") : QString()) + slot("K", i) + QStringLiteral(" = V.")
               + slot("C", i);
        total += (i ? QStringLiteral(" + ") : QString()) + QStringLiteral("K.") + slot("K", i);
    }
    // MONEY is worked out from X.KC because the right side of a SET still sees the old D1800.KC.
    // With a new KC of 12 and a DJ of 3.5 it becomes 42. Rows whose KC already matches are left
    // alone, MONEY included.
    return QStringLiteral("UPDATE D1802 SET ") + set
           + QStringLiteral(" FROM V_CHECKKC V WHERE V.WL_ID = D1802.WL_ID AND V.CK_ID = D1802.CK_ID;\n"
                            "UPDATE D1800 SET KC = X.KC, MONEY = round(X.KC * D1800.DJ, 4) FROM "
                            "(SELECT W.K_ID, sum(")
           + total
           + QStringLiteral(") AS KC FROM D1802 K INNER JOIN D1801 W ON W.WL_ID = K.WL_ID "
                            "GROUP BY W.K_ID) X WHERE X.K_ID = D1800.K_ID AND X.KC <> D1800.KC");
}

QString monthLabel(const QDate &date)
{
    // Carries no year, so a close in December reads "12月份" followed by "1月份".
    return QString::number(date.month()) + QStringLiteral("月份");
}

// ---- TF3242 -----------------------------------------------------------------------------------

TF3242::TF3242(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("F3242"));
    setWindowTitle(QStringLiteral("庫存期間月結"));
    auto *layout = new QVBoxLayout(Panel());
    auto *months = new QHBoxLayout;
    months->addWidget(new QLabel(QStringLiteral("當前進銷存月份為:"), Panel()));
    BDATE = new QLabel(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    months->addWidget(BDATE);
    months->addWidget(new QLabel(QStringLiteral("-->>月結後將轉入："), Panel()));
    EDATE = new QLabel(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    months->addWidget(EDATE);
    months->addStretch(1);
    layout->addLayout(months);
    for (const char *text : {"注意事項：", "1、月結後期間的單據將不可以進行任何（新增，修改，刪除）操作",
                             "2、如發現上期的單據有錯誤，需要更改，請進行反結後再操作"})
        layout->addWidget(note(QString::fromUtf8(text), Panel()));
    auto *checks = new QHBoxLayout;
    bth_kcchk = new QPushButton(QStringLiteral("帳目平衡檢查"), Panel());
    bth_kcchk->setObjectName(QStringLiteral("bth_kcchk"));
    bsSkinButton1 = new QPushButton(QStringLiteral("開始進行成本重算"), Panel());
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    checks->addWidget(bth_kcchk);
    checks->addWidget(bsSkinButton1);
    checks->addStretch(1);
    layout->addLayout(checks);
    for (const char *text : {"成本重算：", "1、如關心成本及利潤的處理，可進行成本重算，否則請直接跳過",
                             "2、單據經常改動，有先填寫出庫的單據，然後再填寫入庫的單據",
                             "3、如產生負庫存，請按繫統提示修改單據日期後再重新重算",
                             "4、成本重算是按款號(不分色碼)，移動加權法計算",
                             "5、重算需要進行大量的運算，如界面暫時無響應請等待。"})
        layout->addWidget(note(QString::fromUtf8(text), Panel()));
    btn_ok->setText(QStringLiteral("月結(F2)"));
    btn_c = new QPushButton(QStringLiteral("反結"), this);
    btn_c->setObjectName(QStringLiteral("btn_c"));
    // Placed by the position of btn_Cancel, so it stays directly in front of it whatever else the
    // row holds.
    ButtonRow()->insertWidget(ButtonRow()->indexOf(btn_Cancel), btn_c);
    // Reopening is wired straight to MovePeriod(false) and does not pass through btn_okClick.
    connect(btn_c, &QPushButton::clicked, this, [this] { guarded([this] { MovePeriod(false); }); });
    connect(bth_kcchk, &QPushButton::clicked, this, [this] { guarded([this] { bth_kcchkClick(); }); });
    connect(bsSkinButton1, &QPushButton::clicked, this,
            [this] { guarded([this] { bsSkinButton1Click(); }); });
}

void TF3242::InitForm(const Trecord &record)
{
    TFrm_Base_Dialog::InitForm(record);
    RefreshMonths();
    // Closing, reopening and recomputing change data: all three need the modify right.
    const bool modify = record.rights.modify;
    // The balance check button is left out because it only reads; the repair behind it gets its
    // own check through SetRepairAllowed.
    btn_ok->setEnabled(modify);
    btn_c->setEnabled(modify);
    bsSkinButton1->setEnabled(modify);
}

void TF3242::RefreshMonths()
{
    // A failed query, an empty table or an unreadable date leaves the labels and G_JTdate as they
    // were.
    zarvo::Dataset co;
    if (!opensql(co, kKey, QStringLiteral("select CK_END_DATE from sys_co")) || co.isEmpty())
        return;
    // Only the first ten characters are parsed, so "2024-03-01 00:00:00" is read as 2024-03-01.
    const QDate open = QDate::fromString(co.value(0, 0).toString().left(10), Qt::ISODate);
    if (!open.isValid())
        return;
    BDATE->setText(monthLabel(open));
    EDATE->setText(monthLabel(open.addMonths(1)));
    // Keeps the global period date in step with the database, which matters after a close or
    // reopen as well as on opening the window.
    G_JTdate() = open;
}

void TF3242::MovePeriod(bool close)
{
    // The Chinese action name goes into the ExecSql call and into both result messages.
    const QString action = close ? QStringLiteral("月結") : QStringLiteral("反月結");
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, kKey, action,
                                   QStringLiteral("Edit"), periodMoveSql(close), 0, false, true,
                                   false, true);
    // "Y" is the success answer. The new month is read back rather than computed here, because the
    // statement works on the stored date, which may differ from the one on display.
    if (answer == QLatin1String("Y")) {
        RefreshMonths();
        DISPINFO(action + QStringLiteral("->>操作完成!"), 5);
    } else {
        DISPINFO(action + QStringLiteral("->>操作失敗!"), 5);
    }
}

void TF3242::btn_okClick()
{
    // Closes the month unless btn_c is the sender; the OK button therefore always means a close.
    MovePeriod(sender() != btn_c);
    abortAction();   // the window stays open after each action
}

void TF3242::bth_kcchkClick()
{
    // No rows in V_CHECKKC means the books balance, and no window opens. A failed query returns
    // without the balance message, so the two cases are not confused.
    zarvo::Dataset rows;
    if (!opensql(rows, kKey, QStringLiteral("select *  from V_CHECKKC")))
        return;
    if (rows.isEmpty()) {
        DISPINFO(QStringLiteral("帳目平衡!"), 5);
        return;
    }
    auto *window = new TF3242_1(this);
    window->SetUserParam(ModuleKey());
    // The rights are handed on because TF3242_1 passes them to the movement window; the repair
    // button is set separately from the modify right.
    window->SetRights(Rights());
    window->InitForm(rows);
    window->SetRepairAllowed(Rights().modify);
    zarvo::ui::RunModal(window);
    // The window has this dialog as parent, so without the delete each check would leave another
    // one alive until the dialog itself goes.
    delete window;
}

void TF3242::bsSkinButton1Click()
{
    const QString action = QStringLiteral("全部成本重算");
    zarvo::Dataset rows;
    // The procedure reports through its result set: no rows means the recomputation went through,
    // rows are the goods whose stock went negative. In that second case neither the completion
    // message nor RefreshMonths follows.
    if (!opensql(rows, kKey, QStringLiteral("EXEC SYS_CBKS"))) {
        DISPINFO(action + QStringLiteral("->>操作失敗!"), 5);
        return;
    }
    if (rows.isEmpty()) {
        RefreshMonths();
        DISPINFO(action + QStringLiteral("->>操作完成!"), 5);
        return;
    }
    auto *window = new TF3242_2(this);
    window->SetUserParam(ModuleKey());
    window->INIT(rows);
    zarvo::ui::RunModal(window);
    delete window;
}

// ---- TF3242_1 ---------------------------------------------------------------------------------

TF3242_1::TF3242_1(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("F3242_1"));
    setWindowTitle(QStringLiteral("庫存數量帳目平衡檢查"));
    auto *layout = new QVBoxLayout(Panel());
    layout->addWidget(note(QStringLiteral("繫統提示：繫統列出帳目不平衡商品的（庫存數量）信息，雙擊表格列出該款商品最近【進銷存明細】"), Panel()));
    layout->addWidget(note(QStringLiteral("【重算後的庫存】 如有負數的庫存，且該商品不允許為負庫存，進行【修正】時，將產生【庫存不足支持本次出庫業務】"), Panel()));
    AdoQry_Main = new zarvo::Dataset(this);
    DBGridEh = new TDBGridEh(Panel());
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->SetDataset(AdoQry_Main);
    layout->addWidget(DBGridEh, 1);
    btn_ok->setText(QStringLiteral("修正(F2)"));
    // The size titles belong to the current row, so they have to follow it.
    connect(AdoQry_Main, &zarvo::Dataset::currentRowChanged, this, [this] { RetitleSizes(); });
    connect(DBGridEh, &TDBGridEh::RowDoubleClicked, this, [this] { guarded([this] { OpenMovements(); }); });
}

void TF3242_1::OpenMovements()
{
    // Without a current row there is no goods colour to look up. Otherwise TF3255_1 receives the
    // whole dataset, opened read-only, and not just a key.
    if (AdoQry_Main->currentRow() < 0)
        return;
    auto *window = new TF3255_1(this);
    window->SetUserParam(ModuleKey());
    window->SetRights(Rights());
    window->InitForm(zarvo::ui::ModeReadOnly, *AdoQry_Main);
    zarvo::ui::RunModal(window);
    delete window;
}

void TF3242_1::InitForm(const zarvo::Dataset &rows)
{
    EnsureFormCreated();
    AdoQry_Main->copyFrom(rows);
    // Field positions are looked up once, before the row loop; a slot missing from the result
    // gives a negative index and is skipped below.
    QVector<int> c(10), k(10);
    for (int i = 0; i < 10; ++i) {
        c[i] = AdoQry_Main->fieldIndex(slot("C", i));
        k[i] = AdoQry_Main->fieldIndex(slot("K", i));
    }
    for (int r = 0; r < AdoQry_Main->rowCount(); ++r) {
        for (int i = 0; i < 10; ++i) {
            if (c[i] < 0 || k[i] < 0)
                continue;
            // Only slots that differ should stand out. With C2 = 5 and K2 = 5 both become 0, while
            // C3 = 7 and K3 = 4 stay. The zeros are left to drawZerosEmpty, and the footer sums
            // therefore cover the differing slots alone.
            if (AdoQry_Main->value(r, c[i]).toLongLong() == AdoQry_Main->value(r, k[i]).toLongLong()) {
                AdoQry_Main->setValue(r, c[i], 0);
                AdoQry_Main->setValue(r, k[i], 0);
            }
        }
    }
    QStringList cols{QStringLiteral("ck_name"), QStringLiteral("k_id"), QStringLiteral("wl_name"),
                     QStringLiteral("COL_NAME")};
    QStringList sizes;
    for (const char *g : {"C", "K"})
        for (int i = 0; i < 10; ++i)
            sizes << slot(g, i);
    DBGridEh->SetColumns(cols + sizes);
    DBGridEh->SetColumnTitle(QStringLiteral("ck_name"), QStringLiteral("倉庫"));
    DBGridEh->SetColumnTitle(QStringLiteral("k_id"), QStringLiteral("款號"));
    DBGridEh->SetColumnTitle(QStringLiteral("wl_name"), QStringLiteral("品名"));
    DBGridEh->SetColumnTitle(QStringLiteral("COL_NAME"), QStringLiteral("顏色"));
    for (int i = 0; i < 10; ++i) {
        for (const char *g : {"C", "K"}) {
            DBGridEh->SetColumnWidth(slot(g, i), 40);
            // G_CM is the last slot shown, not a count: a value of 5 leaves slots 0 to 5 visible,
            // six in each group.
            DBGridEh->SetColumnVisible(slot(g, i), i <= G_CM());
        }
    }
    DBGridEh->SetFooterSums(sizes);
    // Recomputed stock in blue, book stock in red.
    DBGridEh->GetCellFont = [](int, const QString &field, QFont &, QColor &foreground) {
        // Matches a letter followed by one digit, so "C3" is coloured while "ck_name" keeps the
        // default.
        if (field.size() == 2 && field.at(1).isDigit()) {
            if (field.at(0) == QLatin1Char('C'))
                foreground = Qt::blue;
            else if (field.at(0) == QLatin1Char('K'))
                foreground = Qt::red;
        }
    };
    DBGridEh->SetMultiSelect(true);
    drawZerosEmpty(DBGridEh, sizes);
    if (!AdoQry_Main->isEmpty())
        AdoQry_Main->first();
    RetitleSizes();
}

void TF3242_1::SetRepairAllowed(bool allowed)
{
    btn_ok->setEnabled(allowed);
}

void TF3242_1::RetitleSizes()
{
    // M0 to M9 of the current row hold the size labels. An M3 of " XL " titles C3 "重算后庫存|XL" and
    // K3 "帳面庫存|XL"; a blank label, a missing field or no current row gives "-".
    const bool hasRow = AdoQry_Main->currentRow() >= 0;
    for (int i = 0; i < 10; ++i) {
        const QString m = slot("M", i);
        QString label = hasRow && AdoQry_Main->hasField(m) ? AdoQry_Main->text(m).trimmed() : QString();
        if (label.isEmpty())
            label = QStringLiteral("-");
        DBGridEh->SetColumnTitle(slot("C", i), QStringLiteral("重算后庫存|") + label);
        DBGridEh->SetColumnTitle(slot("K", i), QStringLiteral("帳面庫存|") + label);
    }
}

void TF3242_1::btn_okClick()
{
    // The batch covers all of V_CHECKKC. Neither the rows selected in the grid nor the slots
    // zeroed in InitForm limit or change what is written.
    const QString answer = ExecSql(zarvo::ErrorDisplay::ByCaller, QStringLiteral("342"),
                                   QStringLiteral("342"), QStringLiteral("E"), stockRepairBatch(),
                                   0xFFFF, false, true, false, true);
    if (answer != QLatin1String("Y")) {
        DISPINFO(QStringLiteral("執行修復錯誤!數據量太大或網絡因素都會造成修復錯誤，請嘗試重新修復或在服務器上執行修復!"), 5);
        // Keeps the window open after a failure so the repair can be started again; on success the
        // method returns normally and the window closes, as the message says.
        abortAction();
    }
    DISPINFO(QStringLiteral("修復完成，窗口將自動關閉!"), 5);
}

// ---- TF3242_2 ---------------------------------------------------------------------------------

TF3242_2::TF3242_2(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setObjectName(QStringLiteral("F3242_2"));
    setWindowTitle(QStringLiteral("成本重算負庫存提示"));
    auto *layout = new QVBoxLayout(Panel());
    for (const char *text : {"成本重算出現負庫存，造成該原因是：進貨的日期遲於銷售的日期。",
                             "解決辦法：把出現負庫存的進貨日期調前，或者把銷售單據調後,然後再進行一次成本重算。",
                             "對其它數據影響：對該商品參與的明細，匯總類利潤計算會造成影響，如不關心利潤可以直接跳過。"})
        layout->addWidget(note(QString::fromUtf8(text), Panel()));
    AdoQry_Main = new zarvo::Dataset(this);
    DBGridEh = new TDBGridEh(Panel());
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->SetDataset(AdoQry_Main);
    layout->addWidget(DBGridEh, 1);
    btn_ok->hide();   // nothing to confirm: the cancel button closes it
}

void TF3242_2::INIT(const zarvo::Dataset &rows)
{
    EnsureFormCreated();
    AdoQry_Main->copyFrom(rows);
    // Three pairs of quantity and cost amount: in, out and balance. The same list drives the
    // columns, the footer sums and the zero drawing.
    const QStringList numbers{QStringLiteral("in1"), QStringLiteral("in_mon"), QStringLiteral("ou1"),
                              QStringLiteral("ou_mon"), QStringLiteral("jc"), QStringLiteral("jc_mon")};
    DBGridEh->SetColumns(QStringList{QStringLiteral("K_ID"), QStringLiteral("WL_NAME"),
                                     QStringLiteral("noid"), QStringLiteral("BDATE"), QStringLiteral("C")}
                         + numbers);
    // Matched to the columns by position: five text fields, then the six numbers. A column added
    // above needs its title at the same place here, or all later titles shift by one.
    const QStringList titles{QStringLiteral("款號"), QStringLiteral("品名"), QStringLiteral("單號"),
                             QStringLiteral("日期"), QStringLiteral("單據類型"), QStringLiteral("進|數量"),
                             QStringLiteral("進|成本金額"), QStringLiteral("出|數量"),
                             QStringLiteral("出|成本金額"), QStringLiteral("存|數量"),
                             QStringLiteral("存|成本金額")};
    const QStringList fields = DBGridEh->ColumnFields();
    for (int i = 0; i < fields.size() && i < titles.size(); ++i)
        DBGridEh->SetColumnTitle(fields.at(i), titles.at(i));
    DBGridEh->SetHideDuplicates(QStringLiteral("K_ID"), true);
    DBGridEh->SetHideDuplicates(QStringLiteral("WL_NAME"), true);
    DBGridEh->SetFooterSums(numbers);
    drawZerosEmpty(DBGridEh, numbers);
    if (!AdoQry_Main->isEmpty())
        AdoQry_Main->first();
}
