/*
 * Lets the user choose sources, period and grouping for a purchase or sales summary and turns the
 * choice into one SQL text. The filter gathers the choice, has it checked, and leaves the result
 * in Condition and Caption. The window creates that filter once, passes its parameters on, and
 * takes the column widths from the filter's grouping rows on each acceptance. Both sides share the
 * code and differ by ReportSide.
 */
#include "summaryreports.h"

#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::trade::ReportChoice;
using zarvo::trade::ReportSide;
using zarvo::trade::SummaryPeriod;

namespace {

bool isSales(ReportSide side)
{
    return side == ReportSide::Sales;
}

// Buttons in the order the dialog shows them.
const int kPurchaseTags[] = {1, 2, 6, 7, 4, 5, 3};
// Sales offers tag 8 where purchase offers tag 4; the other tags and their places are the same.
const int kSalesTags[] = {1, 2, 6, 7, 8, 5, 3};

} // namespace

// ---- the filter ----------------------------------------------------------------------------------

TSummaryReportFilter::TSummaryReportFilter(QWidget *owner, ReportSide side)
    : zarvo::linkpack::TReportFilter(owner, isSales(side) ? 11020 : 11030,
                                     isSales(side) ? QStringLiteral("客    戶")
                                                   : QStringLiteral("供 應 商"),
                                     QStringLiteral("業 務 員")),
      Side(side)
{
    const bool sales = isSales(side);
    setObjectName(sales ? QStringLiteral("TF3214F") : QStringLiteral("TF3204F"));
    setWindowTitle(sales ? QStringLiteral("銷售匯總表") : QStringLiteral("採購匯總表"));
    // Purchase has no POS source, so BSCHK1_0 stays null there and must be tested before use, as
    // Choice() does.
    if (sales)
        BSCHK1_0 = AddSource("BSCHK1_0", QStringLiteral("POS"));
    BSCHK1_1 = AddSource("BSCHK1_1", sales ? QStringLiteral("銷售") : QStringLiteral("進貨"));
    BSCHK1_2 = AddSource("BSCHK1_2", QStringLiteral("退貨"));
    BSCHK2_2->setText(QStringLiteral("非現金"));
    PeriodButton()->setText(QStringLiteral("時段"));

    QGroupBox *type = OptionBox();
    type->setTitle(QStringLiteral("報表類型"));
    type->show();
    RB1 = AddRadio(type, "RB1", QStringLiteral("日報表"));
    RB2 = AddRadio(type, "RB2", QStringLiteral("月報表"));
    RB3 = AddRadio(type, "RB3", QStringLiteral("年報表"));
    RB4 = AddRadio(type, "RB4", QStringLiteral("不計日期"));
    RB1->setChecked(true);
    auto *splitBox = new QGroupBox(QStringLiteral("分色分碼"), Panel());
    splitBox->setObjectName(QStringLiteral("Label11"));
    splitBox->setLayout(new QVBoxLayout);
    BSCHK3_1 = AddRadio(splitBox, "BSCHK3_1", QStringLiteral("區分"));
    BSCHK3_2 = AddRadio(splitBox, "BSCHK3_2", QStringLiteral("不分"));
    BSCHK3_1->setChecked(true);
    BoxRow()->addWidget(splitBox);
    auto *hint = new QLabel(QStringLiteral("匯總組合             繫統提示：如選定區分色碼，繫統默認將款號"
                                           "添加入分組項目中"),
                            Panel());
    // The cast relies on the panel's layout being a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel()->layout())->addWidget(hint);
    for (int tag : sales ? QVector<int>(std::begin(kSalesTags), std::end(kSalesTags))
                         : QVector<int>(std::begin(kPurchaseTags), std::end(kPurchaseTags)))
        AddGroupButton(tag, zarvo::trade::summaryButtonText(side, tag));
    // One connection is enough: the two radio buttons share a box, so choosing either one toggles
    // BSCHK3_1.
    connect(BSCHK3_1, &QRadioButton::toggled, this, [this] { BSCHK3_1Click(); });
    // The OK button has a different task on each side, see btn_okClick.
    btn_ok->setText(sales ? QStringLiteral("期間內無銷售商品") : QStringLiteral("按自定義匯總"));
    BSCHK3_1Click();
}

void TSummaryReportFilter::FormCreate()
{
    zarvo::linkpack::TReportFilter::FormCreate();
    // Stored choices load when the dialog is made (they are saved whenever it closes).
    EnableStore(true);
    // Loading the stored choices may have changed the split option, so the buttons are matched to
    // it again.
    BSCHK3_1Click();
}

// Loads the grouping rows and sets the period from the first of the current month to today. If the
// query fails, m_rows keeps what it had; while it is empty, group() aborts.
void TSummaryReportFilter::InitForm()
{
    zarvo::linkpack::TReportFilter::InitForm();
    zarvo::Dataset read;
    if (opensql(read, ModuleKey(), zarvo::trade::groupRowsSql(ModuleKey())))
        m_rows = zarvo::trade::groupRowsFrom(read.toResultSet());
    const QDate today = zarvo::today();
    BDATE->SetDate(QDate(today.year(), today.month(), 1));
    EDATE->SetDate(today);
    BDATEChange();
}

// Tags 2 and 7 can be pressed only while colours and sizes are not split. GroupButton may return
// null, hence the test.
void TSummaryReportFilter::BSCHK3_1Click()
{
    const bool whole = BSCHK3_2->isChecked();
    for (int tag : {2, 7}) {
        if (QPushButton *b = GroupButton(tag))
            b->setEnabled(whole);
    }
}

