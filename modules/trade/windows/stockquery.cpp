/*
 * Holds two stock queries, each a filter dialog paired with a report window. InitForm of a window
 * creates its dialog once, registers it with SetFilter and goes straight on to Act_LocateExecute,
 * which runs the dialog modally, stores the SQL as parameter 1 and calls GetData. The dialogs turn
 * their edits into Condition and Caption on OK, so a window must read these only after the dialog
 * was accepted. TF3255 has a fixed column set whose size headings follow the current row, while
 * TF3256 builds its columns from the fields the result brings.
 */
#include "stockquery.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::trade::StockQueryChoice;

namespace {

// Shared first part of the size headings: a label "M" gives "尺碼|M", matching the titles that
// FormCreate of TF3255 sets for S0 to S9 and STOT.
const QString kSizeGroup = QStringLiteral("尺碼|");

} // namespace

// ---- TF3255F ----------------------------------------------------------------------------------------

TF3255F::TF3255F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setObjectName(QStringLiteral("TF3255F"));
    setWindowTitle(QStringLiteral("庫存查詢"));
    auto *layout = new QVBoxLayout(Panel());
    auto *mode = new QGroupBox(QStringLiteral("顯示方式"), Panel());
    auto *modeLayout = new QVBoxLayout(mode);
    BSCHK2_2 = new QRadioButton(QStringLiteral("明細顯示(區分倉庫)"), mode);
    BSCHK2_2->setObjectName(QStringLiteral("BSCHK2_2"));
    BSCHK2_1 = new QRadioButton(QStringLiteral("匯總顯示(不區分倉庫)"), mode);
    BSCHK2_1->setObjectName(QStringLiteral("BSCHK2_1"));
    modeLayout->addWidget(BSCHK2_2);
    modeLayout->addWidget(BSCHK2_1);
    BSCHK2_2->setChecked(true);
    auto *order = new QGroupBox(QStringLiteral("排序:"), Panel());
    auto *orderLayout = new QVBoxLayout(order);
    o1 = new QRadioButton(QStringLiteral("以款號優先"), order);
    o1->setObjectName(QStringLiteral("o1"));
    o2 = new QRadioButton(QStringLiteral("以倉庫優先"), order);
    o2->setObjectName(QStringLiteral("o2"));
    orderLayout->addWidget(o1);
    orderLayout->addWidget(o2);
    o1->setChecked(true);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(mode);
    boxes->addWidget(order);
    layout->addLayout(boxes);
    BSCHK2_3 = new QCheckBox(QStringLiteral("隻顯示有庫存的商品"), Panel());
    BSCHK2_3->setObjectName(QStringLiteral("BSCHK2_3"));
    BSCHK2_3->setChecked(true);
    layout->addWidget(BSCHK2_3);
    auto *grid = new QGridLayout;
    wl_id = NewFilterCodeEdit("wl_id", 20, 0, QStringLiteral("款號"), Panel());
    CK_ID = NewFilterCodeEdit("CK_ID", 4, 10072, QStringLiteral("倉庫"), Panel());
    lbl_CK = new QLabel(QStringLiteral("倉    庫"), Panel());
    grid->addWidget(new QLabel(QStringLiteral("款    號"), Panel()), 0, 0);
    grid->addWidget(wl_id, 0, 1);
    grid->addWidget(lbl_CK, 1, 0);
    grid->addWidget(CK_ID, 1, 1);
    layout->addLayout(grid);
    // These connections use clicked, which Qt emits for user clicks but not for setChecked, so a
    // state set by code needs an explicit BSCHK2_2Click call, as FormCreate makes.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{BSCHK2_1, BSCHK2_2, BSCHK2_3})
        connect(b, &QAbstractButton::clicked, this, [this] { BSCHK2_2Click(); });
}

void TF3255F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(wl_id);
    // With G_CKCOUNT_R() the warehouse edit and the mode and order buttons are fixed and ckLookup
    // is not created. BSCHK2_3 and the style edit stay usable.
    if (G_CKCOUNT_R()) {
        lbl_CK->setEnabled(false);
        CK_ID->setEnabled(false);
        for (QRadioButton *r : {BSCHK2_1, BSCHK2_2, o1, o2})
            r->setEnabled(false);
    } else {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->SetModuleKey(ModuleKey());
        ckLookup->init(CK_ID);
    }
    EnableStore(true);
    // Brings the order buttons in line with the chosen mode before the first click.
    BSCHK2_2Click();
}

