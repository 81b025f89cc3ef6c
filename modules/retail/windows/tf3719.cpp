/*
 * Shows the point-of-sale bills, narrows them by date, warehouse and bill number, and deletes the
 * current one after a check on top-ups. The list passes its queries, key fields and delete
 * template to its base class through numbered SetBP slots. Its InitForm fills the slots, creates
 * the viewer and the filter on the first call, gives both the module key and ends with
 * Act_LocateExecute. Pressing OK in the filter turns its controls into Condition and Caption.
 * Deleting refills slot 3 for the current bill before the base class takes over.
 */
#include "tf3719.h"

#include "modules/retail/bills/billsql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

using namespace zarvo::ui;

// ---- filter -------------------------------------------------------------------------------------

TF3719F::TF3719F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setWindowTitle(QStringLiteral("POS銷售單查詢"));
    auto *grid = new QGridLayout(Panel());
    auto label = [this](const QString &text) { return new QLabel(text, Panel()); };
    // BDATE and EDATE are null until this call fills them, so it has to come before AddRangeRow
    // and WatchPeriod, which use both.
    NewPeriodEdits(BDATE, EDATE);
    titDATE = NewDaysLabel();
    CK_ID = new TLinkEdit(Panel());
    // FormCreate passes this same object name to the warehouse lookup, so the two must change
    // together.
    CK_ID->setObjectName(QStringLiteral("CK_ID"));
    CK_ID->CheckParam1 = 10072;
    CK_ID->CheckBlank = false;
    CK_ID->SetCaption(QStringLiteral("倉庫"));
    lbl_CK = label(QStringLiteral("倉庫"));
    NewNumberRange(Edit1, Edit2);

    AddRangeRow(grid, 0, QStringLiteral("開單日期"), BDATE, EDATE);
    grid->addWidget(titDATE, 0, 4);
    grid->addWidget(lbl_CK, 1, 0);
    grid->addWidget(CK_ID, 1, 1);
    AddRangeRow(grid, 2, QStringLiteral("銷售單號"), Edit1, Edit2);

    // The callback writes to titDATE, which therefore has to exist before the dates are watched.
    WatchPeriod(BDATE, EDATE, [this] { EDATEChange(); });
}

void TF3719F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    SetDateEdits(BDATE, EDATE);
    // The warehouse can be chosen only while G_CKCOUNT_R() is false. Otherwise the label and the
    // edit are disabled, no lookup is created and ckLookup stays null, which FormKeyDown has to
    // allow for.
    const bool several = !G_CKCOUNT_R();
    lbl_CK->setEnabled(several);
    CK_ID->setEnabled(several);
    if (several) {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->init(nullptr, QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey(),
                       QString(), QString());
    }
}

void TF3719F::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    // Every InitForm call resets the period, so dates entered earlier do not survive the list
    // being initialised again.
    setdate04click(); // 最近一個月
}

// Both end days count, hence the plus one: 1 March to 31 March is 30 days apart and shows as 31.
// While either date is invalid the previous text stays.
void TF3719F::EDATEChange()
{
    const QDate from = BDATE->Date();
    const QDate to = EDATE->Date();
    if (from.isValid() && to.isValid())
        titDATE->setText(QStringLiteral("(") + QString::number(from.daysTo(to) + 1) +
                         QStringLiteral("天)"));
}

