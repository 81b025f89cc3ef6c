/*
 * Builds the SQL for two yearly amount reports and runs it from a filter dialog and a report
 * window. The dialog turns its dates and style into Condition and Caption; after it is accepted,
 * the window wraps the condition in a SYS_JX call, loads the result and deletes the seed row. The
 * module number, 263 or 273, picks the query branches, titles and dialog class. A load has to be
 * followed by DropSeed, on refresh as well as on a new search.
 */
#include "annualreports.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace zarvo::trade {

namespace {

// Doubles embedded quotes so the value stays one SQL literal: O'Neil becomes 'O''Neil'. The
// parameter is a copy, so the caller's string is unchanged.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The members point at string literals, so copying a Branch is cheap and leaves nothing to free. A
// non-empty where must end in "AND ", because the date condition is appended straight after it.
struct Branch {
    const char *label, *from, *amount, *warehouse, *where;
};

// The (label, month, amount) branches of each report.
QVector<Branch> branchesOf(int module)
{
    // Returns are subtracted with "0-", so they appear as negative amounts under their own label.
    if (module == 263)
        return {{"進", "D8101A INNER JOIN D8101 ON D8101A.NOID = D8101.NOID", "D8101A.MONEY", "D8101.CK_ID", ""},
                {"退", "D8102A INNER JOIN D8102 ON D8102A.NOID = D8102.NOID", "0-D8102A.SMONEY", "D8102.CK_ID", ""}};
    // V_D712 is read twice and split by the sign of the S0 to S9 sum; a sum of zero lands in
    // neither half. Its SMONEY is used as stored, unlike that of D8202A, which is negated.
    // Branches with the same label end up in the same year row.
    return {{" 銷售", "D8201A INNER JOIN D8201 ON D8201A.NOID = D8201.NOID", "D8201A.SMONEY", "D8201.CK_ID", ""},
            {" 銷售", "V_D712 A", "A.SMONEY", "A.CK_ID", "(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9)>0 AND "},
            {"退換", "D8202A INNER JOIN D8202 ON D8202A.NOID = D8202.NOID", "0-D8202A.SMONEY", "D8202.CK_ID", ""},
            {"退換", "V_D712 A", "A.SMONEY", "A.CK_ID", "(A.S0+A.S1+A.S2+A.S3+A.S4+A.S5+A.S6+A.S7+A.S8+A.S9)<0 AND "}};
}

} // namespace

