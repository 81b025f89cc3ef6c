/*
 * Runs three till reports: sales lines by bill, sales summaries and the shift hand-over list. Each
 * report window makes its filter dialog on the first InitForm, keeps it for later calls and then
 * goes to Act_LocateExecute. The dialog turns its fields into Condition and Caption, with the SQL
 * text built by functions of zarvo::retail. In the two sales filters a row of buttons replaces OK,
 * and the tag of the pressed button selects the statement. A refused choice ends in abortAction,
 * which must leave the handler before the dialog is accepted.
 */
#include "possalesreports.h"

#include "common/dispinfo.h"
#include "modules/retail/bills/tf3719_1.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::retail::PosSalesChoice;

namespace {

// Strips the mnemonic marks from a button text for use in a caption: "&Day" becomes "Day". The
// argument is taken by value because remove() edits the string in place.
QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Creates the period fields for both kinds of filter and hands them back through the reference
// parameters. The panel owns them; placing them in a layout is left to the caller.
void dateEdits(QWidget *panel, TDateEdit *&from, TDateEdit *&to, QLabel *&days)
{
    from = new TDateEdit(panel);
    from->setObjectName(QStringLiteral("BDATE"));
    from->SetCaption(QStringLiteral("開始日期"));
    to = new TDateEdit(panel);
    to->setObjectName(QStringLiteral("EDATE"));
    to->SetCaption(QStringLiteral("結束日期"));
    days = new QLabel(panel);
    days->setObjectName(QStringLiteral("titDATE"));
}

} // namespace

// ---- the sales filters' base ---------------------------------------------------------------------

TPosSalesFilter::TPosSalesFilter(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    // Builds what both sales filters share. Sales and Returns are not made here but in the derived
    // constructors, which also fill the option and button rows; those rows must therefore exist by
    // the end of this constructor.
    auto *layout = new QVBoxLayout(Panel());
    auto *grid = new QGridLayout;
    dateEdits(Panel(), BDATE, EDATE, titDATE);
    ZD_ID = NewFilterCodeEdit("ZD_ID", 6, 701, QStringLiteral("終端"), Panel());
    YW_ID = NewFilterCodeEdit("YW_ID", 4, 0, QStringLiteral("營業員"), Panel());
    wl_id = NewFilterCodeEdit("wl_id", 20, 0, QStringLiteral("款號"), Panel());
    USER_ID = NewFilterCodeEdit("USER_ID", 10, 0, QStringLiteral("收銀員"), Panel());
    CK_ID = NewFilterCodeEdit("CK_ID", 4, 10072, QStringLiteral("倉庫"), Panel());
    lbl_CK = new QLabel(QStringLiteral("倉    庫"), Panel());
    grid->addWidget(new QLabel(QStringLiteral("開單日期"), Panel()), 0, 0);
    grid->addWidget(BDATE, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 0, 2);
    grid->addWidget(EDATE, 0, 3);
    grid->addWidget(titDATE, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("終    端"), Panel()), 1, 0);
    grid->addWidget(ZD_ID, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("營 業 員"), Panel()), 1, 2);
    grid->addWidget(YW_ID, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("款    號"), Panel()), 2, 0);
    grid->addWidget(wl_id, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("收 銀 員"), Panel()), 2, 2);
    grid->addWidget(USER_ID, 2, 3);
    grid->addWidget(lbl_CK, 3, 0);
    grid->addWidget(CK_ID, 3, 1);
    layout->addLayout(grid);
    m_options = new QHBoxLayout;
    layout->addLayout(m_options);
    m_buttonRow = new QHBoxLayout;
    layout->addLayout(m_buttonRow);
    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { datechange(); });
    // The report buttons take the place of OK. Its base handler still runs, called from AddButton.
    btn_ok->hide();
}