void TF3255F::BSCHK2_2Click()
{
    // The row order is a choice for the detail mode only. The G_CKCOUNT_R() test is needed because
    // BSCHK2_3 stays clickable and also lands here: without it, one click there would enable the
    // buttons that FormCreate had disabled.
    const bool detail = BSCHK2_2->isChecked() && !G_CKCOUNT_R();
    o1->setEnabled(detail);
    o2->setEnabled(detail);
}

// Reads the widgets afresh on each call, and disabled buttons still count with their checked
// state. The cost right is not known here; TF3255::Act_LocateExecute fills in costVisible itself.
StockQueryChoice TF3255F::Choice() const
{
    StockQueryChoice c;
    c.summary = BSCHK2_1->isChecked();
    // Tested through o2, so style order also applies if neither button is checked.
    c.styleFirst = !o2->isChecked();
    c.onlyStock = BSCHK2_3->isChecked();
    c.warehouse = CK_ID->text().trimmed();
    c.style = wl_id->text().trimmed();
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    return c;
}

// The caption carries the texts of the two picked radio buttons, so rewording a button changes the
// caption line too. TF3255 takes Caption from here but builds its SQL from a new Choice() call.
void TF3255F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    const StockQueryChoice c = Choice();
    Condition = zarvo::trade::stockQueryCondition(c);
    Caption = zarvo::trade::stockQueryCaption(c, (c.summary ? BSCHK2_1 : BSCHK2_2)->text(),
                                              (c.styleFirst ? o1 : o2)->text());
}

void TF3255F::FormKeyDown(QKeyEvent *event)
{
    // An open lookup gets the key first. The base class sees it only when no lookup was closed, so
    // one key press does not both close a lookup and act on the dialog.
    if (!zarvo::linkpack::CloseShowingLookup(event, {kLookup, ckLookup}))
        TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- TF3255 -----------------------------------------------------------------------------------------

TF3255::TF3255(QWidget *owner) : TFrm_Report_Base(owner)
{
    setObjectName(QStringLiteral("TF3255"));
    setWindowTitle(QStringLiteral("庫存查詢"));
    // The length test keeps the blue to S0 to S9: "S3" passes, while "STOT" and "sMONEY" also
    // start with S but are longer. STOT then gets bold from the second test.
    DBGridEh()->GetCellFont = [this](int, const QString &field, QFont &font, QColor &fg) {
        if (field.size() == 2 && field.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)
            && field.at(1).isDigit())
            fg = Qt::blue;
        else if (field.compare(QLatin1String("STOT"), Qt::CaseInsensitive) == 0)
            font.setBold(true);
    };
}

void TF3255::FormCreate()
{
    TFrm_Report_Base::FormCreate();
    struct Column {
        const char *field, *title;
    };
    // The order here is the display order. A null title means no title is set, which suits CK_ID
    // because it is hidden below. The "-" size titles are placeholders until RetitleSizes runs.
    const Column columns[] = {{"CK_ID", nullptr},      {"CK_NAME", "倉庫"}, {"K_ID", "款號"},
                              {"WL_NAME", "品名"},     {"PP_NAME", "品牌"}, {"DW_NAME", "單位"},
                              {"COL_NAME", "顏色"},    {"S0", "尺碼|-"},    {"S1", "尺碼|-"},
                              {"S2", "尺碼|-"},        {"S3", "尺碼|-"},    {"S4", "尺碼|-"},
                              {"S5", "尺碼|-"},        {"S6", "尺碼|-"},    {"S7", "尺碼|-"},
                              {"S8", "尺碼|-"},        {"S9", "尺碼|-"},    {"STOT", "尺碼|合計"},
                              {"PFJ", "吊牌價"},       {"sMONEY", "總額"}};
    QStringList fields;
    TDBGridEh *grid = DBGridEh();
    for (const Column &c : columns) {
        fields << QLatin1String(c.field);
        if (c.title)
            grid->SetColumnTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
    }
    grid->SetColumns(fields);
    grid->SetColumnVisible(QStringLiteral("CK_ID"), false);
    for (const char *f : {"CK_NAME", "K_ID", "WL_NAME", "PP_NAME", "DW_NAME"})
        grid->SetHideDuplicates(QLatin1String(f), true);
    // G_CM() acts as the highest size index, not as a count: 5 shows S0 to S5, six columns, and 9
    // or more shows all ten.
    for (int k = 0; k < 10; ++k)
        grid->SetColumnVisible(QStringLiteral("S%1").arg(k), k <= G_CM());
    grid->SetColumnFormat(QStringLiteral("PFJ"), QStringLiteral("0.00"));
    grid->SetColumnFormat(QStringLiteral("sMONEY"), QStringLiteral("0.00"));
    grid->SetSortMarking(false);
}