QString annualCondition(const zarvo::report::ReportPeriod &p, const QString &style)
{
    // The upper bound is the day after the end date, exclusive, so entries with a time on the last
    // day still count: an end of 2024-12-31 gives BDATE<'2025-01-01'.
    QString s = QStringLiteral(" (BDATE>='%1' AND BDATE<'%2')")
                    .arg(p.from.toString(QStringLiteral("yyyy-MM-dd")),
                         p.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    if (!style.trimmed().isEmpty())
        s += QStringLiteral(" and (K_ID=") + quoted(style.trimmed()) + QLatin1Char(')');
    return s;
}

QString annualInner(int module, const QString &condition, bool rightsInForce, const QString &userId)
{
    // Being first in the UNION, this SELECT names the result columns. Its zero amounts add nothing
    // to any sum, and both modules use group 263.
    QStringList parts{QStringLiteral(" SELECT '%1' as YY, SHOW_WIDTH, 0 as MONEY FROM sys_GROUP where (GROUP_ID = 263) ")
                          .arg(QLatin1String(kAnnualSeed))};
    for (const Branch &b : branchesOf(module)) {
        // A BDATE of 2024-03-15 in the first 263 branch gives the label 2024進 and month 3; the
        // cast drops the leading zero, matching the field names 1 to 12. All six values go into
        // one arg call, so a percent sign typed in the style is not taken for a placeholder.
        parts << QStringLiteral(" SELECT substr(BDATE,1,4)||'%1' as YY, CAST(substr(BDATE,6,2) AS integer) as MM, "
                                "%2 FROM %3 where %4%5%6")
                     .arg(QString::fromUtf8(b.label), QLatin1String(b.amount), QLatin1String(b.from),
                          QLatin1String(b.where), condition,
                          zarvo::report::warehouseScope(QLatin1String(b.warehouse), rightsInForce, userId));
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString annualCall(int module, const QString &condition, bool rightsInForce, const QString &userId)
{
    QString inner = annualInner(module, condition, rightsInForce, userId);
    // The whole query travels inside a quoted parameter, so its quotes are doubled a second time:
    // 'O''Neil' becomes ''O''''Neil''.
    return QStringLiteral("EXEC SYS_JX @param1='") + inner.replace(QLatin1Char('\''), QLatin1String("''"))
           + QStringLiteral("',@param2='wl_id',@param3='ck_name',@param4='kc',@selectstr='',@innerstr='order by wl_id'");
}

} // namespace zarvo::trade

// ---- the dialog ------------------------------------------------------------------------------------

TAnnualReportFilter::TAnnualReportFilter(QWidget *owner, int module) : TFrm_Sys_Filter(owner), m_module(module)
{
    setObjectName(QStringLiteral("TF%1F").arg(3000 + module));
    setWindowTitle(module == 263 ? QStringLiteral("採購年報表(金額)") : QStringLiteral("銷售年報表(銷售額)"));
    auto *grid = new QGridLayout(Panel());
    WL_ID = new TLinkEdit(Panel());
    WL_ID->setObjectName(QStringLiteral("WL_ID"));
    WL_ID->setMaxLength(20);
    // A blank style is a valid choice: annualCondition then leaves out the K_ID test.
    WL_ID->CheckBlank = false;
    WL_ID->SetCaption(QStringLiteral("款號"));
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(Panel());
    titDATE->setObjectName(QStringLiteral("titDATE"));
    grid->addWidget(new QLabel(QStringLiteral("款    號"), Panel()), 0, 0);
    grid->addWidget(WL_ID, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("帳目日期"), Panel()), 1, 0);
    grid->addWidget(BDATE, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 1, 2);
    grid->addWidget(EDATE, 1, 3);
    grid->addWidget(titDATE, 1, 4);
    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { datechange(); });
    const QDate today = zarvo::today();
    // The default period runs from 1 January of the current year to today.
    BDATE->SetDate(QDate(today.year(), 1, 1));
    EDATE->SetDate(today);
}

void TAnnualReportFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    // kLookup stays null until this point, which is why FormKeyDown tests it first.
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(WL_ID);
}

void TAnnualReportFilter::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    datechange();
}

void TAnnualReportFilter::datechange()
{
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    // While a date is half typed it is invalid, and the label keeps its previous text.
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

void TAnnualReportFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    CheckDate(BDATE);
    CheckDate(EDATE);
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    // The period is checked before Condition and Caption are assigned. No return follows
    // abortAction, so a refusal relies on that call not coming back.
    const QString refusal = p.refusal();
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        BDATE->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    Condition = zarvo::trade::annualCondition(p, WL_ID->text());
    Caption = QStringLiteral("●帳目日期") + p.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ")
              + p.to.toString(QStringLiteral("yyyy-MM-dd"));
    if (!WL_ID->text().trimmed().isEmpty())
        Caption += QStringLiteral(" ●款    號=") + WL_ID->text().trimmed();
}