// Snapshot of the dialog as plain values, so that the SQL builders need no widgets.
ReportChoice TSummaryReportFilter::Choice() const
{
    ReportChoice c;
    c.side = Side;
    c.period = Period();
    c.pos = BSCHK1_0 && BSCHK1_0->isChecked();
    c.documents = BSCHK1_1->isChecked();
    c.returns = BSCHK1_2->isChecked();
    c.cash = BSCHK2_1->isChecked();
    c.onAccount = BSCHK2_2->isChecked();
    c.partner = KH_ID->text().trimmed();
    c.style = wl_id->text().trimmed();
    c.salesperson = YW_ID->text().trimmed();
    c.warehouse = CK_ID->text().trimmed();
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    // Sales always shows cost here; purchase does so only when parameter 6 is "1", which the
    // window derives from the ot1 right.
    c.costVisible = isSales(Side) || UserParam(6) == QLatin1String("1");
    return c;
}

// Falls back to daily when none of the other three is checked.
SummaryPeriod TSummaryReportFilter::ChosenPeriod() const
{
    if (RB2->isChecked())
        return SummaryPeriod::Monthly;
    if (RB3->isChecked())
        return SummaryPeriod::Yearly;
    if (RB4->isChecked())
        return SummaryPeriod::None;
    return SummaryPeriod::Daily;
}

// Translates the button into the metadata letter for this side. A null letter means the tag has no
// grouping, and the action stops.
void TSummaryReportFilter::btn_group(int tag)
{
    const QChar letter = zarvo::trade::summaryLetter(Side, tag);
    if (letter.isNull())
        abortAction();
    group(letter);
}

// Validates first and writes Condition and Caption last, so a choice refused on the way leaves
// both as the base OK handling left them. That handling is called by its qualified name, which
// avoids running the btn_okClick below.
void TSummaryReportFilter::group(QChar letter)
{
    TFrm_Sys_Filter::btn_okClick();
    CheckDates();
    if (m_rows.isEmpty())
        abortAction();
    const ReportChoice c = Choice();
    Refuse(zarvo::trade::summaryRefusal(c));
    const QString sql = zarvo::trade::summarySql(c, m_rows, letter, ChosenPeriod(),
                                                 BSCHK3_1->isChecked(), G_CM());
    // An empty text means no summary could be built from the rows for this letter.
    if (sql.isEmpty())
        abortAction();
    Condition = sql;
    Caption = zarvo::trade::summaryCaption(c);
}

void TSummaryReportFilter::ALLNO()
{
    CheckDates();
    const QString caption = Caption;
    // Only the period enters this query; sources, partner, style and warehouse are not considered.
    Condition = zarvo::trade::unsoldGoodsSql(Period());
    Caption = caption;
}

// Sales lists the goods without a sale. Purchase builds the custom summary, letter '*', with
// PressedTag 0 because no grouping button was pressed.
void TSummaryReportFilter::btn_okClick()
{
    if (isSales(Side)) {
        ALLNO();
    } else {
        PressedTag = 0;
        group(QLatin1Char('*'));
    }
}

// ---- the window ----------------------------------------------------------------------------------

TSummaryReportWindow::TSummaryReportWindow(QWidget *owner, ReportSide side)
    : TFrm_Report_Summary(owner), m_side(side)
{
    setWindowTitle(isSales(side) ? QStringLiteral("銷售匯總表") : QStringLiteral("採購進貨匯總表"));
    if (isSales(side))
        FooterNames << QStringLiteral("吊牌合計") << QStringLiteral("毛利");
    else
        CentredNames << QStringLiteral("規格");
    // Locating opens the summary choice in these windows, so the action is captioned accordingly.
    QAction *locate = Action(QStringLiteral("Act_Locate"));
    locate->setText(QStringLiteral("匯總"));
    locate->setToolTip(QStringLiteral("匯總"));
}

// The filter is created on the first call and reused later, which also keeps the accepted signal
// from being connected twice.
void TSummaryReportWindow::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Summary::InitForm(copy);
    SetBP(14, QStringLiteral("尺碼|0,尺碼|1,尺碼|2,尺碼|3,尺碼|4,尺碼|5,尺碼|6,尺碼|7,尺碼|8,尺碼|9,"
                             "尺碼|STOT"));
    if (!m_filterDialog) {
        m_filterDialog = isSales(m_side) ? static_cast<TSummaryReportFilter *>(new TF3214F(this))
                                         : new TF3204F(this);
        // Sales passes Param6 through, while purchase turns the ot1 right into "1" or "0" for
        // Choice() to read.
        const QString sixth = isSales(m_side) ? copy.Param6
                                              : (copy.rights.ot1 ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4,
                                     copy.Param5, sixth);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
        // The widths are rebuilt from scratch on each acceptance; without the clear they would
        // pile up.
        connect(m_filterDialog, &QDialog::accepted, this, [this] {
            MetadataWidths.clear();
            for (const zarvo::trade::GroupRow &g : m_filterDialog->Metadata())
                MetadataWidths.append({g.name, g.width});
        });
    }
    Act_LocateExecute();
}

void TSummaryReportWindow::Act_LocateExecute()
{
    TFrm_Report_Summary::Act_LocateExecute();
}

void TSummaryReportWindow::Act_RefreshExecute()
{
    // Parameter 9 is blanked after the refresh, so whatever it held during the refresh does not
    // stay.
    TFrm_Report_Summary::Act_RefreshExecute();
    SetBP(9, QString());
}
