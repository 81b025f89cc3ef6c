/*
 * Turns the choices in the head panel into one EXEC SYS_JD command and lays out the pivoted rows
 * that come back. A measure names the document kinds to add up, part() writes one grouped SELECT
 * per kind and row key, and wrap() puts them under a single period column. On refresh the window
 * collects its controls in Choice(), lets analysisRefusal() object, stores the text of
 * analysisCall() and fetches. AdoQry_MainAfterOpen() then builds the grid from the period fields
 * it finds. m_styleMode and m_daily carry the mode of that query to the layout and the cell
 * colours.
 */
#include "businessanalysis.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zarvo::ui;

namespace zarvo::trade {

namespace {

// Makes an SQL string literal by doubling the quotes inside: a'b becomes 'a''b'. The queries hold
// literals of their own ('11-', the dates) and travel as string parameters, so each finished query
// passes through here once; a second pass would double its quotes again.
QString lit(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The kinds of document a measure can draw on. part() negates the two return kinds, so adding the
// rows up gives the net figure.
enum Part { Sales, Bills, SalesReturns, Receipts, PurchaseReturns };

struct Measure {
    const char *text;
    // Sales, bills and sales returns together give sales minus returns. A measure of returns alone
    // shows negative figures: 5 pieces returned come out as -5.
    QVector<Part> parts;
    // Column of the union that wrap() selects as KC; each part supplies all three (sl, smoney,
    // ly).
    const char *value;
};

// The position in this list is the measure number: CB1 is filled in this order and analysisCall()
// looks the entry up by CB1's index. Reordering changes what a given number means.
const QVector<Measure> &measures()
{
    static const QVector<Measure> m{
        {"(銷售)銷量-退貨量", {Sales, Bills, SalesReturns}, "SL"},
        {"(銷售)銷量", {Sales, Bills}, "SL"},
        {"(銷售)退貨量", {SalesReturns}, "SL"},
        {"(銷售)銷售額-退貨額", {Sales, Bills, SalesReturns}, "smoney"},
        {"(銷售)銷售額", {Sales, Bills}, "smoney"},
        {"(銷售)退貨額", {SalesReturns}, "smoney"},
        {"(進貨)進貨量-退貨量", {Receipts, PurchaseReturns}, "SL"},
        {"(進貨)進貨量", {Receipts}, "SL"},
        {"(進貨)退貨量", {PurchaseReturns}, "SL"},
        {"(進貨)採購額-退貨額", {Receipts, PurchaseReturns}, "smoney"},
        {"(進貨)採購額", {Receipts}, "smoney"},
        {"(進貨)退貨額", {PurchaseReturns}, "smoney"},
        {"利潤", {Sales, Bills, SalesReturns}, "LY"},
    };
    return m;
}

struct Dimension {
    // SQL expression, not plain text: a quoted prefix joined to the member's name, as in 11-總倉.
    // The prefix keeps a brand and a colour of the same name in separate rows. It must stay three
    // characters long, since the window cuts off exactly three.
    const char *key;       // row key
    // Plain text that analysisCall() quotes. Its number is one below that of the members (10
    // before 11), so by key order a header comes ahead of its section.
    const char *header;    // section header row key
    // Empty for the brand, because each FROM in part() already joins D1009 as D9.
    const char *join;      // what sales, bills and sales returns need
    // Bill lines reach the colour through D1801 instead of the line itself. With nullptr the bills
    // use the common join.
    const char *billJoin;  // bills, where it differs
};

// warehouse, brand, category, colour, salesperson
const Dimension kDimensions[] = {
    {"'11-'||D1007.CK_NAME", "10--倉庫-", "JOIN D1007 ON M.CK_ID = D1007.CK_ID ", nullptr},
    {"'21-'||D9.PP_NAME", "20--品牌-", "", nullptr},
    {"'31-'||D1004.CLASS_NAME", "30--類別-", "JOIN D1004 ON K.CLASS_ID = D1004.CLASS_ID ", nullptr},
    {"'41-'||D1005.COL_NAME", "40--顏色-", "JOIN D1005 ON D.COL_ID = D1005.COL_ID ",
     "JOIN D1005 ON D1801.COL_ID = D1005.COL_ID "},
    {"'51-'||D1101.YW_NAME", "50--營業員-", "JOIN D1101 ON M.YW_ID = D1101.YW_ID ", nullptr},
};

// A line spreads its quantity over ten columns, which are added before the group is summed.
const char *const kQty = "SUM(D.S0+D.S1+D.S2+D.S3+D.S4+D.S5+D.S6+D.S7+D.S8+D.S9)";

// Splits BDATE, a text beginning yyyy-MM-dd, into an outer part M and a number D. 2024-03-05 gives
// 202403 and 5 by day, 2024 and 10 by week, 2024 and 3 by month. The cast drops the leading zero,
// which wrap() puts back.
QString periodKey(AnalysisPeriod kind)
{
    switch (kind) {
    case AnalysisPeriod::Day:
        return QStringLiteral("substr(M.BDATE,1,4)||substr(M.BDATE,6,2) AS M, CAST(substr(M.BDATE,9,2) AS integer) AS D");
    case AnalysisPeriod::Week:
        return QStringLiteral("substr(M.BDATE,1,4) AS M, datepart('wk', M.BDATE) AS D");
    case AnalysisPeriod::Month:
        return QStringLiteral("substr(M.BDATE,1,4) AS M, CAST(substr(M.BDATE,6,2) AS integer) AS D");
    }
    return {};
}

// The expressions of periodKey() without their aliases, for GROUP BY. Change the two together, or
// the rows are grouped by something other than the period they show.
QString periodGroup(AnalysisPeriod kind)
{
    switch (kind) {
    case AnalysisPeriod::Day:
        return QStringLiteral("substr(M.BDATE,1,4)||substr(M.BDATE,6,2), CAST(substr(M.BDATE,9,2) AS integer)");
    case AnalysisPeriod::Week:
        return QStringLiteral("substr(M.BDATE,1,4), datepart('wk', M.BDATE)");
    case AnalysisPeriod::Month:
        return QStringLiteral("substr(M.BDATE,1,4), CAST(substr(M.BDATE,6,2) AS integer)");
    }
    return {};
}

// One part for row key `key` (its extra joins `join`, `billJoin`).
QString part(const AnalysisChoice &c, Part p, const QString &key, const QString &join, const QString &billJoin)
{
    // Appended straight after the date condition, so this text has to continue a WHERE clause or
    // be empty.
    const QString scope = zarvo::report::warehouseScope(QStringLiteral("M.CK_ID"), c.rightsInForce, c.userId);
    // Half-open range, so the last day counts in full even where BDATE carries a time. 1 to 31
    // March becomes >= '2024-03-01' and < '2024-04-01'.
    const QString range = QStringLiteral(" where m.bdate>='%1' and m.bdate<'%2'")
                              .arg(c.period.from.toString(QStringLiteral("yyyy-MM-dd")),
                                   c.period.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    QString from, sums, extra = join;
    const QString qty = QLatin1String(kQty);
    // Purchases join every dimension (left, so that a line without one still counts).
    const QString allDims = QStringLiteral(
        "LEFT JOIN D1004 ON K.CLASS_ID = D1004.CLASS_ID LEFT JOIN D1101 ON M.YW_ID = D1101.YW_ID "
        "LEFT JOIN D1005 ON D1801.COL_ID = D1005.COL_ID LEFT JOIN D1007 ON M.CK_ID = D1007.CK_ID ");
    switch (p) {
    case Sales:
        from = QStringLiteral("D8201 M JOIN D8201A D ON D.NOID = M.NOID JOIN D1800 K ON K.K_ID = D.K_ID "
                              "LEFT JOIN D1009 D9 ON D9.PP_ID = K.PP_ID ");
        sums = qty + QStringLiteral(" AS sl, SUM(D.SMONEY) AS smoney, SUM(D.SMONEY-D.MONEY) AS ly");
        break;
    case Bills:
        from = QStringLiteral("D712 M JOIN D712A D ON D.NOID = M.NOID JOIN D1801 ON D1801.WL_ID = D.WL_ID "
                              "JOIN D1800 K ON K.K_ID = D1801.K_ID LEFT JOIN D1009 D9 ON D9.PP_ID = K.PP_ID ");
        sums = qty + QStringLiteral(" AS sl, SUM(D.SMONEY) AS smoney, SUM(D.SMONEY-D.MONEY) AS ly");
        if (!billJoin.isEmpty())
            extra = billJoin;
        break;
    case SalesReturns:
        from = QStringLiteral("D8202 M JOIN D8202A D ON D.NOID = M.NOID JOIN D1800 K ON K.K_ID = D.K_ID "
                              "LEFT JOIN D1009 D9 ON D9.PP_ID = K.PP_ID ");
        // The signs are turned so that a return cancels a sale: SMONEY 100 and MONEY 60 give
        // smoney -100 and ly -40, against 100 and 40 for the sale.
        sums = QStringLiteral("0-") + qty + QStringLiteral(" AS sl, 0-SUM(D.SMONEY) AS smoney, SUM(D.MONEY-D.SMONEY) AS ly");
        break;
    case Receipts:
        from = QStringLiteral("D8101 M JOIN D8101A D ON D.NOID = M.NOID JOIN D1801 ON D1801.WL_ID = D.WL_ID "
                              "JOIN D1800 K ON K.K_ID = D1801.K_ID LEFT JOIN D1009 D9 ON D9.PP_ID = K.PP_ID ")
               + allDims;
        // Purchases have no profit, but the 0 must stay: the SELECTs of a union are matched by
        // position and need the same number of columns.
        sums = qty + QStringLiteral(" AS sl, SUM(D.MONEY) AS smoney, 0 AS ly");
        // allDims has joined these tables already. Adding the dimension's own join would name the
        // same table twice in one FROM.
        extra.clear();
        break;
    case PurchaseReturns:
        from = QStringLiteral("D8102 M JOIN D8102A D ON D.NOID = M.NOID JOIN D1801 ON D1801.WL_ID = D.WL_ID "
                              "JOIN D1800 K ON K.K_ID = D1801.K_ID LEFT JOIN D1009 D9 ON D9.PP_ID = K.PP_ID ")
               + allDims;
        sums = QStringLiteral("0-") + qty + QStringLiteral(" AS sl, 0-SUM(D.SMONEY) AS smoney, 0 AS ly");
        extra.clear();
        break;
    }
    // By style the sales lines need neither the style nor the brand: the lines carry the style.
    QString rowKey = key;
    // The key K.K_ID doubles as the mark of the style query. Purchases keep their full FROM,
    // because allDims refers to K.CLASS_ID.
    if (key == QLatin1String("K.K_ID") && (p == Sales || p == SalesReturns || p == Bills)) {
        // Cuts from the D1800 join to the end, which takes the D1009 join along. This needs those
        // two to stay last in the FROM text of the three sales kinds, and the search text to match
        // their wording. K is gone afterwards, so the row key moves to D or D1801.
        const int cut = from.indexOf(QLatin1String(" JOIN D1800 K"));
        from = from.left(cut) + QLatin1Char(' ');
        rowKey = p == Bills ? QStringLiteral("D1801.K_ID") : QStringLiteral("D.K_ID");
    }
    return QStringLiteral(" union all SELECT ") + rowKey + QStringLiteral(" AS wl_id, ") + periodKey(c.kind)
           + QStringLiteral(", ") + sums + QStringLiteral(" FROM ") + from + extra + range + scope
           + QStringLiteral(" GROUP BY ") + periodGroup(c.kind) + QStringLiteral(", ") + rowKey;
}

// The first SELECT yields no rows; it names the columns and lets each part begin with "union all",
// and keeps the query valid when there are no parts. The period becomes 202403|05 or 2024|10: the
// padding makes text order equal time order, where 10 would otherwise come before 2. Both places
// are filled by one arg() call, so a percent sign inside unionText is left alone.
QString wrap(const QString &unionText, const char *value)
{
    return QStringLiteral("SELECT WL_ID, M||'|'||CASE WHEN length(CAST(D AS varchar(4))) < 2 THEN '0' ELSE '' END||CAST(D AS varchar(4)) AS CK_NAME, %1 AS KC FROM ("
                          " select k_id as wl_id, K_ID AS M, K_ID AS D, 0 as sl, 0.00 as smoney, 0.00 as ly "
                          "from d1800 where 1 = 0 %2) T")
        .arg(QLatin1String(value), unionText);
}

} // namespace

QStringList analysisMeasures()
{
    QStringList out;
    for (const Measure &m : measures())
        out << QString::fromUtf8(m.text);
    return out;
}

// Returns the message to show, or an empty string when the query may run. Reversed dates are
// caught first, so the day counts below cannot be negative.
QString analysisRefusal(const AnalysisChoice &c)
{
    if (c.period.from > c.period.to)
        return QStringLiteral("開始日期不能大于結束日期!");
    const qint64 days = c.period.from.daysTo(c.period.to);
    if (c.kind == AnalysisPeriod::Day && days > 31)
        return QStringLiteral("報表類型是【日報表】請將日期限制在31天范圍內!");
    if (c.kind != AnalysisPeriod::Day && days > 366)
        return QStringLiteral("請將日期限制在366天(約一年)范圍內!");
    // The style alone is enough; the five dimensions matter when it is off.
    if (!c.style && !c.warehouse && !c.brand && !c.category && !c.colour && !c.salesperson)
        return QStringLiteral("匯總項目至少勾選一項!");
    return {};
}

QString analysisCall(const AnalysisChoice &c)
{
    // Keeps the index inside the list: -1, which a combo box reports when nothing is selected,
    // becomes 0.
    const Measure &m = measures().at(qBound(0, c.measure, int(measures().size()) - 1));
    QString main, second;
    if (c.style) {
        for (Part p : m.parts)
            main += part(c, p, QStringLiteral("K.K_ID"), QString(), QString());
        // @param2 to @param4 name the columns wrap() produces for the row, the period and the
        // value. Renaming one there means renaming it here.
        return QStringLiteral("EXEC SYS_JD @param1=") + lit(wrap(main, m.value))
               + QStringLiteral(",@param2='wl_id',@param3='ck_name',@param4='kc',@selectstr=")
               + lit(QStringLiteral(",D1800.WL_NAME,D1800.DW_NAME "))
               + QStringLiteral(",@innerstr=")
               // The styles that have stock rows, as the stock part's join keeps them; its sum is not shown.
               + lit(QStringLiteral(" INNER JOIN D1800 ON D1800.K_ID=D.WL_ID WHERE EXISTS (SELECT 1 FROM D1801 "
                                    "JOIN D1802 M ON M.WL_ID = D1801.WL_ID WHERE D1801.K_ID = D.WL_ID) "
                                    "ORDER BY D1800.K_ID "));
    }
    // Same order as kDimensions; the shared index i ties a flag to its dimension.
    const bool chosen[] = {c.warehouse, c.brand, c.category, c.colour, c.salesperson};
    for (int i = 0; i < 5; ++i) {
        if (!chosen[i])
            continue;
        const Dimension &d = kDimensions[i];
        for (Part p : m.parts) {
            // Returns go into @PARAM11 and the other kinds into @param1. A measure of returns
            // alone leaves main empty, which wrap() turns into a query without rows.
            const QString text = part(c, p, QLatin1String(d.key), QLatin1String(d.join),
                                      d.billJoin ? QLatin1String(d.billJoin) : QString());
            (p == SalesReturns || p == PurchaseReturns ? second : main) += text;
        }
    }
    for (int i = 0; i < 5; ++i) {
        // A header row carries 0 in all three value columns. The zero total that results is how
        // IsHeader() recognises it.
        if (chosen[i])
            second += QStringLiteral(" union all select '%1','','',0,0,0 ").arg(QString::fromUtf8(kDimensions[i].header));
    }
    return QStringLiteral("EXEC SYS_JD @param1=") + lit(wrap(main, m.value))
           + QStringLiteral(",@param2='wl_id',@param3='ck_name',@param4='kc',@selectstr='',@innerstr='',@PARAM11=")
           + lit(wrap(second, m.value));
}

} // namespace zarvo::trade

// ---- the window ------------------------------------------------------------------------------------

TF3282::TF3282(QWidget *owner) : TFrm_Report_Base(owner)
{
    setObjectName(QStringLiteral("TF3282"));
    setWindowTitle(QStringLiteral("經營綜合分析"));
    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("Panel_head"));
    auto *row = new QHBoxLayout(head);
    row->addWidget(new QLabel(QStringLiteral("期間："), head));
    BDATE = new TDateEdit(head);
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(head);
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(head);
    row->addWidget(BDATE);
    row->addWidget(new QLabel(QStringLiteral("至"), head));
    row->addWidget(EDATE);
    row->addWidget(titDATE);
    m_presets = new TDatePresets(this);
    m_presets->SetEdits(BDATE, EDATE);
    btn_dateset = new QToolButton(head);
    btn_dateset->setObjectName(QStringLiteral("btn_dateset"));
    btn_dateset->setText(QStringLiteral("時段"));
    btn_dateset->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btn_dateset);
    for (int n = 1; n <= 8; ++n) {
        // DateTag is created further down; the lambda reads the member at the click, when it is
        // set.
        menu->addAction(TDatePresets::Name(n), this, [this, n] {
            m_presets->Apply(n);
            DateTag->setValue(n);
        });
    }
    btn_dateset->setMenu(menu);
    row->addWidget(btn_dateset);
    DateTag = new QSpinBox(head);
    DateTag->setObjectName(QStringLiteral("btn_dateset_tag"));
    // Hidden holder of the preset number. 0 stands for no preset chosen yet, and InitForm() then
    // falls back to 4.
    DateTag->setRange(0, 8);
    DateTag->hide();
    auto *kinds = new QGroupBox(QStringLiteral("報表類型："), head);
    auto *kindRow = new QHBoxLayout(kinds);
    R1 = new QRadioButton(QStringLiteral("日報表"), kinds);
    R1->setObjectName(QStringLiteral("R1"));
    R2 = new QRadioButton(QStringLiteral("周報表"), kinds);
    R2->setObjectName(QStringLiteral("R2"));
    R3 = new QRadioButton(QStringLiteral("月報表"), kinds);
    R3->setObjectName(QStringLiteral("R3"));
    for (QRadioButton *r : {R1, R2, R3})
        kindRow->addWidget(r);
    R1->setChecked(true);
    row->addWidget(kinds);
    auto *dims = new QGroupBox(QStringLiteral("匯總項目"), head);
    auto *dimRow = new QHBoxLayout(dims);
    // Each entry points at a member, so the loop both creates the box and assigns it. The object
    // names in the next array must keep the same order.
    const std::pair<QCheckBox **, const char *> boxes[] = {{&K1, "款號"}, {&C1, "倉庫"}, {&C2, "品牌"},
                                                           {&C3, "類別"}, {&C4, "顏色"}, {&C5, "營業員"}};
    const char *names[] = {"K1", "C1", "C2", "C3", "C4", "C5"};
    int i = 0;
    for (auto [box, text] : boxes) {
        *box = new QCheckBox(QString::fromUtf8(text), dims);
        (*box)->setObjectName(QLatin1String(names[i++]));
        (*box)->setChecked(true);
        dimRow->addWidget(*box);
    }
    row->addWidget(dims);
    row->addWidget(new QLabel(QStringLiteral("數據來源："), head));
    CB1 = new QComboBox(head);
    CB1->setObjectName(QStringLiteral("CB1"));
    CB1->addItems(zarvo::trade::analysisMeasures());
    row->addWidget(CB1);
    BTN6 = new QPushButton(QStringLiteral("( F5 ) 刷新"), head);
    BTN6->setObjectName(QStringLiteral("BTN6"));
    row->addWidget(BTN6);
    row->addStretch(1);
    MainLayout()->insertWidget(MainLayout()->indexOf(DBGridEh()), head);
    // A refused refresh leaves through abortAction(), so the click runs inside guarded().
    connect(BTN6, &QPushButton::clicked, this, [this] { guarded([this] { Act_RefreshExecute(); }); });
    // Presets and typing both change the text of the edits, so this one signal keeps the day count
    // current.
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { EDATEChange(); });
    NoQueryText = QStringLiteral("您還沒選擇任何查詢參數,請按【F3】呼出查詢選項!");
    DBGridEh()->GetCellParams = [this](int r, const QString &, QColor &bg) {
        if (IsHeader(r))
            bg = QColor(255, 225, 225);
    };
    DBGridEh()->GetCellFont = [this](int r, const QString &field, QFont &font, QColor &fg) {
        if (IsHeader(r)) {
            font.setPointSize(11);
            font.setBold(true);
        }
        // The total is blue by style alone, while a Sunday column is red in both modes, header
        // rows included.
        if (field.compare(QLatin1String("total"), Qt::CaseInsensitive) == 0 && m_styleMode) {
            fg = Qt::blue;
        } else if (IsSunday(field)) {
            fg = Qt::red;
            font.setBold(true);
        }
    };
}