void TPosSalesFilter::FormCreate()
{
    // The lookups attach to edits made in the constructor, after the base has done its own
    // creation step.
    TFrm_Sys_Filter::FormCreate();
    zdLookup = new zarvo::linkpack::TFrm_Sys_LINK_ZD(this);
    zdLookup->init(ZD_ID);
    ywLookup = new zarvo::linkpack::TFrm_Sys_LINK_YW(this);
    ywLookup->init(YW_ID);
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(wl_id);
    // Cashiers are looked up only where the users' table is at hand (single-machine).
    if (g_net()) {
        usLookup = new zarvo::linkpack::TFrm_Sys_LINK_US(this);
        usLookup->init(USER_ID);
    }
    // With this setting on, the warehouse can't be chosen: label and field are greyed and no
    // lookup is attached.
    if (G_CKCOUNT_R()) {
        lbl_CK->setEnabled(false);
        CK_ID->setEnabled(false);
    } else {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->SetModuleKey(ModuleKey());
        ckLookup->init(CK_ID);
    }
}

// Runs on every change of the date text, so also on half-typed dates. While either date is invalid
// the label keeps its last text.
void TPosSalesFilter::datechange()
{
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

// Gathers the fields, the warehouse rights setting and the user into one value for the SQL
// builders. Codes are trimmed, so a field holding only blanks counts as empty. A sign box that the
// derived dialog did not create counts as unchecked.
PosSalesChoice TPosSalesFilter::Choice() const
{
    PosSalesChoice c;
    c.period = {BDATE->Date(), EDATE->Date()};
    c.sales = Sales && Sales->isChecked();
    c.returns = Returns && Returns->isChecked();
    c.terminal = ZD_ID->text().trimmed();
    c.cashier = USER_ID->text().trimmed();
    c.style = wl_id->text().trimmed();
    c.salesperson = YW_ID->text().trimmed();
    c.warehouse = CK_ID->text().trimmed();
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    return c;
}

// The tag identifies the button throughout: in its object name (tag 3 gives BTN3), as the key for
// Button(), and as the argument of btn_group.
QPushButton *TPosSalesFilter::AddButton(int tag, const QString &text)
{
    auto *b = new QPushButton(text, Panel());
    b->setObjectName(QStringLiteral("BTN%1").arg(tag));
    // Keeps Enter in a field from pressing a report button as the dialog's default.
    b->setAutoDefault(false);
    m_buttonRow->addWidget(b);
    m_buttons.insert(tag, b);
    connect(b, &QPushButton::clicked, this, [this, tag] {
        // The order matters: the base handler and the date checks come first, then btn_group fills
        // Condition and Caption, and only then is the dialog accepted. An abort in any step skips
        // accept(), so the dialog stays open with its entries.
        guarded([this, tag] {
            PressedTag = tag;
            TFrm_Sys_Filter::btn_okClick();
            CheckDate(BDATE);
            CheckDate(EDATE);
            btn_group(tag);
            accept();
        });
    });
    return b;
}

// Returns only when the refusal is empty. Otherwise it shows the message, moves the focus if a
// widget is given and aborts, so callers can treat the code after it as reached by valid choices
// only.
void TPosSalesFilter::Refuse(const QString &refusal, QWidget *focus)
{
    if (refusal.isEmpty())
        return;
    DISPINFO(refusal, 5);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    abortAction();
}

// A showing lookup gets the key first; the dialog handles it only if no lookup was closed, so one
// key press doesn't close both. The list names usLookup and ckLookup even when FormCreate did not
// make them.
void TPosSalesFilter::FormKeyDown(QKeyEvent *event)
{
    if (!zarvo::linkpack::CloseShowingLookup(event, {zdLookup, ywLookup, kLookup, usLookup, ckLookup}))
        TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- 721 -----------------------------------------------------------------------------------------

TF3721F::TF3721F(QWidget *owner) : TPosSalesFilter(owner)
{
    setObjectName(QStringLiteral("TF3721F"));
    setWindowTitle(QStringLiteral("POS銷售明細查詢"));
    // Both boxes fill pointers of the base class, which Choice() reads.
    Sales = new QCheckBox(QStringLiteral("正數(銷售)"), Panel());
    Sales->setObjectName(QStringLiteral("BSCHK1_1"));
    Returns = new QCheckBox(QStringLiteral("負數(退貨)"), Panel());
    Returns->setObjectName(QStringLiteral("BSCHK1_2"));
    for (QCheckBox *b : {Sales, Returns}) {
        b->setChecked(true);
        OptionRow()->addWidget(b);
    }
    OptionRow()->addWidget(new QLabel(QStringLiteral("每次打開將時段默認為最近"), Panel()));
    DAY = new QSpinBox(Panel());
    DAY->setObjectName(QStringLiteral("DAY"));
    // The length of the opening period in days, counting today; the starting value 2 means
    // yesterday and today.
    DAY->setRange(1, 30);
    DAY->setValue(2);
    OptionRow()->addWidget(DAY);
    OptionRow()->addWidget(new QLabel(QStringLiteral("天"), Panel()));
    OptionRow()->addStretch(1);
    for (int tag = 1; tag <= 7; ++tag)
        AddButton(tag, zarvo::retail::posDetailButtonText(tag));
}

void TF3721F::FormCreate()
{
    TPosSalesFilter::FormCreate();
    EnableStore(true);   // the sign boxes and DAY
}

void TF3721F::InitForm()
{
    TPosSalesFilter::InitForm();
    const QDate today = zarvo::today();
    EDATE->SetDate(today);
    // Both ends belong to the period, hence the 1: with DAY at 2 and today the 10th it starts on
    // the 9th, and with DAY at 1 it is today alone.
    BDATE->SetDate(today.addDays(1 - DAY->value()));
    // Called directly because textChanged is not sent when the new date equals the text already
    // shown.
    datechange();
}

void TF3721F::btn_group(int tag)
{
    const PosSalesChoice c = Choice();
    const QString refusal = zarvo::retail::posDetailRefusal(c);
    // The focus target is taken from the wording: a refusal that begins with 開始 concerns the start
    // date, any other the sign boxes. Changing the first words of that message in posDetailRefusal
    // would send the focus to the wrong field.
    Refuse(refusal, refusal.startsWith(QStringLiteral("開始")) ? static_cast<QWidget *>(BDATE) : Sales);
    // Reached only after Refuse has let the choice pass. Condition carries the command for this
    // tag, not a fragment of a WHERE clause.
    Condition = zarvo::retail::posDetailCommand(c, tag);
    Caption = zarvo::retail::posPeriodCaption(c.period);
}

TF3721::TF3721(QWidget *owner) : TFrm_Report_Grouped(owner)
{
    setObjectName(QStringLiteral("TF3721"));
    setWindowTitle(QStringLiteral("POS單明細表"));
    auto *hint = new QLabel(QStringLiteral("操作提示：【TAB 鍵】下一組，【空格/F3】重新篩選  "), this);
    hint->setObjectName(QStringLiteral("LAB1"));
    // Inserting at the grid's own index puts the hint directly above it.
    MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), hint);
}

