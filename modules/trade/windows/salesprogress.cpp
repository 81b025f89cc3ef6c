/*
 * Reports the net quantity of each style per day as a pivot, one column for each day found. The
 * dialog checks the range and leaves a condition and a caption; the window then combines that
 * condition with the typed style and warehouse into one SYS_JD call and loads it. Since the day
 * columns are known only from the result, the grid is laid out after each load, and the list of
 * days kept there also decides which cells are coloured as Sundays. The window must have created
 * its dialog before a query can run.
 */
#include "salesprogress.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace zarvo::trade {

namespace {

// Makes an SQL text literal by doubling inner quotes: O'N becomes 'O''N'. The argument is taken by
// value because replace() changes it in place.
QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The ten size slots summed over a group; it works only where the line table has the alias D.
const char *const kQty = "SUM(D.S0 + D.S1 + D.S2 + D.S3 + D.S4 + D.S5 + D.S6 + D.S7 + D.S8 + D.S9)";

} // namespace

QString progressCondition(const zarvo::report::ReportPeriod &p, const QString &warehouse)
{
    // The range is half open: 1 to 31 March gives >= '2024-03-01' and < '2024-04-01', so a BDATE
    // that also carries a time on the last day still counts.
    QString s = QStringLiteral(" (M.BDATE>='%1' AND M.BDATE<'%2') ")
                    .arg(p.from.toString(QStringLiteral("yyyy-MM-dd")),
                         p.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    // A blank warehouse adds no condition, leaving the user's warehouse rights, added in
    // progressCall, as the only limit.
    if (!warehouse.trimmed().isEmpty())
        s += QStringLiteral("AND  (M.ck_id=") + quoted(warehouse.trimmed()) + QLatin1Char(')');
    return s;
}

QString progressRefusal(const zarvo::report::ReportPeriod &p)
{
    // The period's own refusal goes first, so the length is measured only on a range it accepts.
    const QString order = p.refusal();
    if (!order.isEmpty())
        return order;
    // daysTo gives the difference, not the count: 1 March to 30 April is 60 and passes with 61 day
    // columns, while 1 May gives 61 and is refused.
    if (p.from.daysTo(p.to) > 60)
        return QStringLiteral("日期范圍 請填寫在60天之內, 超60天表格欄數將無法顯示!");
    return {};
}

// The inner SELECT yields rows of style, day column name and quantity, which SYS_JD turns into
// columns. The stock part and the goods names are joined to the pivoted result through @innerstr.
QString progressCall(const QString &condition, const QString &style, const QString &warehouse,
                     bool rightsInForce, const QString &userId)
{
    const QString scope = zarvo::report::warehouseScope(QStringLiteral("M.CK_ID"), rightsInForce, userId);
    // Both expressions cut BDATE as yyyy-MM-dd text: 2024-03-05 gives the month '202403' and the
    // day 5, without its leading zero.
    const QString month = QStringLiteral("substr(M.BDATE,1,4)||substr(M.BDATE,6,2)");
    const QString dayOf = QStringLiteral("CAST(substr(M.BDATE,9,2) AS integer)");
    // Builds one branch of the union. Each `from` must alias the head as M and the lines as D,
    // because the condition, the rights and kQty use those names; `negate` turns returns into
    // negative quantities.
    auto part = [&](const QString &from, const QString &kid, bool negate) {
        // The many-argument arg() fills all places in one pass, so a percent sign in the typed
        // warehouse is not taken for a placeholder.
        QString s = QStringLiteral("SELECT %1 AS K_ID, %2 AS M, %3 AS D, %4%5 AS SL FROM %6 where %7%8")
                        .arg(kid, month, dayOf, negate ? QStringLiteral("0-") : QString(), QLatin1String(kQty),
                             from, condition, scope);
        if (!style.trimmed().isEmpty())
            s += QStringLiteral(" and %1=").arg(kid) + quoted(style.trimmed());
        return s + QStringLiteral(" GROUP BY %1, %2, %3").arg(kid, month, dayOf);
    };
    // The day is padded back to two digits, so a column is named '202403|05'; AdoQry_MainAfterOpen
    // and IsSunday depend on that shape. UNION ALL is needed because a sale document and a bill
    // can give identical rows, such as 2 pieces of one style on one day, and UNION would drop one
    // of them. Bill lines carry only WL_ID, so their style comes from D1801.
    const QString inner =
        QStringLiteral("SELECT K_ID AS WL_ID, M||'|'||CASE WHEN length(CAST(D AS varchar(4))) < 2 THEN '0' ELSE '' END||CAST(D AS varchar(4)) AS CK_NAME, SL AS KC FROM (")
        + part(QStringLiteral("D8201 M INNER JOIN D8201A D ON M.NOID = D.NOID"), QStringLiteral("D.K_ID"), false)
        + QStringLiteral(" UNION ALL ")
        + part(QStringLiteral("D8202 M INNER JOIN D8202A D ON M.NOID = D.NOID"), QStringLiteral("D.K_ID"), true)
        + QStringLiteral(" UNION ALL ")
        + part(QStringLiteral("D712 M INNER JOIN D712A D on M.NOID = D.NOID INNER JOIN D1801 on D.WL_ID = D1801.WL_ID"),
               QStringLiteral("D1801.K_ID"), false)
        + QStringLiteral(") T");
    const QString stockSum = QStringLiteral("(K.K0+K.K1+K.K2+K.K3+K.K4+K.K5+K.K6+K.K7+K.K8+K.K9)");
    QString stock;
    const QString ck = warehouse.trimmed();
    // Stock is summed per style in S before the incoming dates are joined, otherwise a style with
    // three receipts would count its stock three times. The LEFT JOIN keeps styles that never came
    // in, with an empty date. Transfers count only with Y = 1, and YDATE is cut to its ten date
    // characters to compare with BDATE.
    if (!ck.isEmpty()) {
        // The style's stock in the warehouse, with the last day goods came into it.
        stock = QStringLiteral(
                    "(SELECT S.K_ID, max(L.BDATE) AS BDATE, S.KC FROM (SELECT W.K_ID AS K_ID, SUM(%1) AS KC FROM D1802 K "
                    "JOIN D1801 W ON W.WL_ID = K.WL_ID WHERE K.CK_ID = %2 GROUP BY W.K_ID) S LEFT JOIN ("
                    "SELECT A.K_ID AS K_ID, H.BDATE AS BDATE FROM D8101 H JOIN D8101A A ON A.NOID = H.NOID WHERE H.CK_ID = %2 "
                    "UNION ALL SELECT A.K_ID, substr(H.YDATE,1,10) FROM D8303 H JOIN D8303A A ON A.NOID = H.NOID "
                    "WHERE H.CK_ID_IN = %2 AND H.Y = 1 AND H.YDATE IS NOT NULL) L ON L.K_ID = S.K_ID "
                    "GROUP BY S.K_ID, S.KC) C on C.K_ID = D.WL_ID ")
                    .arg(stockSum, quoted(ck));
    } else {
        // BDATE is still selected, as NULL, so that C.* delivers the same columns in both cases.
        stock = QStringLiteral("(SELECT W.K_ID AS K_ID, NULL AS BDATE, SUM(%1) AS KC FROM D1802 K JOIN D1801 W "
                               "ON W.WL_ID = K.WL_ID GROUP BY W.K_ID) C on C.K_ID = D.WL_ID ")
                    .arg(stockSum);
    }
    // The statement itself travels as a literal, so quotes already doubled once are doubled again:
    // 'O''N' becomes ''O''''N'' inside @param1.
    auto lit = [](QString s) { return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    // The three names must match the aliases of the inner SELECT: the row key, the column to pivot
    // and the value.
    return QStringLiteral("EXEC SYS_JD @param1=") + lit(inner)
           + QStringLiteral(",@param2='wl_id',@param3='ck_name',@param4='kc',@selectstr=")
           + lit(QStringLiteral(",D1800.WL_NAME,D1800.DW_NAME,C.* "))
           + QStringLiteral(",@innerstr=")
           + lit(QStringLiteral(" INNER JOIN ") + stock + QStringLiteral("INNER JOIN D1800 ON D1800.K_ID=C.K_ID ORDER BY D1800.K_ID "));
}

} // namespace zarvo::trade

// ---- the dialog ------------------------------------------------------------------------------------

TF3283F::TF3283F(QWidget *owner) : TFrm_Sys_Filter(owner)
{
    setObjectName(QStringLiteral("TF3283F"));
    setWindowTitle(QStringLiteral("銷售進度表"));
    auto *layout = new QVBoxLayout(Panel());
    auto *grid = new QGridLayout;
    WL_ID = new TLinkEdit(Panel());
    WL_ID->setObjectName(QStringLiteral("WL_ID"));
    WL_ID->setMaxLength(20);
    // Style and warehouse may both stay empty, which means no restriction.
    WL_ID->CheckBlank = false;
    WL_ID->SetCaption(QStringLiteral("款號"));
    CK_ID1 = new TLinkEdit(Panel());
    CK_ID1->setObjectName(QStringLiteral("CK_ID1"));
    CK_ID1->setMaxLength(6);
    CK_ID1->CheckParam1 = 10072;
    CK_ID1->CheckBlank = false;
    CK_ID1->SetCaption(QStringLiteral("倉庫代號"));
    CK_NAME = new QLabel(Panel());
    CK_NAME->setObjectName(QStringLiteral("CK_NAME"));
    CK_ID1->NameLabel = CK_NAME;
    lbl_CK = new QLabel(QStringLiteral("倉庫代號:"), Panel());
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(Panel());
    grid->addWidget(new QLabel(QStringLiteral("款    號:"), Panel()), 0, 0);
    grid->addWidget(WL_ID, 0, 1, 1, 3);
    grid->addWidget(lbl_CK, 1, 0);
    grid->addWidget(CK_ID1, 1, 1);
    grid->addWidget(CK_NAME, 1, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("銷售日期:"), Panel()), 2, 0);
    grid->addWidget(BDATE, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 2, 2);
    grid->addWidget(EDATE, 2, 3);
    grid->addWidget(titDATE, 2, 4);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("繫統提示：銷售日期要在60天內。"), Panel()));
    YS = new QCheckBox(QStringLiteral("星期天深紅色突出顯示"), Panel());
    YS->setObjectName(QStringLiteral("YS"));
    YS->setChecked(true);
    layout->addWidget(YS);
    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { datechange(); });
    const QDate today = zarvo::today();
    // With both ends counted, the default range is 15 days.
    BDATE->SetDate(today.addDays(-14));
    EDATE->SetDate(today);
}

