/*
 * Builds a detail and a summary report for customers or suppliers, each able to draw on one of two
 * sources, the ledger or the actual receipts. The filter turns the chosen source, period and
 * partner into a command and a caption, which the report takes over once the dialog is accepted.
 * Each report remembers the chosen source in m_ledger, and its columns, footer, colouring or
 * visible grid follow from that flag. It therefore has to be set before the layout and the load
 * that depend on it.
 */
#include "settlementreports.h"

#include "common/dispinfo.h"
#include "common/session_globals.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::settlement::ReportType;
using zarvo::settlement::S;
using zarvo::settlement::SettlementReportChoice;
using zarvo::settlement::SettlementSpec;

namespace {

// True for the receivables side. It decides between customer and supplier wording and between the
// two filter classes of each report.
bool customers(const SettlementSpec &s)
{
    return s.side == zarvo::settlement::Side::Receivables;
}

// A source button inside a frame of its colour, the frame drawn only while it is chosen.
QRadioButton *sourceButton(QWidget *parent, const char *name, const QString &text, QFrame **frame,
                           const QColor &colour, QLayout *into)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("Frame_") + QLatin1String(name));
    // The selector names this one frame, so the border does not spread to frames or labels inside
    // it. SourceClick replaces this style when it runs and spells out the same two colours, so a
    // change of colour belongs in both places.
    f->setStyleSheet(QStringLiteral("QFrame#Frame_%1 { border: 2px solid %2; }")
                         .arg(QLatin1String(name), colour.name()));
    auto *row = new QHBoxLayout(f);
    auto *b = new QRadioButton(text, f);
    b->setObjectName(QLatin1String(name));
    row->addWidget(b);
    into->addWidget(f);
    *frame = f;
    return b;
}

} // namespace

// ---- the filter ----------------------------------------------------------------------------------

TSettlementReportFilter::TSettlementReportFilter(const SettlementSpec &twin, bool summary,
                                                 QWidget *owner)
    : TFrm_Sys_Filter(owner), m_spec(twin), m_summary(summary)
{
    // Index 0 is the title for the detail report and index 1 the one for the summary.
    setWindowTitle(S(twin.filterTitles[summary ? 1 : 0]));
    auto *layout = new QVBoxLayout(Panel());
    auto *sources = new QHBoxLayout;
    BSCHK1 = sourceButton(Panel(), "BSCHK1", S(twin.sourceButtons[0]), &Frame1,
                          QColor(0x00, 0x80, 0x00), sources);
    BSCHK2 = sourceButton(Panel(), "BSCHK2", S(twin.sourceButtons[1]), &Frame2,
                          QColor(0x00, 0x00, 0xC0), sources);
    // The frames part the buttons: one group keeps them exclusive.
    auto *group = new QButtonGroup(this);
    group->addButton(BSCHK1);
    group->addButton(BSCHK2);
    // Checked before the toggled signals are connected, so nothing reacts yet; the SourceClick
    // call at the end of the constructor sets the matching look.
    BSCHK1->setChecked(true);
    layout->addLayout(sources);

    // Only the summary has report types. In the detail filter ReportTypes and the four buttons are
    // not created, which is why SourceClick and Choice test the pointers.
    if (summary) {
        ReportTypes = new QWidget(Panel());
        auto *types = new QHBoxLayout(ReportTypes);
        types->setContentsMargins(0, 0, 0, 0);
        types->addWidget(new QLabel(QStringLiteral("報表類型："), ReportTypes));
        int n = 0;
        // The loop goes over the addresses of the members, so each new button is stored in its own
        // field. n counts from 1 for the object names while ReportType counts from 0, so RB1
        // stands for value 0 and RB4 for value 3.
        for (QRadioButton **rb : {&RB1, &RB2, &RB3, &RB4}) {
            ++n;
            *rb = new QRadioButton(
                zarvo::settlement::reportTypeName(static_cast<ReportType>(n - 1)), ReportTypes);
            (*rb)->setObjectName(QStringLiteral("RB%1").arg(n));
            types->addWidget(*rb);
        }
        RB1->setChecked(true);
        layout->addWidget(ReportTypes);
    }

    auto *grid = new QGridLayout;
    // The detail filter of payments names its edit as the entry does.
    const char *editName = !summary && customers(twin) ? "KH_ID" : "KH_GYS_ID";
    KH_ID = NewLinkEdit(editName, twin.filterPartnerCode, S(twin.partnerWord), Panel());
    KH_ID->setMaxLength(10);
    KH_ID->CheckBlank = false;
    KH_ID->SearchOnType = true;
    // Creates both date edits, so it must come before the row that places them and before their
    // signals are connected.
    NewPeriodEdits(BDATE, EDATE);
    titDATE = NewDaysLabel();
    grid->addWidget(new QLabel(customers(twin) ? QStringLiteral("客    戶：")
                                               : QStringLiteral("供 應 商："),
                               Panel()),
                    0, 0);
    grid->addWidget(KH_ID, 0, 1);
    AddRangeRow(grid, 1, QStringLiteral("日    期："), BDATE, EDATE);
    grid->addWidget(titDATE, 1, 4);
    layout->addLayout(grid);

    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { BDATEChange(); });
    // One click toggles both buttons, one off and one on, so the slot runs twice. It reads the
    // state afresh each time and ends with the same result.
    for (QRadioButton *b : {BSCHK1, BSCHK2})
        connect(b, &QRadioButton::toggled, this, [this] { SourceClick(); });
    KH_ID->AddExitHandler([this] { KH_ID->RunOwnChecks(); });
    // The first look is set by hand, because no signal has been raised since the connections were
    // made.
    SourceClick();
}

void TSettlementReportFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    khLookup->init(KH_ID, QString(), false);
}

// Sets the default period from the first day of the current month up to today.
void TSettlementReportFilter::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    const QDate today = zarvo::today();
    BDATE->SetDate(QDate(today.year(), today.month(), 1));
    EDATE->SetDate(today);
    // Called directly because textChanged is not raised when a date edit already holds the same
    // text; the day count is then still filled in.
    BDATEChange();
}

// Escape closes an open partner lookup first and leaves the filter standing. A second Escape, with
// the lookup gone, reaches the base dialog.
void TSettlementReportFilter::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && khLookup && khLookup->isShowing()) {
        khLookup->CloseLookup();
        event->accept();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

bool TSettlementReportFilter::LedgerChosen() const
{
    // The two buttons are exclusive and one is checked from the start, so false means that the
    // actual receipts are chosen.
    return BSCHK1->isChecked();
}

// Makes the frames and the report types follow the chosen source. Both the frame shape and the
// style sheet are changed, so the frame not chosen loses its border entirely.
void TSettlementReportFilter::SourceClick()
{
    const bool ledger = LedgerChosen();
    Frame1->setFrameShape(ledger ? QFrame::Box : QFrame::NoFrame);
    Frame2->setFrameShape(ledger ? QFrame::NoFrame : QFrame::Box);
    Frame1->setStyleSheet(ledger ? QStringLiteral("QFrame#Frame_BSCHK1 { border: 2px solid #008000; }")
                                 : QString());
    Frame2->setStyleSheet(ledger ? QString()
                                 : QStringLiteral("QFrame#Frame_BSCHK2 { border: 2px solid #0000c0; }"));
    // The report type applies only to the actual receipts. Hiding the buttons does not reset them,
    // so the earlier choice is back when the user returns to that source.
    if (ReportTypes)
        ReportTypes->setVisible(!ledger);
}

void TSettlementReportFilter::BDATEChange()
{
    // Only with both dates filled; an unfinished date is no error here.
    if (BDATE->IsBlank() || EDATE->IsBlank() || !BDATE->Date().isValid() || !EDATE->Date().isValid())
        return;
    titDATE->setText(zarvo::report::ReportPeriod{BDATE->Date(), EDATE->Date()}.daysText());
}

// Collects the filter's state in one value for the SQL and caption functions. With RB1 checked, or
// in the detail filter where there are no type buttons, the type keeps the default of
// SettlementReportChoice.
SettlementReportChoice TSettlementReportFilter::Choice() const
{
    SettlementReportChoice c;
    c.ledger = LedgerChosen();
    c.from = BDATE->Date();
    c.to = EDATE->Date();
    c.partner = KH_ID->text().trimmed();
    if (RB2 && RB2->isChecked())
        c.type = ReportType::Monthly;
    else if (RB3 && RB3->isChecked())
        c.type = ReportType::Yearly;
    else if (RB4 && RB4->isChecked())
        c.type = ReportType::None;
    return c;
}

void TSettlementReportFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    // The dates are not compared with each other; each must be a date.
    CheckDate(BDATE);
    // Both dates are checked before Choice reads them, so the commands below are built from real
    // dates.
    CheckDate(EDATE);
    const SettlementReportChoice c = Choice();
    // The ledger uses one command function for both reports, with 0 for the summary and 1 for the
    // detail. The actual receipts have a separate function for each.
    if (m_summary) {
        Condition = c.ledger ? zarvo::settlement::ledgerCommand(m_spec, 0, c)
                             : zarvo::settlement::actualSummarySql(m_spec, c);
        Caption = zarvo::settlement::summaryReportCaption(m_spec, c);
    } else {
        Condition = c.ledger ? zarvo::settlement::ledgerCommand(m_spec, 1, c)
                             : zarvo::settlement::actualDetailCommand(m_spec, c);
        Caption = zarvo::settlement::detailReportCaption(m_spec, c);
    }
}