TF3282::~TF3282() = default;

void TF3282::FormCreate()
{
    TFrm_Report_Base::FormCreate();
    // Created here and not in the constructor, and loaded before InitForm() reads DateTag.
    m_store = std::make_unique<TPropStorage>(this);
    m_store->Load();
}

void TF3282::closeEvent(QCloseEvent *event)
{
    // There is no store if the window closes without FormCreate() having run.
    if (m_store)
        m_store->Save();
    TFrm_Report_Base::closeEvent(event);
}

void TF3282::InitForm(const Trecord &record)
{
    TFrm_Report_Base::InitForm(record);
    SetBodyParam(QStringList{});
    for (const char *a : {"Act_Locate", "Act_Print", "Act_Preview", "Act_ShowReport", "Act_Order"}) {
        if (Action(QLatin1String(a)))
            HideAction(QLatin1String(a));
    }
    const int tag = DateTag->value();
    // The preset chosen last is applied again, replacing the dates the edits held. A number
    // outside 1 to 8 becomes 4.
    m_presets->Apply(tag >= 1 && tag <= 8 ? tag : 4);
    // textChanged is not emitted when the preset leaves the text as it was, so the label is set
    // here as well.
    EDATEChange();
}

void TF3282::EDATEChange()
{
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    // While a date is half typed the label keeps its last text.
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

zarvo::trade::AnalysisChoice TF3282::Choice() const
{
    zarvo::trade::AnalysisChoice c;
    c.period = {BDATE->Date(), EDATE->Date()};
    // Month is the fallback when neither R1 nor R2 is checked.
    c.kind = R1->isChecked() ? zarvo::trade::AnalysisPeriod::Day
                             : (R2->isChecked() ? zarvo::trade::AnalysisPeriod::Week : zarvo::trade::AnalysisPeriod::Month);
    c.style = K1->isChecked();
    c.warehouse = C1->isChecked();
    c.brand = C2->isChecked();
    c.category = C3->isChecked();
    c.colour = C4->isChecked();
    c.salesperson = C5->isChecked();
    c.measure = CB1->currentIndex();
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    return c;
}

void TF3282::Act_RefreshExecute()
{
    const zarvo::trade::AnalysisChoice c = Choice();
    const QString refusal = zarvo::trade::analysisRefusal(c);
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        // No return follows, so abortAction() itself has to leave the method; otherwise the
        // refused query would run.
        abortAction();
    }
    // Both flags are set before GetData(), because AdoQry_MainAfterOpen() reads them. They
    // describe the rows on show, so ticking another box does not alter the colours until the next
    // refresh.
    m_styleMode = c.style;
    m_daily = c.kind == zarvo::trade::AnalysisPeriod::Day;
    SetBP(1, zarvo::trade::analysisCall(c));
    // The period fields change with the choices, so a sort order from the last result may name a
    // field the new one lacks.
    DBGridEh()->ClearSortOrder();
    GetData();
}