void TF3283F::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(WL_ID);
    // In this branch ckLookup stays null. The fixed code is still written into the disabled edit,
    // because the condition and the call read the warehouse from there.
    if (G_CKCOUNT_R()) {
        // The user's one warehouse, fixed.
        lbl_CK->setEnabled(false);
        CK_ID1->setEnabled(false);
        CK_ID1->setText(G_ckid());
        CK_NAME->setText(G_CkName());
    } else {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->SetModuleKey(ModuleKey());
        ckLookup->init(CK_ID1);
    }
}

void TF3283F::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    datechange();
}

void TF3283F::datechange()
{
    // Runs on every keystroke; while a date is half typed, the label keeps its last text.
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

void TF3283F::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    CheckDate(BDATE);
    CheckDate(EDATE);
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    const QString refusal = zarvo::trade::progressRefusal(p);
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        BDATE->setFocus(Qt::OtherFocusReason);
        // The lines below rely on abortAction() not returning: a refused range must not reach
        // Condition.
        abortAction();
    }
    Caption = QStringLiteral(" ●日期:") + p.caption();
    if (!WL_ID->text().trimmed().isEmpty())
        Caption += QStringLiteral(" ●款號:") + WL_ID->text().trimmed();
    if (!CK_ID1->text().trimmed().isEmpty())
        Caption += QStringLiteral(" ●倉庫:") + (CK_NAME->text().isEmpty() ? CK_ID1->LookupName() : CK_NAME->text());
    // The style is left out here because its column differs between the branches; progressCall
    // adds it to each one.
    Condition = zarvo::trade::progressCondition(p, CK_ID1->text());
}