// ---- the detail report ---------------------------------------------------------------------------

TSettlementDetailReport::TSettlementDetailReport(const SettlementSpec &twin, QWidget *owner)
    : TFrm_Report_Grouped(owner), m_spec(twin)
{
    setWindowTitle(S(twin.reportTitles[0]));
}

void TSettlementDetailReport::FormCreate()
{
    TFrm_Report_Grouped::FormCreate();
    for (const char *name : {"Act_ShowReport", "Act_Order"})
        HideAction(QLatin1String(name));
    // Gives the grid its columns before any query has run; Act_LocateExecute applies the layout
    // again once the source is known.
    ApplyLayout();
}

// Sets the grid up for the source held in m_ledger. The ledger shows partner, document and four
// amounts, while the actual receipts show a class column and one amount.
void TSettlementDetailReport::ApplyLayout()
{
    TDBGridEh *grid = DBGridEh();
    if (m_ledger) {
        grid->SetColumns({QStringLiteral("KH_GYS_ID"), QStringLiteral("KG_NAME"),
                          QStringLiteral("BDATE"), QStringLiteral("NOID"), QStringLiteral("MNAME"),
                          QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                          QStringLiteral("D")});
        grid->SetColumnTitle(QStringLiteral("KH_GYS_ID"), S(m_spec.partnerCodeTitle));
        grid->SetColumnTitle(QStringLiteral("KG_NAME"), S(m_spec.partnerNameTitle));
        grid->SetColumnTitle(QStringLiteral("BDATE"), QStringLiteral("日期"));
        grid->SetColumnTitle(QStringLiteral("NOID"), QStringLiteral("單號"));
        grid->SetColumnTitle(QStringLiteral("MNAME"), QStringLiteral("類型"));
        grid->SetColumnTitle(QStringLiteral("A"), S(m_spec.ledgerDue));
        grid->SetColumnTitle(QStringLiteral("B"), S(m_spec.ledgerOffset));
        grid->SetColumnTitle(QStringLiteral("C"), S(m_spec.ledgerPaid));
        grid->SetColumnTitle(QStringLiteral("D"), QStringLiteral("結存"));
        // Rows of one partner follow each other with the same code and name, so repeats are left
        // blank to make the blocks easier to see.
        for (const char *f : {"KH_GYS_ID", "KG_NAME"})
            grid->SetHideDuplicates(QLatin1String(f), true);
        for (const char *f : {"A", "B", "C", "D"})
            grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
    } else {
        // The class column carries the receipt type on detail rows and the group texts on the
        // others.
        grid->SetColumns({QStringLiteral("class"), QStringLiteral("BDATE"), QStringLiteral("NOID"),
                          QStringLiteral("WL_NAME"), QStringLiteral("MONEY")});
        grid->SetColumnTitle(QStringLiteral("class"), S(m_spec.typeCaption));
        grid->SetColumnTitle(QStringLiteral("BDATE"), QStringLiteral("日期"));
        grid->SetColumnTitle(QStringLiteral("NOID"), QStringLiteral("單號"));
        grid->SetColumnTitle(QStringLiteral("WL_NAME"), S(m_spec.accountCaption));
        grid->SetColumnTitle(QStringLiteral("MONEY"), QStringLiteral("金額"));
        grid->SetColumnFormat(QStringLiteral("MONEY"), QStringLiteral("0.00"));
        // Switches off what the ledger layout switched on, so the setting does not carry over when
        // the user changes from the ledger to the receipts.
        for (const char *f : {"KH_GYS_ID", "KG_NAME"})
            grid->SetHideDuplicates(QLatin1String(f), false);
    }
}