void TAnnualReportFilter::FormKeyDown(QKeyEvent *event)
{
    // Escape closes an open lookup first and is consumed here, so the base handler does not see
    // that key press.
    if (event->key() == Qt::Key_Escape && kLookup && kLookup->isShowing()) {
        kLookup->CloseLookup();
        event->accept();
        return;
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- the window ------------------------------------------------------------------------------------

TAnnualReport::TAnnualReport(QWidget *owner, int module) : TFrm_Report_Base(owner), m_module(module)
{
    setObjectName(QStringLiteral("TF%1").arg(3000 + module));
    setWindowTitle(module == 263 ? QStringLiteral("採購年報表(金額)") : QStringLiteral("銷售年報表(銷售額)"));
    if (module == 273) {
        auto *hint = new QLabel(QStringLiteral("繫統提示：（銷售=銷售開單+POS銷售） （退換=銷售退貨+POS銷售退換）  "), this);
        MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), hint);
    }
    // The locate action is relabelled because in this window it asks for the filter and reloads
    // the totals.
    if (QAction *locate = Action(QStringLiteral("Act_Locate"))) {
        locate->setText(QStringLiteral("匯總"));
        locate->setToolTip(QStringLiteral("匯總"));
    }
    DBGridEh()->GetCellFont = [](int, const QString &field, QFont &, QColor &fg) {
        if (field.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0)
            fg = Qt::blue;
    };
}

void TAnnualReport::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Base::InitForm(copy);
    SetBodyParam(QStringList{});
    SetBP(14, QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    for (const char *a : {"Act_Print", "Act_Preview", "Act_ShowReport"}) {
        if (Action(QLatin1String(a)))
            HideAction(QLatin1String(a));
    }
    // The dialog is created once and reused by later searches. SetFilter must run before
    // Act_LocateExecute, which returns at once when there is no filter.
    if (!m_filterDialog) {
        m_filterDialog = m_module == 263 ? static_cast<TAnnualReportFilter *>(new TF3263F(this)) : new TF3273F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5, copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TAnnualReport::Act_LocateExecute()
{
    // Cancelling leaves the current rows and caption as they were.
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    // The rights flag and user are read anew for each search, and the statement must be set before
    // GetData.
    SetBP(1, zarvo::trade::annualCall(m_module, Filter()->Condition, G_CHKCK(), G_UserId()));
    SetBP(7, QString());
    SetCaptionLine(Filter()->Caption);
    PrintTitle = Filter()->Caption;
    DBGridEh()->ClearSortOrder();
    GetData();
    DropSeed();
}

void TAnnualReport::Act_RefreshExecute()
{
    // Reloading brings the seed row back, so it has to be removed again.
    TFrm_Report_Base::Act_RefreshExecute();
    DropSeed();
}

void TAnnualReport::DropSeed()
{
    // Only the seed row itself goes: without the month rows of 263 every row is a real year.
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds)
        return;
    // Walks backwards so that a deletion does not shift rows still to be checked. The match is
    // exact, and the labels of real rows carry a suffix, so even 1920進 would stay.
    for (int r = ds->rowCount() - 1; r >= 0; --r) {
        if (ds->value(r, QStringLiteral("wl_id")).toString() == QLatin1String(zarvo::trade::kAnnualSeed)) {
            ds->setCurrentRow(r);
            ds->deleteRow();
        }
    }
    // Deleting moved the current row, and the footer sums are set again for the rows that remain.
    ds->first();
    DBGridEh()->SetFooterSums(DBGridEh()->FooterFields());
}

void TAnnualReport::AdoQry_MainAfterOpen()
{
    static const char *const months[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    TDBGridEh *grid = DBGridEh();
    grid->SetColumnTitle(QStringLiteral("wl_id"), QStringLiteral("年份"));
    grid->SetColumnCentered(QStringLiteral("wl_id"), true);
    // Fields are named by month number while the array starts at zero, so field 1 takes months[0].
    for (int m = 1; m <= 12; ++m) {
        grid->SetColumnTitle(QString::number(m), QString::fromUtf8(months[m - 1]));
        grid->SetColumnFormat(QString::number(m), QStringLiteral("0.00"));
    }
    grid->SetColumnTitle(QStringLiteral("total"), QStringLiteral("本年合計"));
    grid->SetColumnFormat(QStringLiteral("total"), QStringLiteral("0.00"));
}