void TF3283F::FormKeyDown(QKeyEvent *event)
{
    for (zarvo::linkpack::TFrm_Sys_LINK *l :
         {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(kLookup), static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ckLookup)}) {
        // Escape closes an open lookup and returns before the base sees the key. The null test is
        // needed because ckLookup exists only for users who may choose a warehouse.
        if (event->key() == Qt::Key_Escape && l && l->isShowing()) {
            l->CloseLookup();
            event->accept();
            return;
        }
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- the window ------------------------------------------------------------------------------------

TF3283::TF3283(QWidget *owner) : TFrm_Report_Base(owner)
{
    setObjectName(QStringLiteral("TF3283"));
    setWindowTitle(QStringLiteral("銷售進度表"));
    NoQueryText = QStringLiteral("您還沒選擇任何查詢參數,請按【F3】呼出查詢選項!");
    auto *hint = new QLabel(QStringLiteral("繫統提示：【最近日期】取自【進貨單】和【調撥點收日期】,且查詢窗口必須指定倉庫纔會顯示最近日期，否則空白。"), this);
    MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), hint);
    DBGridEh()->GetCellFont = [this](int, const QString &field, QFont &font, QColor &fg) {
        if (field.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0) {
            fg = Qt::blue;
        } else if (IsSunday(field)) {
            fg = Qt::red;
            font.setBold(true);
        }
    };
}