void TF3721::FormCreate()
{
    TFrm_Report_Grouped::FormCreate();
    struct Column {
        const char *field, *title;
    };
    // The order of this list is the order of the columns on screen.
    QVector<Column> columns{{"class", "單據類型"}, {"BDATE", "日期"},   {"NOID", "單號"},
                            {"M_ID", "編號"},      {"WL_NAME", "描述"}, {"DW_NAME", "單位"},
                            {"COL_NAME", "顏色"}};
    // Ten entries without a field hold the place of the size columns. The loop below names them S0
    // to S9 in turn and gives them a placeholder title.
    for (int k = 0; k < 10; ++k)
        columns.append(Column{nullptr, nullptr});
    columns += {{"STOT", "尺碼|合計"},  {"ODJ", "吊牌|單價"}, {"OMONEY", "吊牌|金額"}, {"ZK", "折後|折扣"},
                {"VIPZK", "折後|VIP折扣"}, {"DJ", "折後|單價"}, {"MONEY", "折後|金額"}, {"NOTE", "備注"}};
    QStringList fields;
    int slot = 0;
    TDBGridEh *grid = DBGridEh();
    for (const Column &c : columns) {
        const QString f = c.field ? QLatin1String(c.field) : QStringLiteral("S%1").arg(slot++);
        fields << f;
        grid->SetColumnTitle(f, c.title ? QString::fromUtf8(c.title) : QStringLiteral("尺碼|-"));
    }
    grid->SetColumns(fields);
    // The comparison includes G_CM() itself: a value of 5 shows S0 to S5, six columns. The rest
    // stay in the grid but hidden.
    for (int k = 0; k < 10; ++k)
        grid->SetColumnVisible(QStringLiteral("S%1").arg(k), k <= G_CM());
    for (const char *f : {"ODJ", "OMONEY", "DJ", "MONEY"})
        grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
    // Heads, lines and totals share one row sequence, so sorting by a column would part the lines
    // from their bill.
    grid->SetSortMarking(false);
}