void TF3255::InitForm(const Trecord &record)
{
    // The copy keeps the parameters as they came in for the dialog below, whatever happens to the
    // caller's record during the base call.
    const Trecord copy = record;
    TFrm_Report_Base::InitForm(copy);
    SetBP(4, QStringLiteral("k_id"));
    SetBP(11, QStringLiteral("DJ"));
    SetBP(12, QStringLiteral("MONEY"));
    SetBP(14, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT,DJ,sMONEY,MONEY"));
    // Created on the first call only, so later calls reuse the dialog with its entries and with
    // the parameters of that first call.
    if (!m_filterDialog) {
        m_filterDialog = new TF3255F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5,
                                     copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

// Cancelling returns before anything is touched, so the previous result and caption stay.
void TF3255::Act_LocateExecute()
{
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    StockQueryChoice c = m_filterDialog->Choice();
    c.costVisible = Rights().ot1;
    SetBP(1, zarvo::trade::stockQuerySql(c));
    SetBP(7, QString());
    DBGridEh()->ClearSortOrder();
    SizeGroups();
    QString caption = Filter()->Caption;
    // Reset on each run, otherwise one shortened result would mark the following ones as well.
    m_cut = false;
    // The row count is read only after GetData succeeded. Only the detail mode is shortened; a
    // summary keeps all its rows, and a result of exactly kStockQueryMaxRows rows is not marked as
    // cut.
    if (GetData() && !c.summary && AdoQry_Main()->rowCount() > zarvo::trade::kStockQueryMaxRows) {
        // The limit is told rather than hidden; the footers sum the rows shown.
        zarvo::Dataset *ds = AdoQry_Main();
        // Deletes from the end, so the rows kept are the first ones in query order: three rows
        // over the limit means three passes.
        while (ds->rowCount() > zarvo::trade::kStockQueryMaxRows) {
            ds->last();
            ds->deleteRow();
        }
        // The deletions leave the cursor at the end, and RetitleSizes takes its labels from the
        // current row.
        ds->first();
        DBGridEh()->SetFooterSums(DBGridEh()->FooterFields());
        m_cut = true;
        caption += QStringLiteral(" ●只列出前%1行").arg(zarvo::trade::kStockQueryMaxRows);
    }
    SetCaptionLine(caption);
    gtime->start();
}

// Size labels depend on the M_ID of the current row, so the same column can stand for different
// sizes from row to row. Without a current row the labels are empty and only the group prefix
// remains; value(k) likewise gives empty text past the end of a short list.
void TF3255::RetitleSizes()
{
    zarvo::Dataset *ds = AdoQry_Main();
    const QStringList labels = ds && ds->currentRow() >= 0 ? SizeLabels(ds->text(QStringLiteral("M_ID")))
                                                           : QStringList(10);
    for (int k = 0; k < 10; ++k)
        DBGridEh()->SetColumnTitle(QStringLiteral("S%1").arg(k), kSizeGroup + labels.value(k));
    // Ends the timer that Act_LocateExecute started, so the headings are not rewritten on every
    // tick.
    gtime->stop();
}

// ---- TF3256F ----------------------------------------------------------------------------------------

TF3256F::TF3256F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setObjectName(QStringLiteral("TF3256F"));
    setWindowTitle(QStringLiteral("庫存分布查詢"));
    auto *grid = new QGridLayout(Panel());
    WL_ID = NewFilterCodeEdit("WL_ID", 20, 0, QStringLiteral("款號"), Panel());
    CK_ID1 = NewFilterCodeEdit("CK_ID1", 6, 10072, QStringLiteral("倉庫從"), Panel());
    CK_ID2 = NewFilterCodeEdit("CK_ID2", 6, 10072, QStringLiteral("倉庫至"), Panel());
    // Default upper end of the warehouse range, sorting after codes made of digits and capitals in
    // plain character order. The lower end gets no default here.
    CK_ID2->setText(QStringLiteral("ZZZZZZ"));
    grid->addWidget(new QLabel(QStringLiteral("款    號:"), Panel()), 0, 0);
    grid->addWidget(WL_ID, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("倉庫從:"), Panel()), 1, 0);
    grid->addWidget(CK_ID1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 1, 2);
    grid->addWidget(CK_ID2, 1, 3);
}

void TF3256F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(WL_ID);
    // The return below skips the two warehouse lookups, so a step needed in both cases must go
    // before this test.
    if (G_CKCOUNT_R()) {
        CK_ID1->setEnabled(false);
        CK_ID2->setEnabled(false);
        return;
    }
    ck1Lookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ck1Lookup->SetModuleKey(ModuleKey());
    ck1Lookup->init(CK_ID1);
    ck2Lookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ck2Lookup->SetModuleKey(ModuleKey());
    ck2Lookup->init(CK_ID2);
}