void TSettlementDetailReport::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Grouped::InitForm(copy);
    SetBP(14, QStringLiteral("A,B,C,D"));
    // The filter is created only once, so a later InitForm keeps the source, partner and dates the
    // user chose last.
    if (!m_filterDialog) {
        m_filterDialog = customers(m_spec) ? static_cast<TSettlementReportFilter *>(new TIW631MF(this))
                                           : new TIW641MF(this);
        m_filterDialog->SetUserParam(ModuleKey(), UserParam(2), UserParam(3), UserParam(4),
                                     UserParam(5), UserParam(6));
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TSettlementDetailReport::Act_LocateExecute()
{
    // If the dialog is cancelled the method stops before anything is touched, so the report on
    // screen stays with its caption.
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    // The old rows go first, because the two sources have different fields and the old ones would
    // otherwise stand under the new columns. The flag is then read before ApplyLayout, which
    // depends on it.
    AdoQry_Main()->clear();
    SetCaptionLine(Filter()->Caption);
    m_ledger = m_filterDialog->LedgerChosen();
    ApplyLayout();
    // Names the amount fields for the chosen source. D is left out for the ledger because it is a
    // running balance.
    SetBP(14, m_ledger ? QStringLiteral("A,B,C") : QStringLiteral("MONEY"));
    SetBP(1, Filter()->Condition);
    SetBP(7, QString());
    GetData();
}

bool TSettlementDetailReport::GetData()
{
    // The footer is set after the base load, so the ledger's choice of sums is the one that stays.
    const bool ok = TFrm_Report_Grouped::GetData();
    // The ledger's rows carry no groups: its footer sums the movements A, B, C (a sum of running
    // balances means nothing).
    if (m_ledger)
        DBGridEh()->SetFooterSums({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    return ok;
}

void TSettlementDetailReport::DBGridEhGetCellParams(int row, const QString &field,
                                                    QColor &background)
{
    // Group colouring is needed only for the actual receipts. For the ledger the background is
    // left as it was passed in.
    if (!m_ledger)
        TFrm_Report_Grouped::DBGridEhGetCellParams(row, field, background);
}

QString TSettlementDetailReport::PrintKey() const
{
    // The two sources print with different columns and so need separate keys. A module key of 631
    // becomes 6310 for the ledger and 6311 for the receipts.
    return ModuleKey() + (m_ledger ? QStringLiteral("0") : QStringLiteral("1"));
}

void TSettlementDetailReport::Act_PrintExecute()
{
    RefuseWithoutQuery();
    // The print window works under the source's own key only during the base call. Afterwards the
    // plain module key is put back for whatever uses the window next.
    PrintWindow()->SetUserParam(PrintKey(), QStringLiteral("Q"), UserParam(3), UserParam(4),
                                UserParam(5), UserParam(6));
    TFrm_Report_Grouped::Act_PrintExecute();
    PrintWindow()->SetUserParam(ModuleKey(), QStringLiteral("Q"), UserParam(3), UserParam(4),
                                UserParam(5), UserParam(6));
}

// ---- the summary report --------------------------------------------------------------------------

TSettlementSummaryReport::TSettlementSummaryReport(const SettlementSpec &twin, QWidget *owner)
    : TFrm_Report_Summary(owner), m_spec(twin)
{
    setWindowTitle(S(twin.reportTitles[1]));
    // A second grid with fixed columns serves the ledger, while the base grid takes its columns
    // from the query. It is inserted just before the base grid, and since only one of them is
    // shown, they appear to share one place.
    m_grid2 = new TDBGridEh(this);
    m_grid2->setObjectName(QStringLiteral("DBGridEh2"));
    m_grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), m_grid2, 1);
    m_grid2->hide();
}

void TSettlementSummaryReport::FormCreate()
{
    TFrm_Report_Summary::FormCreate();
    HideAction(QStringLiteral("Act_ShowReport"));
    HideAction(QStringLiteral("Act_Order"));
    // The action may be absent, so it is tested before its text is changed.
    if (QAction *locate = Action(QStringLiteral("Act_Locate"))) {
        locate->setText(QStringLiteral("匯總"));
        locate->setToolTip(QStringLiteral("匯總"));
    }
    CountLabel()->hide();
    QStringList fields{QStringLiteral("KH_GYS_ID"), QStringLiteral("KG_NAME"), QStringLiteral("A"),
                       QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    m_grid2->SetColumns(fields);
    m_grid2->SetColumnTitle(QStringLiteral("KH_GYS_ID"), S(m_spec.partnerCodeTitle));
    m_grid2->SetColumnTitle(QStringLiteral("KG_NAME"), S(m_spec.partnerNameTitle));
    const char *const amounts[] = {"A", "B", "C", "D"};
    // The letters and the captions in the spec share one index, so summaryCaptions must list its
    // texts in the order A, B, C, D.
    for (int i = 0; i < 4; ++i) {
        m_grid2->SetColumnTitle(QLatin1String(amounts[i]), S(m_spec.summaryCaptions[i]));
        m_grid2->SetColumnFormat(QLatin1String(amounts[i]), QStringLiteral("0.00"));
    }
    // All four amounts are summed here, D included, whereas the footer of the detail ledger leaves
    // D out.
    m_grid2->SetFooterSums({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                            QStringLiteral("D")});
}

void TSettlementSummaryReport::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Summary::InitForm(copy);
    if (!m_filterDialog) {
        m_filterDialog = customers(m_spec) ? static_cast<TSettlementReportFilter *>(new TIW631GF(this))
                                           : new TIW641GF(this);
        m_filterDialog->SetUserParam(ModuleKey(), UserParam(2), UserParam(3), UserParam(4),
                                     UserParam(5), UserParam(6));
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

TDBGridEh *TSettlementSummaryReport::FrontGrid() const
{
    return m_ledger ? m_grid2 : DBGridEh();
}

// Binds the dataset to one grid and detaches it from the other, so the hidden grid does not follow
// the data. Focus is set last, once the front grid is visible and can take it.
void TSettlementSummaryReport::BringToFront(bool ledger)
{
    m_ledger = ledger;
    if (ledger) {
        DBGridEh()->SetDataset(nullptr);
        DBGridEh()->hide();
        m_grid2->SetDataset(AdoQry_Main());
        m_grid2->show();
    } else {
        m_grid2->SetDataset(nullptr);
        m_grid2->hide();
        DBGridEh()->SetDataset(AdoQry_Main());
        DBGridEh()->show();
    }
    FrontGrid()->setFocus(Qt::OtherFocusReason);
}

void TSettlementSummaryReport::Act_LocateExecute()
{
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    const bool ledger = m_filterDialog->LedgerChosen();
    // The grid in front is bound only after the load: the base grid takes the query's columns.
    m_ledger = ledger;
    SetBP(1, Filter()->Condition);
    SetBP(7, QString());
    // For the actual receipts the base grid is bound before the load, so that it can take the
    // columns of the new query. A sort order from an earlier query is cleared because its column
    // may no longer exist.
    if (!ledger) {
        DBGridEh()->SetDataset(AdoQry_Main());
        DBGridEh()->ClearSortOrder();
    }
    GetData();
    SetCaptionLine(Filter()->Caption);
    // Shows the grid that belongs to the loaded data, after the load, so the ledger grid is bound
    // to rows that are already complete.
    BringToFront(ledger);
}

void TSettlementSummaryReport::Act_RefreshExecute()
{
    RefuseWithoutQuery();
    TFrm_Report_Summary::Act_RefreshExecute();
    // Uses the source of the last accepted query and not the present state of the filter buttons,
    // so the grid in front matches the data being refreshed.
    BringToFront(m_ledger);
}