void TF3721::InitForm(const Trecord &record)
{
    // The parameters are still needed after the base call, so they are copied first and don't
    // depend on what it does to the referenced record.
    const Trecord copy = record;
    TFrm_Report_Grouped::InitForm(copy);
    SetBP(11, QStringLiteral("DJ"));
    SetBP(12, QStringLiteral("MONEY"));
    SetBP(14, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT"));
    // Made once, so a repeated InitForm shows the dialog with the user's last choices instead of
    // resetting the dates. The parameters are set before the dialog's InitForm, and the filter is
    // attached before Act_LocateExecute uses it.
    if (!m_filterDialog) {
        m_filterDialog = new TF3721F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5,
                                     copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TF3721::DBGridEhDblClick()
{
    // Lines (their M_ID filled) open their bill; heads and totals nothing.
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->currentRow() < 0 || ds->text(QStringLiteral("M_ID")).trimmed().isEmpty())
        return;
    // The bill window is created at the first double click and reused for later bills.
    if (!m_billView)
        m_billView = new TF3719_1(this);
    // The bill opens under module key 719, not this report's own key, while the other parameters
    // are passed on unchanged.
    m_billView->SetUserParam(QStringLiteral("719"), UserParam(2), UserParam(3), UserParam(4), UserParam(5),
                             UserParam(6));
    m_billView->OpenNoid(ds->text(QStringLiteral("NOID")).trimmed());
    m_lastOpened = m_billView;
    RunModal(m_billView);
}

// ---- 722 -----------------------------------------------------------------------------------------

TF3722F::TF3722F(QWidget *owner) : TPosSalesFilter(owner)
{
    // Builds three groups of choices, each in its own group box. Radio buttons exclude each other
    // within one parent, so the box as parent is what keeps the colour and size choice independent
    // of the report period.
    setObjectName(QStringLiteral("TF3722F"));
    setWindowTitle(QStringLiteral("銷售匯總表"));
    auto *kinds = new QGroupBox(QStringLiteral("POS銷售匯總查詢"), Panel());
    auto *kindsLayout = new QVBoxLayout(kinds);
    Sales = new QCheckBox(QStringLiteral("銷售"), kinds);
    Sales->setObjectName(QStringLiteral("BSCHK1_1"));
    Returns = new QCheckBox(QStringLiteral("退貨"), kinds);
    Returns->setObjectName(QStringLiteral("BSCHK1_2"));
    for (QCheckBox *b : {Sales, Returns}) {
        b->setChecked(true);
        kindsLayout->addWidget(b);
    }
    OptionRow()->addWidget(kinds);
    auto *split = new QGroupBox(QStringLiteral("顏色尺碼"), Panel());
    auto *splitLayout = new QVBoxLayout(split);
    Split = new QRadioButton(QStringLiteral("區分"), split);
    Split->setObjectName(QStringLiteral("BSCHK3_1"));
    NoSplit = new QRadioButton(QStringLiteral("不分"), split);
    NoSplit->setObjectName(QStringLiteral("BSCHK3_2"));
    splitLayout->addWidget(Split);
    splitLayout->addWidget(NoSplit);
    NoSplit->setChecked(true);
    OptionRow()->addWidget(split);
    auto *periods = new QGroupBox(QStringLiteral("報表時段"), Panel());
    auto *periodLayout = new QVBoxLayout(periods);
    struct Kind {
        QRadioButton **button;
        const char *name, *text;
    };
    // Each entry points at the member that receives its button, so one loop can create, name and
    // place all five.
    const Kind kindList[] = {{&RBH, "", "時報表"},
                             {&RBD, "RB1", "日報表"},
                             {&RBM, "RB2", "月報表"},
                             {&RBY, "RB3", "年報表"},
                             {&RBN, "RB4", "不計日期"}};
    for (const Kind &k : kindList) {
        *k.button = new QRadioButton(QString::fromUtf8(k.text), periods);
        // The hour kind is not kept with the stored choices (it has no object name).
        (*k.button)->setObjectName(QLatin1String(k.name));
        periodLayout->addWidget(*k.button);
    }
    RBN->setChecked(true);
    OptionRow()->addWidget(periods);
    for (int tag = 1; tag <= 9; ++tag)
        AddButton(tag, zarvo::retail::posSummaryButtonText(tag));
    // Connected only after the report buttons exist, since btn_Click looks up two of them. The
    // initial check of NoSplit came earlier and sent nothing here, so FormCreate calls btn_Click
    // itself.
    for (QRadioButton *r : {Split, NoSplit})
        connect(r, &QRadioButton::toggled, this, [this] { btn_Click(); });
}

void TF3722F::FormCreate()
{
    TPosSalesFilter::FormCreate();
    EnableStore(true);
    btn_Click();
}

// Reports 2 and 4 can be pressed only while colours and sizes are not split.
void TF3722F::btn_Click()
{
    const bool noSplit = NoSplit->isChecked();
    Button(2)->setEnabled(noSplit);
    Button(4)->setEnabled(noSplit);
}

void TF3722F::InitForm()
{
    TPosSalesFilter::InitForm();
    zarvo::Dataset read;
    // Cleared before the query, so a failed read leaves no rows from an earlier call, and
    // btn_group then finds nothing to build a statement from.
    m_rows.clear();
    if (opensql(read, ModuleKey(), zarvo::retail::posGroupRowsSql()))
        m_rows = zarvo::retail::posGroupRowsFrom(read.toResultSet());
    const QDate today = zarvo::today();
    // The period opens as the current month to date; on the 1st both dates are the same day.
    BDATE->SetDate(QDate(today.year(), today.month(), 1));
    EDATE->SetDate(today);
    datechange();
    btn_Click();
}

// None is the result when 不計日期 is chosen and also when no button of the group is checked.
zarvo::retail::PosPeriod TF3722F::ChosenPeriod() const
{
    using zarvo::retail::PosPeriod;
    if (RBH->isChecked())
        return PosPeriod::Hour;
    if (RBD->isChecked())
        return PosPeriod::Day;
    if (RBM->isChecked())
        return PosPeriod::Month;
    if (RBY->isChecked())
        return PosPeriod::Year;
    return PosPeriod::None;
}

void TF3722F::btn_group(int tag)
{
    const PosSalesChoice c = Choice();
    const QString refusal = zarvo::retail::posSummaryRefusal(c);
    // Only a refusal about the start date has a field to go to; for others the focus stays where
    // it is.
    Refuse(refusal, refusal.startsWith(QStringLiteral("開始")) ? static_cast<QWidget *>(BDATE) : nullptr);
    const QString sql = zarvo::retail::posSummarySql(c, m_rows, tag, ChosenPeriod(), Split->isChecked(), G_CM());
    if (sql.isEmpty())
        abortAction();   // no metadata: nothing to build, the dialog stays
    Condition = sql;
    // The caption joins the button's text, without its mnemonic mark, and the period, so the
    // heading tells which of the nine reports is shown.
    Caption = QStringLiteral("●") + plain(zarvo::retail::posSummaryButtonText(tag)).trimmed()
              + zarvo::retail::posPeriodCaption(c.period);
}

TF3722::TF3722(QWidget *owner) : TFrm_Report_Summary(owner)
{
    setObjectName(QStringLiteral("TF3722"));
    setWindowTitle(QStringLiteral("POS銷售匯總表"));
    FooterNames << QStringLiteral("吊牌合計") << QStringLiteral("毛利");
    CentredNames << QStringLiteral("星期") << QStringLiteral("時間");
    RepeatNames << QStringLiteral("終端") << QStringLiteral("收銀員") << QStringLiteral("營業員");
    // The action is renamed only if the base provides it.
    if (QAction *locate = Action(QStringLiteral("Act_Locate"))) {
        locate->setText(QStringLiteral("匯總"));
        locate->setToolTip(QStringLiteral("匯總"));
    }
}

void TF3722::FormCreate()
{
    TFrm_Report_Summary::FormCreate();
    DBGridEh()->SetSortMarking(false);
}

void TF3722::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Summary::InitForm(copy);
    SetBP(14, QStringLiteral("尺碼|0,尺碼|1,尺碼|2,尺碼|3,尺碼|4,尺碼|5,尺碼|6,尺碼|7,尺碼|8,尺碼|9,尺碼|STOT"));
    if (!m_filterDialog) {
        m_filterDialog = new TF3722F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5,
                                     copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
        // The column widths come from the rows that the dialog's InitForm has just read, so this
        // copy must follow that call and come before the first report is run below. Like the
        // dialog, it is made once per window.
        MetadataWidths.clear();
        for (const zarvo::retail::PosGroupRow &r : m_filterDialog->Metadata())
            MetadataWidths.append({r.name.trimmed(), r.width});
    }
    Act_LocateExecute();
}

// Slot 9 is emptied after the base has run, so nothing left there by one run reaches the next.
void TF3722::Act_LocateExecute()
{
    TFrm_Report_Summary::Act_LocateExecute();
    SetBP(9, QString());
}

// ---- 731 -----------------------------------------------------------------------------------------

TF3731F::TF3731F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    // Derives directly from the general filter and keeps its OK button, since there is just one
    // report to run.
    setObjectName(QStringLiteral("TF3731F"));
    setWindowTitle(QStringLiteral("交班明細表"));
    auto *grid = new QGridLayout(Panel());
    dateEdits(Panel(), BDATE, EDATE, titDATE);
    // Despite its name, KH_ID holds the terminal code: FormCreate attaches the terminal lookup to
    // it.
    KH_ID = NewFilterCodeEdit("KH_ID", 10, 701, QStringLiteral("終端"), Panel());
    USER_ID = NewFilterCodeEdit("USER_ID", 10, 0, QStringLiteral("收銀員"), Panel());
    grid->addWidget(new QLabel(QStringLiteral("開單日期"), Panel()), 0, 0);
    grid->addWidget(BDATE, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 0, 2);
    grid->addWidget(EDATE, 0, 3);
    grid->addWidget(titDATE, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("終 端 號"), Panel()), 1, 0);
    grid->addWidget(KH_ID, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("收 銀 員"), Panel()), 1, 2);
    grid->addWidget(USER_ID, 1, 3);
    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { datechange(); });
}