void TF3256F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    // Unlike in TF3255, this Condition is what the report's call is built from.
    Condition = zarvo::trade::distributionCondition(WL_ID->text(), CK_ID1->text(), CK_ID2->text());
    Caption = zarvo::trade::distributionCaption(WL_ID->text(), CK_ID1->text(), CK_ID2->text());
}

void TF3256F::FormKeyDown(QKeyEvent *event)
{
    if (!zarvo::linkpack::CloseShowingLookup(event, {kLookup, ck1Lookup, ck2Lookup}))
        TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- TF3256 -----------------------------------------------------------------------------------------

TF3256::TF3256(QWidget *owner) : TFrm_Report_Base(owner)
{
    setObjectName(QStringLiteral("TF3256"));
    setWindowTitle(QStringLiteral("庫存分布查詢"));
    NoQueryText = QStringLiteral("您還沒選擇任何查詢參數,請按【F3】呼出查詢選項!");
    DBGridEh()->GetCellFont = [this](int, const QString &field, QFont &, QColor &fg) {
        if (field.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0)
            fg = Qt::blue;
    };
}

void TF3256::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Base::InitForm(copy);
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    // Each action is looked up before it is hidden, so one that the window does not have is passed
    // over.
    for (const char *a : {"Act_Print", "Act_Preview", "Act_ShowReport"}) {
        if (Action(QLatin1String(a)))
            HideAction(QLatin1String(a));
    }
    if (!m_filterDialog) {
        m_filterDialog = new TF3256F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5,
                                     copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TF3256::Act_LocateExecute()
{
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    // Warehouse rights and user are read at each run, not when the dialog is created, so a change
    // takes effect with the next query.
    SetBP(1, zarvo::trade::distributionCall(Filter()->Condition, G_CHKCK(), G_UserId()));
    SetBP(7, QString());
    SetCaptionLine(Filter()->Caption);
    DBGridEh()->ClearSortOrder();
    GetData();
}

// The store columns vary with the result, so the grid is laid out anew from the field names: four
// fixed columns, the stores in result order, then total. Fields wl_ID, total, A1, wl_NAME,
// dw_name, PP_name, A2 become wl_ID, wl_NAME, dw_name, PP_name, A1, A2, total.
void TF3256::AdoQry_MainAfterOpen()
{
    zarvo::Dataset *ds = AdoQry_Main();
    TDBGridEh *grid = DBGridEh();
    QStringList fields;
    static const char *const fixed[] = {"wl_ID", "wl_NAME", "dw_name", "PP_name"};
    for (const char *f : fixed)
        fields << QLatin1String(f);
    QStringList stores;
    for (const QString &f : ds->fieldNames()) {
        // total is not in the fixed list because it goes last, so it is excluded here by hand;
        // otherwise it would appear among the stores as well. Names are compared without regard to
        // case.
        bool isFixed = f.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0;
        for (const char *x : fixed)
            isFixed = isFixed || f.compare(QLatin1String(x), Qt::CaseInsensitive) == 0;
        if (!isFixed)
            stores << f;
    }
    fields += stores;
    fields << QStringLiteral("total");
    grid->SetColumns(fields);
    grid->SetColumnTitle(QStringLiteral("wl_ID"), QStringLiteral("款號"));
    grid->SetColumnWidth(QStringLiteral("wl_ID"), 100);
    grid->SetColumnTitle(QStringLiteral("wl_NAME"), QStringLiteral("名稱"));
    grid->SetColumnWidth(QStringLiteral("wl_NAME"), 200);
    grid->SetColumnTitle(QStringLiteral("dw_name"), QStringLiteral("單位"));
    grid->SetColumnWidth(QStringLiteral("dw_name"), 60);
    grid->SetColumnCentered(QStringLiteral("dw_name"), true);
    grid->SetColumnTitle(QStringLiteral("PP_name"), QStringLiteral("品牌"));
    grid->SetColumnTitle(QStringLiteral("total"), QStringLiteral("小計"));
    // Zeros and missing stock rows both show empty.
    for (const QString &f : stores) {
        // The field name itself serves as the store's heading, so the query decides what the user
        // reads there.
        grid->SetColumnTitle(f, f);
        grid->SetColumnZeroBlank(f, true);
    }
    grid->SetColumnZeroBlank(QStringLiteral("total"), true);
}