// Header rows exist in the dimension mode alone and are told by their zero total. The bounds and
// the field are checked first, as the grid may ask before a result is open.
bool TF3282::IsHeader(int row) const
{
    zarvo::Dataset *ds = AdoQry_Main();
    return !m_styleMode && ds && row >= 0 && row < ds->rowCount() && ds->hasField(QStringLiteral("total"))
           && ds->value(row, QStringLiteral("total")).toDouble() == 0;
}

// Expects a day field such as 202403|03: nine characters with the bar at index 6. The pieces join
// to 20240303, a Sunday. Week and month fields (2024|10) are too short and give false.
bool TF3282::IsSunday(const QString &field) const
{
    if (!m_daily || field.size() != 9 || field.at(6) != QLatin1Char('|'))
        return false;
    const QDate d = QDate::fromString(field.left(6) + field.right(2), QStringLiteral("yyyyMMdd"));
    return d.isValid() && d.dayOfWeek() == Qt::Sunday;
}

void TF3282::AdoQry_MainAfterOpen()
{
    zarvo::Dataset *ds = AdoQry_Main();
    TDBGridEh *grid = DBGridEh();
    // Freed while the columns are replaced; the style mode freezes its own again at the end.
    grid->SetFrozenCols(0);
    QStringList periods;
    for (const QString &f : ds->fieldNames()) {
        // The bar comes from wrap() and tells period fields from the fixed ones. Their number
        // varies with the dates, so they are collected from the result in its own order.
        if (f.contains(QLatin1Char('|')))
            periods << f;
    }
    QStringList fields{QStringLiteral("wl_id")};
    if (m_styleMode)
        fields << QStringLiteral("WL_NAME") << QStringLiteral("DW_NAME");
    fields += periods;
    fields << QStringLiteral("total");
    grid->SetColumns(fields);
    if (m_styleMode) {
        grid->SetColumnTitle(QStringLiteral("wl_id"), QStringLiteral("款號"));
        grid->SetColumnWidth(QStringLiteral("wl_id"), 80);
        grid->SetColumnTitle(QStringLiteral("WL_NAME"), QStringLiteral("名稱"));
        grid->SetColumnWidth(QStringLiteral("WL_NAME"), 150);
        grid->SetColumnTitle(QStringLiteral("DW_NAME"), QStringLiteral("單位"));
        grid->SetColumnWidth(QStringLiteral("DW_NAME"), 60);
        grid->SetColumnCentered(QStringLiteral("DW_NAME"), true);
    } else {
        // The section prefix goes: "10--倉庫-" shows "-倉庫-", "11-總倉" "總倉".
        const int key = ds->fieldIndex(QStringLiteral("wl_id"));
        // Must run once per opened result: a second pass would cut three more characters off the
        // names.
        for (int r = 0; r < ds->rowCount(); ++r)
            ds->setValue(r, key, ds->value(r, key).toString().mid(3));
        grid->SetColumnTitle(QStringLiteral("wl_id"), QStringLiteral("描述"));
        grid->SetColumnWidth(QStringLiteral("wl_id"), 160);
        grid->SetColumnCentered(QStringLiteral("wl_id"), true);
    }
    for (const QString &p : std::as_const(periods)) {
        grid->SetColumnWidth(p, m_styleMode ? 45 : 55);
        grid->SetColumnZeroBlank(p, true);
        // Drops the year: 202403|05 is titled 03|05.
        if (m_daily)
            grid->SetColumnTitle(p, p.mid(4, 5));
    }
    grid->SetColumnTitle(QStringLiteral("total"), QStringLiteral("小計"));
    // Blank zeros also keep the header rows free of figures.
    grid->SetColumnZeroBlank(QStringLiteral("total"), true);
    // The three columns ahead of the periods stay in view while scrolling: style, name and unit.
    if (m_styleMode)
        grid->SetFrozenCols(3);
}