void TF3719F::FormKeyDown(QKeyEvent *event)
{
    // Escape closes an open lookup first and leaves the filter alone. Without the early return the
    // base class would handle the same key press as well.
    if (event->key() == Qt::Key_Escape && ckLookup && ckLookup->isShowing()) {
        ckLookup->CloseLookup();
        event->accept();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

void TF3719F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    // The order of the dates is checked before Condition and Caption are built from them.
    CheckPeriod(BDATE, EDATE, QStringLiteral("開始日期不能大于結束日期!"));
    zarvo::retail::BillFilterInput in;
    in.from = BDATE->Date();
    in.to = EDATE->Date();
    // The day count is taken as displayed, so the caption depends on EDATEChange having kept the
    // label up to date.
    in.daysLabel = titDATE->text();
    // A disabled warehouse edit counts as no choice, even if it holds text.
    in.warehouse = CK_ID->isEnabled() ? CK_ID->text() : QString();
    in.noFrom = Edit1->text();
    in.noTo = Edit2->text();
    const zarvo::retail::BillFilterTexts texts = zarvo::retail::billFilterTexts(in);
    Condition = texts.condition;
    Caption = texts.caption;
}

// ---- list ---------------------------------------------------------------------------------------

namespace
{
struct ListColumn {
    const char *field;
    const char *title;
    bool visible;
};
// The order here is the column order of the grid. The four hidden fields are codes, each followed
// by the name that is shown in its place. The fields S1 to S7 are also addressed by number in
// FormCreate, so renaming one means changing the loop there.
const ListColumn kColumns[] = {
    {"NOID", "銷售單號", true},         {"ZD_ID", "終端代號", false},
    {"ZD_NAME", "終端", true},          {"CK_ID", "倉庫代號", false},
    {"CK_NAME", "倉庫", true},          {"CLASSNAME", "班次", true},
    {"USER_ID", "收銀員代號", false},   {"USER_NAME", "收銀員", true},
    {"BDATE", "日期", true},            {"S1", "應收", true},
    {"S2", "支付項目|抹零", true},      {"S3", "支付項目|現金券", true},
    {"S4", "支付項目|儲值卡", true},    {"S5", "支付項目|銀聯", true},
    {"S6", "支付項目|現金", true},      {"S7", "找零", true},
    {"VIPID", "會員卡", true},          {"VIPF", "本單積分", true},
    {"YW_ID", "業務員代號", false},     {"YW_NAME", "業務員", true},
    {"M", "儲值單", true},              {"TJ", "離線上傳", true},
    {"NOTE", "備注", true},
};
} // namespace

TF3719::TF3719(QWidget *owner) : TFrm_Base_Entry_Head(owner)
{
    setWindowTitle(QStringLiteral("POS銷售單"));
}

void TF3719::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    // Bills are written by the tills: the list views and deletes them only.
    for (const char *name : {"Act_Add", "Act_CopyAdd", "Act_Modify", "Act_Check"})
        RemoveAction(QLatin1String(name));
    TDBGridEh *grid = DBGridEh();
    QStringList fields;
    for (const ListColumn &c : kColumns)
        fields << QLatin1String(c.field);
    grid->SetColumns(fields);
    for (const ListColumn &c : kColumns) {
        // Field names are plain ASCII, but the titles are Chinese and must be read as UTF-8;
        // Latin-1 would garble them.
        grid->SetColumnTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
        grid->SetColumnVisible(QLatin1String(c.field), c.visible);
    }
    QStringList sums;
    // Builds the names S1 to S7, giving each amount two decimals, a blank for zero and a footer
    // total. VIPF joins the totals below without the money format.
    for (int i = 1; i <= 7; ++i) {
        const QString f = QStringLiteral("S%1").arg(i);
        sums << f;
        grid->SetColumnFormat(f, QStringLiteral("0.00"));
        grid->SetColumnZeroBlank(f, true);
    }
    sums << QStringLiteral("VIPF");
    grid->SetFooterSums(sums);
}

void TF3719::InitForm(const Trecord &record)
{
    TFrm_Base_Entry_Head::InitForm(record);
    SetBP(1, zarvo::retail::billHeadQueryWithRights(G_CHKCK(), G_UserId()));
    SetBP(2, zarvo::retail::billLineQuery());
    // An empty bill gives slot 3 a starting template; Act_DeleteExecute replaces it before each
    // delete that goes ahead.
    SetBP(3, zarvo::retail::billDeleteTemplate({}));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    SetBP(10, QStringLiteral("sl"));
    SetBP(11, QStringLiteral("dj"));
    SetBP(12, QStringLiteral("money"));
    SetHeadTable(QStringLiteral("D712"));
    SetPeriodGuard(false, true);

    // InitForm may run more than once, so the viewer and the filter are created only while their
    // pointers are null. The list is their parent and owns them.
    if (!m_viewer) {
        m_viewer = new TF3719_1(this);
        SetEditor(m_viewer);
    }
    m_viewer->SetModuleKey(ModuleKey());
    m_viewer->SetBodyParam(BodyParams());

    if (!m_filterDialog) {
        m_filterDialog = new TF3719F(this);
        SetFilter(m_filterDialog);
    }
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    // Comes last because the slots, the viewer and the filter have to be in place first.
    Act_LocateExecute();
}

void TF3719::Act_DeleteExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->currentRow() < 0)
        return;
    // Amounts and points are copied as text, so no rounding through a floating-point number
    // happens here. Any nonzero M marks a top-up.
    zarvo::retail::BillRow bill;
    bill.vipId = ds->text(QStringLiteral("VIPID"));
    bill.topUp = ds->asInteger(QStringLiteral("M")) != 0;
    bill.s1 = ds->text(QStringLiteral("S1"));
    bill.s4 = ds->text(QStringLiteral("S4"));
    bill.points = ds->text(QStringLiteral("VIPF"));
    if (bill.topUp) {
        zarvo::Dataset low;
        opensql(low, ModuleKey(), zarvo::retail::topUpCheckSql(bill));
        // A row from the check query means the top-up may not be deleted: the user sees the
        // refusal and slot 3 keeps its previous template. Other bills skip this query.
        if (!low.isEmpty()) {
            DISPINFO(zarvo::retail::topUpRefusal(), 5);
            return;
        }
    }
    // The base class deletes with what slot 3 holds, so the template for this bill must be set
    // before the call.
    SetBP(3, zarvo::retail::billDeleteTemplate(bill));
    TFrm_Base_Entry_Head::Act_DeleteExecute();
}