bool TF3283::IsSunday(const QString &field) const
{
    // The test against m_days keeps the fixed columns from being read as dates. The check box is
    // read at each call, so no stored copy can go stale.
    if (!m_filterDialog || !m_filterDialog->YS->isChecked() || !m_days.contains(field))
        return false;
    // '202403|03' becomes 20240303, which is a Sunday.
    const QDate d = QDate::fromString(field.left(6) + field.right(2), QStringLiteral("yyyyMMdd"));
    return d.isValid() && d.dayOfWeek() == Qt::Sunday;
}

void TF3283::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Report_Base::InitForm(copy);
    SetBodyParam(QStringList{});
    for (const char *a : {"Act_Print", "Act_Preview", "Act_ShowReport"}) {
        if (Action(QLatin1String(a)))
            HideAction(QLatin1String(a));
    }
    // The dialog is created once, so a later InitForm opens it with the previous choices. Its
    // parameters are set before its InitForm runs.
    if (!m_filterDialog) {
        m_filterDialog = new TF3283F(this);
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5, copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    Act_LocateExecute();
}

void TF3283::Act_LocateExecute()
{
    // Cancelling leaves the data and caption of the last query in place.
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    SetBP(1, zarvo::trade::progressCall(Filter()->Condition, m_filterDialog->WL_ID->text(),
                                        m_filterDialog->CK_ID1->text(), G_CHKCK(), G_UserId()));
    SetBP(7, QString());
    SetCaptionLine(Filter()->Caption);
    // An old sort could name a day column that the new range does not have.
    DBGridEh()->ClearSortOrder();
    GetData();
}

void TF3283::AdoQry_MainAfterOpen()
{
    zarvo::Dataset *ds = AdoQry_Main();
    TDBGridEh *grid = DBGridEh();
    m_days.clear();
    for (const QString &f : ds->fieldNames()) {
        // Picks out the pivoted days by shape, nine characters with a bar at index 6, as
        // progressCall names them.
        if (f.size() == 9 && f.at(6) == QLatin1Char('|'))
            m_days << f;
    }
    QStringList fields{QStringLiteral("wl_id"), QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                       QStringLiteral("BDATE")};
    fields += m_days;
    // The stock part's own style code stays hidden, second to last.
    fields << QStringLiteral("KC") << QStringLiteral("K_ID") << QStringLiteral("total");
    grid->SetColumns(fields);
    const struct {
        const char *field, *title;
        int width;
    } fixed[] = {{"wl_id", "款號", 80}, {"WL_NAME", "名稱", 150}, {"DW_NAME", "單位", 60},
                 {"BDATE", "最近進貨", 64}, {"KC", "現庫存", 60}, {"total", "銷售合計", 60}};
    for (const auto &f : fixed) {
        grid->SetColumnTitle(QLatin1String(f.field), QString::fromUtf8(f.title));
        grid->SetColumnWidth(QLatin1String(f.field), f.width);
    }
    grid->SetColumnCentered(QStringLiteral("DW_NAME"), true);
    grid->SetColumnCentered(QStringLiteral("BDATE"), true);
    grid->SetColumnVisible(QStringLiteral("K_ID"), false);
    for (const QString &d : std::as_const(m_days)) {
        // Drops the year: '202403|05' is titled '03|05'.
        grid->SetColumnTitle(d, d.mid(4, 5));
        grid->SetColumnWidth(d, 40);
        grid->SetColumnZeroBlank(d, true);
    }
    for (const char *f : {"KC", "total"})
        grid->SetColumnZeroBlank(QLatin1String(f), true);
    // Style, name, unit and last incoming date stay in view while the days scroll.
    grid->SetFrozenCols(4);
}