void TF3731F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    zdLookup = new zarvo::linkpack::TFrm_Sys_LINK_ZD(this);
    zdLookup->init(KH_ID);
    // Without this mode the cashier field has no lookup and the code is typed by hand.
    if (g_net()) {
        usLookup = new zarvo::linkpack::TFrm_Sys_LINK_US(this);
        usLookup->init(USER_ID);
    }
}

void TF3731F::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    setdate04click();   // 最近一個月
    datechange();
}

void TF3731F::datechange()
{
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    // An unfinished date leaves the day count as it was.
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

// Checks the period before filling Condition, so a refused one leaves the previous Condition and
// Caption in place. Equal dates pass and give a single day.
void TF3731F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    CheckDate(BDATE);
    CheckDate(EDATE);
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    if (p.from > p.to) {
        DISPINFO(QStringLiteral("開始日期不能大于結束日期!"), 5);
        BDATE->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    // Here Condition is only the predicate; TF3731::Act_LocateExecute puts it behind its own
    // WHERE. The two sales filters store a whole statement instead.
    Condition = zarvo::retail::handOverCondition(p, USER_ID->text(), KH_ID->text());
    Caption = zarvo::retail::handOverCaption(p, USER_ID->text(), KH_ID->text());
}

void TF3731F::FormKeyDown(QKeyEvent *event)
{
    if (!zarvo::linkpack::CloseShowingLookup(event, {zdLookup, usLookup}))
        TFrm_Sys_Filter::FormKeyDown(event);
}

TF3731::TF3731(QWidget *owner) : TFrm_Base_Qry(owner)
{
    setObjectName(QStringLiteral("TF3731"));
    setWindowTitle(QStringLiteral("交班明細表"));
}

void TF3731::FormCreate()
{
    TFrm_Base_Qry::FormCreate();
    struct Column {
        const char *field, *title;
    };
    // Fields and titles in display order. S1 to S7 are the payment items of a hand-over, not sizes
    // as in the sales detail report.
    const Column columns[] = {{"noid", "序號"},         {"ZD_NAME", "終端"},           {"CLASSNAME", "班次"},
                              {"USER_NAME", "收銀員"},  {"BDATE", "當班時間"},         {"EDATE", "交班時間"},
                              {"BMONEY", "當班金額"},   {"SL", "數量"},                {"NUM", "單數"},
                              {"S1", "支付項目|營業額"}, {"S2", "支付項目|抹零"},      {"S3", "支付項目|現金券"},
                              {"S4", "支付項目|儲值卡"}, {"S5", "支付項目|銀聯"},      {"S6", "支付項目|現金"},
                              {"S7", "支付項目|找零"},   {"EMONEY", "交班金額"},       {"BNOID", "開始單號"},
                              {"ENOID", "結束單號"},     {"T", "離線上傳"}};
    QStringList fields;
    TDBGridEh *grid = DBGridEh();
    for (const Column &c : columns) {
        fields << QLatin1String(c.field);
        grid->SetColumnTitle(QLatin1String(c.field), QString::fromUtf8(c.title));
    }
    grid->SetColumns(fields);
    // These two hold a time as well as a date and are given a fixed width of 140.
    for (const char *f : {"BDATE", "EDATE"})
        grid->SetColumnWidth(QLatin1String(f), 140);
    // Zero amounts of the money columns are drawn empty.
    for (const char *f : {"BMONEY", "SL", "NUM", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "EMONEY"}) {
        grid->SetColumnZeroBlank(QLatin1String(f), true);
        // SL and NUM are counts and get no two-decimal format. The QByteArray wrapper makes this a
        // comparison of text; two plain char pointers would compare by address.
        if (QByteArray(f) != "SL" && QByteArray(f) != "NUM")
            grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
    }
}

void TF3731::InitForm(const Trecord &record)
{
    TFrm_Base_Qry::InitForm(record);
    SetBodyParam(QStringList{});
    SetBP(4, QStringLiteral("NOID"));
    SetBP(14, QStringLiteral("SL,NUM,S1,S2,S3,S4,S5,S6,S7,EMONEY"));
    // The dialog and its last entries outlive this call; later calls go straight to showing it.
    if (!m_filterDialog) {
        m_filterDialog = new TF3731F(this);
        m_filterDialog->SetUserParam(ModuleKey());
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TF3731::Act_LocateExecute()
{
    // Without a filter or after a cancel, the list on screen stays as it was.
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    // The text is joined as list statement, WHERE, predicate and order, so the list statement must
    // not bring its own WHERE and Condition must not be empty.
    SetBP(1, zarvo::retail::handOverListSql(G_CHKCK(), G_UserId()) + QStringLiteral(" WHERE ")
                 + Filter()->Condition + QStringLiteral(" ORDER BY D703.NOID"));
    SetBP(7, QString());
    SetCaptionLine(Filter()->Caption);
    // Drops the user's column sorting, so the new rows appear in the NOID order of the statement.
    // This has to happen before the data is fetched.
    DBGridEh()->ClearSortOrder();
    GetData();
}
