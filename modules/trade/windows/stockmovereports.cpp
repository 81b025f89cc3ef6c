/*
 * Runs three stock movement reports, 252, 253 and 254, from one dialog class and one window class,
 * with a ReportSpec entry supplying columns, footers and flags. The dialog turns its edits into a
 * StockMoveChoice and leaves the finished call in Condition; the window opens the dialog, adds the
 * cost right where the report shows amounts, stores the call as parameter 1 and fetches the data.
 * In 254 a double click leads on to the document behind a row. TF3255_1 stands apart: it keeps one
 * row of its caller and queries again on each refresh.
 */
#include "stockmovereports.h"

#include "salesdocs.h"
#include "stocktakewindows.h"
#include "u3201_1.h"
#include "u3217_1.h"
#include "u3219_1.h"

#include "common/dispinfo.h"
#include "modules/retail/bills/tf3719_1.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::trade::StockMoveChoice;

namespace {

// A null title marks a field that is loaded but hidden; FormCreate tests for it.
struct Column {
    const char *field, *title;
};

// What tells the three reports apart.
struct ReportSpec {
    int module;
    const char *title;
    bool detail;          // @param=1
    bool amounts;         // appends the cost right as @param2
    bool storesChoices;   // the dialog keeps c0, c1, c2 and YS
    QVector<Column> columns;
    // Comma lists for SetBP 10, 12 and 14. The last one is first matched against the columns in
    // InitForm, so it may name fields the report does not show.
    const char *bp10, *bp12, *bp14;
};

const QVector<Column> kGoods{{"wl_id", "條碼"},    {"K_ID", "款號"},  {"wl_name", "商品名稱"},
                            {"PP_NAME", "品牌"}, {"wl_gg", "顏色"}, {"dw_name", "尺碼"}};

// `before` is taken by value, so the caller's list stays untouched while the goods columns and
// then `after` are added to the copy.
QVector<Column> withGoods(QVector<Column> before, const QVector<Column> &after)
{
    before += kGoods;
    before += after;
    return before;
}

const ReportSpec &specOf(int module)
{
    // Built on the first call and kept for the whole run, so the references handed out stay valid.
    static const ReportSpec specs[] = {
        {252, "進銷存分類表", false, false, false,
         withGoods({}, {{"BeginKc", "期初結存"},
                        {"in3", "本期入庫數量|銷售退"},
                        {"in7", "本期入庫數量|POS退"},
                        {"in4", "本期入庫數量|盤盈"},
                        {"in5", "本期入庫數量|調撥進"},
                        {"in6", "本期入庫數量|採購入"},
                        {"TOL_IN", "本期入庫數量|合計"},
                        {"ou2", "本期出庫數量|銷售出"},
                        {"ou10", "本期出庫數量|POS銷售"},
                        {"ou4", "本期出庫數量|盤虧"},
                        {"ou5", "本期出庫數量|調撥出"},
                        {"ou6", "本期出庫數量|採購退"},
                        {"TOL_OUT", "本期出庫數量|合計"},
                        {"END_KC", "期末結存"}}),
         "beginkc,in1,in2,in3,in4,in5,in6,in7,in8,tol_in,ou1,ou2,ou3,ou4,ou5,ou6,ou7,ou8,tol_out,end_kc",
         "",
         "in1,in2,in3,in4,in5,in6,in7,in8,tol_in,ou1,ou2,ou3,ou4,ou5,ou6,ou7,ou8,ou10,tol_out,end_kc"},
        {253, "進銷存匯總表", false, true, true,
         withGoods({}, {{"BeginKc", "期初結存|數量"},
                        {"BeginKc_mon", "期初結存|成本金額"},
                        {"TOL_IN", "本期入庫|數量"},
                        {"TOL_IN_mon", "本期入庫|成本金額"},
                        {"TOL_OUT", "本期出庫|數量"},
                        {"TOL_OUT_mon", "本期出庫|成本金額"},
                        {"END_KC", "期末結存|數量"},
                        {"END_KC_mon", "期末結存|成本金額"}}),
         "beginkc,tol_in,tol_out,end_kc", "TOL_IN_mon,TOL_OUT_mon,END_KC_mon,BeginKc_mon",
         "beginkc,beginkc_mon,tol_in,tol_in_mon,tol_out,tol_out_mon,end_kc,end_kc_mon"},
        {254, "進銷存明細表", true, true, true,
         withGoods({{"mytype", nullptr},
                    {"TYPE_NAME", "單據類型"},
                    {"CK_ID", nullptr},
                    {"CK_NAME", "倉庫"},
                    {"BDATE", "日期"},
                    {"NOID", "單號"}},
                   {{"in1", "進|數量"},
                    {"in_mon", "進|成本金額"},
                    {"ou1", "出|數量"},
                    {"ou_mon", "出|成本金額"},
                    {"jc", "存|數量"},
                    {"jc_mon", "存|成本金額"}}),
         "", "in_mon,jc_mon,ou_mon", "in1,in_mon,ou1,ou_mon,jc,jc_mon"},
    };
    for (const ReportSpec &s : specs) {
        if (s.module == module)
            return s;
    }
    // An unknown module falls back to the 252 entry, so callers need no check.
    return specs[0];
}

const QString kNoQuery = QStringLiteral("您還沒選擇任何查詢參數,請按【F3】呼出查詢選項!");

// For texts with Chinese characters, which must be read as UTF-8; field names are plain ASCII and
// go through QLatin1String.
QString one(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// ---- the dialog ------------------------------------------------------------------------------------

TStockMoveFilter::TStockMoveFilter(QWidget *owner, int module) : TFrm_Sys_Filter(owner), Module(module)
{
    // Module 252 gives the object name "TF3252F".
    setObjectName(QStringLiteral("TF%1F").arg(3000 + module));
    setWindowTitle(module == 253 ? QStringLiteral("CK253F") : one(specOf(module).title));
    auto *layout = new QVBoxLayout(Panel());
    auto *grid = new QGridLayout;
    wl_id = new TLinkEdit(Panel());
    wl_id->setObjectName(QStringLiteral("wl_id"));
    wl_id->setMaxLength(30);
    wl_id->CheckBlank = false;
    wl_id->SetCaption(QStringLiteral("條碼/款號"));
    CK_ID1 = new TLinkEdit(Panel());
    CK_ID1->setObjectName(QStringLiteral("CK_ID1"));
    CK_ID1->setMaxLength(6);
    CK_ID1->CheckParam1 = 10072;
    CK_ID1->CheckBlank = false;
    CK_ID1->SetCaption(QStringLiteral("倉庫代號"));
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    titDATE = new QLabel(Panel());
    titDATE->setObjectName(QStringLiteral("titDATE"));
    lbl_CK = new QLabel(QStringLiteral("倉庫代號:"), Panel());
    grid->addWidget(new QLabel(QStringLiteral("條碼/款號:"), Panel()), 0, 0);
    grid->addWidget(wl_id, 0, 1, 1, 3);
    grid->addWidget(lbl_CK, 1, 0);
    grid->addWidget(CK_ID1, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("帳目日期:"), Panel()), 2, 0);
    grid->addWidget(BDATE, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), Panel()), 2, 2);
    grid->addWidget(EDATE, 2, 3);
    grid->addWidget(titDATE, 2, 4);
    layout->addLayout(grid);
    auto *box = new QGroupBox(QStringLiteral("報表顯示:"), Panel());
    auto *boxLayout = new QHBoxLayout(box);
    c0 = new QRadioButton(QStringLiteral("分色分碼(默認)"), box);
    c0->setObjectName(QStringLiteral("c0"));
    c1 = new QRadioButton(QStringLiteral("僅按款號"), box);
    c1->setObjectName(QStringLiteral("c1"));
    c2 = new QRadioButton(QStringLiteral("按分類"), box);
    c2->setObjectName(QStringLiteral("c2"));
    for (QRadioButton *r : {c0, c1, c2})
        boxLayout->addWidget(r);
    c0->setChecked(true);
    layout->addWidget(box);
    YS = new QCheckBox(QStringLiteral("隻顯示有業務的商品(如輸入款號/貨號時此項無效)"), Panel());
    YS->setObjectName(QStringLiteral("YS"));
    YS->setChecked(true);
    layout->addWidget(YS);
    // This box is created for 252 alone, so any use of it needs the same module test, as in
    // btn_okClick.
    if (module == 252) {
        showAllDate = new QCheckBox(QStringLiteral("隻顯示有業務的類別(欄目)"), Panel());
        showAllDate->setObjectName(QStringLiteral("showAllDate"));
        showAllDate->setChecked(true);
        layout->addWidget(showAllDate);
    }
    SetDateEdits(BDATE, EDATE);
    for (TDateEdit *d : {BDATE, EDATE})
        connect(d, &QLineEdit::textChanged, this, [this] { BDATEChange(); });
    // The signal also comes when the focus leaves for Cancel or the dialog closes. The check is
    // skipped then, so that a wrong code cannot hold the user in the dialog.
    connect(wl_id, &QLineEdit::editingFinished, this, [this] {
        QWidget *next = QApplication::focusWidget();
        if (next == btn_Cancel || !isVisible())
            return;
        // wl_idExit leaves through abortAction on a bad code; guarded keeps that abort from
        // running out into Qt's signal handling.
        guarded([this] { wl_idExit(); });
    });
}

void TStockMoveFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    kLookup = new zarvo::linkpack::TVQ_LINK_K(this);
    kLookup->init(wl_id);
    // With one warehouse the edit is locked and no ckLookup is made, which is why FormKeyDown
    // tests the pointer before using it.
    if (G_CKCOUNT_R()) {
        lbl_CK->setEnabled(false);
        CK_ID1->setEnabled(false);
    } else {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->SetModuleKey(ModuleKey());
        ckLookup->init(CK_ID1);
    }
    // Only c0, c1, c2 and YS are kept, and only where the report keeps them.
    if (specOf(Module).storesChoices)
        EnableStore(true);
}

void TStockMoveFilter::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    // The default period runs from the first of the current month to today: opened on 17 May it
    // covers 1 to 17 May.
    const QDate today = zarvo::today();
    BDATE->SetDate(QDate(today.year(), today.month(), 1));
    EDATE->SetDate(today);
    // Fills the day count even when setting the dates changed no text and so sent no signal.
    BDATEChange();
}

void TStockMoveFilter::BDATEChange()
{
    const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
    // While a date is incomplete the label keeps its last count instead of showing a wrong one.
    if (p.from.isValid() && p.to.isValid())
        titDATE->setText(p.daysText());
}

StockMoveChoice TStockMoveFilter::Choice() const
{
    StockMoveChoice c;
    c.detail = specOf(Module).detail;
    // Layout 0 is by colour and size, 1 by style, 2 by category; 2 is also the result if neither
    // c0 nor c1 is checked.
    c.layout = c0->isChecked() ? 0 : (c1->isChecked() ? 1 : 2);
    c.period = {BDATE->Date(), EDATE->Date()};
    c.warehouse = CK_ID1->text().trimmed();
    c.code = wl_id->text().trimmed();
    c.onlyMoved = YS->isChecked();
    // The warehouse rights come from the session globals and not from an edit, so they apply
    // whatever the user enters.
    c.rightsInForce = G_CHKCK();
    c.userId = G_UserId();
    return c;
}

// An empty code is allowed and means no restriction to one article. Failures do not return false;
// both a failed query and an unknown code end in abortAction, so the steps after the call do not
// run.
bool TStockMoveFilter::wl_idExit()
{
    const QString code = wl_id->text().trimmed();
    if (code.isEmpty())
        return true;
    zarvo::Dataset found;
    if (!opensql(found, ModuleKey(), zarvo::trade::codeCheckSql(code)))
        abortAction();
    if (found.rowCount() == 0) {
        DISPINFO(QStringLiteral("該【條碼/款號】不存在，請重新輸入!(可以為空)"), 5);
        // The focus is set before the abort, since nothing after abortAction is reached.
        wl_id->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    return true;
}

void TStockMoveFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    if (Module == 252) {
        // Called directly and not through guarded, so that an unknown code ends the whole OK
        // handling before Condition is written.
        wl_idExit();
        ShowOnlyUsedColumns = showAllDate->isChecked();
    }
    CheckDate(BDATE);
    CheckDate(EDATE);
    const StockMoveChoice c = Choice();
    // An empty refusal means the period is acceptable. Condition and Caption are set last, so a
    // refused period leaves the former pair in place.
    const QString refusal = c.period.refusal();
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        BDATE->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    // Condition holds a complete call here, not a part of a WHERE clause; Act_LocateExecute
    // appends a further parameter to its end.
    Condition = zarvo::trade::stockMoveCall(c);
    Caption = zarvo::trade::stockMoveCaption(c);
}

void TStockMoveFilter::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The two lookups have different classes, so they are cast to their common base to share
        // one loop. Either may be null.
        for (zarvo::linkpack::TFrm_Sys_LINK *l :
             {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(kLookup),
              static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ckLookup)}) {
            if (l && l->isShowing()) {
                l->CloseLookup();
                event->accept();
                return;
            }
        }
    }
    TFrm_Sys_Filter::FormKeyDown(event);
}

// ---- the window ------------------------------------------------------------------------------------

TStockMoveReport::TStockMoveReport(QWidget *owner, int module) : TFrm_Report_Base(owner), m_module(module)
{
    setObjectName(QStringLiteral("TF%1").arg(3000 + module));
    setWindowTitle(one(specOf(module).title));
    NoQueryText = kNoQuery;
    // Needed for the Tab key in 254, which eventFilter takes before the grid sees it.
    DBGridEh()->installEventFilter(this);
    if (QAction *locate = Action(QStringLiteral("Act_Locate")); locate && module != 254) {
        locate->setText(QStringLiteral("匯總"));
        locate->setToolTip(QStringLiteral("匯總"));
    }
    DBGridEh()->GetCellFont = [this](int row, const QString &field, QFont &, QColor &fg) {
        zarvo::Dataset *ds = AdoQry_Main();
        // The grid may ask for a row the dataset does not have, for instance when it is empty, so
        // the row is checked before any value is read.
        if (!ds || row < 0 || row >= ds->rowCount())
            return;
        if (m_module == 254) {
            // Type 100 is the row that TF3255_1::Run treats as the balance. The 6 depends on the
            // column table of 254: six document fields stand at 0 to 5 and wl_id comes next, so a
            // field added before the goods columns changes this number.
            if (ds->value(row, QStringLiteral("mytype")).toInt() == 100
                && DBGridEh()->ColumnOf(field) >= 6)
                fg = Qt::blue;
            return;
        }
        if (m_module == 252) {
            for (const char *f : {"BeginKc", "TOL_IN", "TOL_OUT", "END_KC"}) {
                if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                    fg = Qt::blue;
            }
        }
    };
}

// The ten single movement columns of 252. Opening stock, the two totals and closing stock are left
// out, so SetColumnVisibility never hides them. A movement column added to the 252 table belongs
// here too.
QStringList TStockMoveReport::MovementColumns()
{
    return {QStringLiteral("in3"), QStringLiteral("in7"), QStringLiteral("in4"), QStringLiteral("in5"),
            QStringLiteral("in6"), QStringLiteral("ou2"), QStringLiteral("ou10"), QStringLiteral("ou4"),
            QStringLiteral("ou5"), QStringLiteral("ou6")};
}

void TStockMoveReport::FormCreate()
{
    TFrm_Report_Base::FormCreate();
    const ReportSpec &kind = specOf(m_module);
    QStringList fields;
    TDBGridEh *grid = DBGridEh();
    for (const Column &c : kind.columns) {
        fields << QLatin1String(c.field);
        if (c.title)
            grid->SetColumnTitle(QLatin1String(c.field), one(c.title));
    }
    grid->SetColumns(fields);
    // Hiding and number formats follow SetColumns, once the columns are in place. The suffix test
    // is case-sensitive, and the amount fields in the tables all end in lower-case "_mon".
    for (const Column &c : kind.columns) {
        if (!c.title)
            grid->SetColumnVisible(QLatin1String(c.field), false);
        if (QByteArray(c.field).endsWith("_mon"))
            grid->SetColumnFormat(QLatin1String(c.field), QStringLiteral("0.00"));
    }
    for (const char *f : {"K_ID", "wl_name", "PP_NAME", "wl_gg"})
        grid->SetHideDuplicates(QLatin1String(f), m_module == 252);
    if (m_module == 252)
        grid->SetFrozenCols(4);
    if (m_module == 254)
        grid->SetColumnFormat(QStringLiteral("jc"), QStringLiteral("0"));
    grid->SetSortMarking(false);
}

void TStockMoveReport::InitForm(const Trecord &record)
{
    // Param2 to Param6 are read again further down; the copy keeps them as they came in, even if
    // the base call changes the object behind the reference.
    const Trecord copy = record;
    TFrm_Report_Base::InitForm(copy);
    const ReportSpec &kind = specOf(m_module);
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    SetBP(7, QString());
    SetBP(10, QLatin1String(kind.bp10));
    SetBP(12, QLatin1String(kind.bp12));
    // The footers under the fields as the result names them.
    QStringList sums;
    // In 252 "tol_in" becomes "TOL_IN", the spelling of the column table, while "in1" has no
    // column there and drops out.
    for (const QString &f : QString::fromLatin1(kind.bp14).split(QLatin1Char(','))) {
        for (const Column &c : kind.columns) {
            if (f.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
                sums << QLatin1String(c.field);
        }
    }
    SetBP(14, sums.join(QLatin1Char(',')));
    // The dialog is built and initialised once and then kept, so a later InitForm of the window
    // shows the user's last entries rather than the defaults.
    if (!m_filterDialog) {
        switch (m_module) {
        case 252:
            m_filterDialog = new TF3252F(this);
            break;
        case 253:
            m_filterDialog = new TF3253F(this);
            break;
        default:
            m_filterDialog = new TF3254F(this);
            break;
        }
        m_filterDialog->SetUserParam(ModuleKey(), copy.Param2, copy.Param3, copy.Param4, copy.Param5,
                                     copy.Param6);
        m_filterDialog->InitForm();
        SetFilter(m_filterDialog);
    }
    // The dialog opens at once; if it is cancelled, the window stays without a query.
    Act_LocateExecute();
}

void TStockMoveReport::Act_LocateExecute()
{
    // Cancelling ends here, before any parameter is touched, so the result on screen stays as it
    // was.
    if (!Filter() || RunModal(Filter()) != QDialog::Accepted)
        return;
    QString query = Filter()->Condition;
    // The text starts with a comma, so Condition has to end in a parameter. With the ot1 right the
    // call ends in ",@param2=1", otherwise in ",@param2=0".
    if (specOf(m_module).amounts)
        query += QStringLiteral(",@param2=") + (Rights().ot1 ? QLatin1Char('1') : QLatin1Char('0'));
    SetBP(1, query);
    SetBP(7, QString());
    DBGridEh()->ClearSortOrder();
    SetCaptionLine(Filter()->Caption);
    GetData();
    // Has to follow GetData, because it decides by the footer sums of the new result.
    if (m_module == 252)
        SetColumnVisibility();
}

void TStockMoveReport::SetColumnVisibility()
{
    // A column with movements shows, also when their sum is negative (returns entered
    // negatively); an empty one only when the dialog asked for all columns.
    const bool onlyUsed = m_filterDialog->ShowOnlyUsedColumns;
    // All ten fields are also in the 252 footer list that InitForm passes as parameter 14; keep
    // the two in step, since the decision rests on FooterSum.
    for (const QString &f : MovementColumns()) {
        const bool used = !DBGridEh()->FooterSum(f).isZero();
        DBGridEh()->SetColumnVisible(f, used || !onlyUsed);
    }
}

// Moves to the first row of the next article and relies on the rows of one article standing
// together. With rows A, A, B the step from row 0 goes to row 2.
void TStockMoveReport::GoNextGoods()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->rowCount() == 0)
        return;
    const int cur = ds->currentRow();
    // From the last row it wraps round to the first.
    if (cur >= ds->rowCount() - 1) {
        ds->first();
        return;
    }
    DBGridEh()->setUpdatesEnabled(false);
    const QString goods = ds->value(cur, QStringLiteral("wl_id")).toString();
    // If no other article follows, the loop finds nothing and this start value, the last row, is
    // used; the next Tab then wraps.
    int next = ds->rowCount() - 1;
    for (int r = cur + 1; r < ds->rowCount(); ++r) {
        if (ds->value(r, QStringLiteral("wl_id")).toString() != goods) {
            next = r;
            break;
        }
    }
    ds->setCurrentRow(next);
    DBGridEh()->setUpdatesEnabled(true);
}

bool TStockMoveReport::eventFilter(QObject *watched, QEvent *event)
{
    if (m_module == 254 && watched == DBGridEh() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        guarded([this] { GoNextGoods(); });
        // Returning true consumes the key, so Tab does not also move the focus out of the grid.
        return true;
    }
    return TFrm_Report_Base::eventFilter(watched, event);
}

void TStockMoveReport::DBGridEhDblClick()
{
    TFrm_Report_Base::DBGridEhDblClick();
    if (m_module != 254)
        return;
    zarvo::Dataset *ds = AdoQry_Main();
    // Without a current row there is no document to open.
    if (!ds || ds->currentRow() < 0)
        return;
    OpenDocument(int(ds->asInteger(QStringLiteral("mytype"))), ds->text(QStringLiteral("NOID")).trimmed());
}

void TStockMoveReport::OpenDocument(int mytype, const QString &noid)
{
    using Entry = zarvo::linkpack::TFrm_Base_Entry_BodyC;
    // Ties a movement type to the module key and the entry window of its document. Types without a
    // line here, such as the balance type 100, open nothing.
    struct Opener {
        int mytype;
        const char *key;
        Entry *(*make)(QWidget *);
    };
    static const Opener openers[] = {
        {11, "201", [](QWidget *o) -> Entry * { return new TF3201_1(o); }},
        {55, "202", [](QWidget *o) -> Entry * { return new TF3202_1(o); }},
        {54, "211", [](QWidget *o) -> Entry * { return new TF3211_1(o); }},
        {14, "212", [](QWidget *o) -> Entry * { return new TF3212_1(o); }},
        {53, "217", [](QWidget *o) -> Entry * { return new TF3217_1(o); }},
        {12, "219", [](QWidget *o) -> Entry * { return new TF3219_1(o); }},
        {13, "218", [](QWidget *o) -> Entry * { return new TF3218_1(o); }},
        {20, "719", [](QWidget *o) -> Entry * { return new TF3719_1(o); }},
        {60, "719", [](QWidget *o) -> Entry * { return new TF3719_1(o); }},
    };
    if (noid.isEmpty())
        return;
    for (const Opener &o : openers) {
        if (o.mytype != mytype)
            continue;
        const int slot = mytype == 20 ? 60 : mytype;   // bills share one viewer
        // One window per slot is made on first use and reused, with the report as its parent. The
        // cast holds as long as m_entries receives only what `make` returns. Types 20 and 60 both
        // land on slot 60.
        auto *entry = static_cast<Entry *>(m_entries.value(slot));
        if (!entry) {
            entry = o.make(this);
            m_entries.insert(slot, entry);
        }
        // The parameters are set on every opening, before OpenNoid, so a reused window does not
        // work with those of an earlier call.
        entry->SetUserParam(QLatin1String(o.key), UserParam(2), UserParam(3), UserParam(4),
                            UserParam(5), UserParam(6));
        entry->OpenNoid(noid);
        // Recorded before RunModal, which returns only after the window closes, so the pointer can
        // already be used while the document is open.
        m_lastOpened = entry;
        RunModal(entry);
        return;
    }
}

// ---- one goods colour ------------------------------------------------------------------------------

TF3255_1::TF3255_1(QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("F3255_1"));
    setWindowTitle(QStringLiteral("進銷存明細表"));
    AdoQry_Main = new zarvo::Dataset(this);
    // m_caller holds the one row the dialog is about and outlives each refresh; AdoQry_Main is
    // filled anew by Run.
    m_caller = new zarvo::Dataset(this);
    auto *layout = new QVBoxLayout(Panel());
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("款式品名："), Panel()));
    wl_name = new QLabel(Panel());
    wl_name->setObjectName(QStringLiteral("wl_name"));
    head->addWidget(wl_name, 1);
    head->addWidget(new QLabel(QStringLiteral("帳目日期："), Panel()));
    BDATE = new TDateEdit(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開始日期"));
    EDATE = new TDateEdit(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    EDATE->SetCaption(QStringLiteral("結束日期"));
    datecan = new QLabel(Panel());
    datecan->setObjectName(QStringLiteral("datecan"));
    head->addWidget(BDATE);
    head->addWidget(new QLabel(QStringLiteral("至"), Panel()));
    head->addWidget(EDATE);
    head->addWidget(datecan);
    layout->addLayout(head);
    DBGridEh = new TDBGridEh(Panel());
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->SetDataset(AdoQry_Main);
    layout->addWidget(DBGridEh, 1);
    // wl_gg is the colour in the reports above, but here its column is titled as current stock,
    // and Run overwrites the field to match.
    const Column columns[] = {{"CK_NAME", "倉庫"}, {"wl_id", "商品"},   {"dw_name", "尺碼"},
                              {"BDATE", "日期"},   {"TYPE_NAME", "類型"}, {"NOID", "單號"},
                              {"in1", "進"},       {"ou1", "出"},       {"jc", "存"},
                              {"wl_gg", "現庫存"}};
    QStringList fields;
    for (const Column &c : columns) {
        fields << QLatin1String(c.field);
        DBGridEh->SetColumnTitle(QLatin1String(c.field), one(c.title));
    }
    DBGridEh->SetColumns(fields);
    DBGridEh->SetColumnFormat(QStringLiteral("jc"), QStringLiteral("0"));
    for (const char *f : {"in1", "ou1", "jc"})
        DBGridEh->SetColumnZeroBlank(QLatin1String(f), true);
    DBGridEh->SetSortMarking(false);
    connect(DBGridEh, &TDBGridEh::RowDoubleClicked, this, [this] { reject(); });
    for (const char *text :
         {"操作提示：日期變更後請【刷新】一次，請盡量縮小日期範圍以減少數據庫服務器的運算。", "識別碼的意義：",
          "尺碼組是組成商品條碼的一部分，當尺碼中出現中文時，需將中文轉英字符的表達形式，如：",
          "款號：1001  尺碼：小碼               組成條碼：1001小碼 ",
          "款號：1001  尺碼：小碼   識別碼:X    組成條碼：1001X"})
        layout->addWidget(new QLabel(one(text), Panel()));
    btn_ok->setText(QStringLiteral("刷新"));
    const QDate today = zarvo::today();
    // The period starts 30 days before today: on 31 May it runs from 1 to 31 May.
    BDATE->SetDate(today.addDays(-30));
    EDATE->SetDate(today);
    for (TDateEdit *d : {BDATE, EDATE}) {
        connect(d, &QLineEdit::textChanged, this, [this] {
            const zarvo::report::ReportPeriod p{BDATE->Date(), EDATE->Date()};
            if (p.from.isValid() && p.to.isValid())
                datecan->setText(p.daysText());
        });
    }
    // The dates were set before the signals were connected, so the first day count has to be
    // written by hand.
    datecan->setText(zarvo::report::ReportPeriod{BDATE->Date(), EDATE->Date()}.daysText());
    resize(900, 560);
}

// The text argument is not used; what the dialog shows follows from the caller's current row
// alone.
void TF3255_1::InitForm(const QString &, const zarvo::Dataset &caller)
{
    EnsureFormCreated();
    // Keep the caller's current row for the refreshes.
    m_caller->clear();
    m_caller->copyFrom(caller);
    const int keep = caller.currentRow();
    // Deleting from the end keeps the indexes of the rows still to be visited. With five rows and
    // row 2 current, rows 4, 3, 1 and 0 go. Without a current row all of them go, and Run then
    // returns at once.
    for (int r = m_caller->rowCount() - 1; r >= 0; --r) {
        if (r != keep) {
            m_caller->setCurrentRow(r);
            m_caller->deleteRow();
        }
    }
    m_caller->first();
    Run();
}

void TF3255_1::Run()
{
    if (m_caller->rowCount() == 0)
        return;
    wl_name->setText(m_caller->text(QStringLiteral("WL_NAME")) + QStringLiteral(" / ")
                     + m_caller->text(QStringLiteral("COL_NAME")));
    // The goods key is style code plus colour code without padding: "1001 " and "02" give
    // "100102".
    const QString goods = m_caller->text(QStringLiteral("K_ID")).trimmed()
                          + m_caller->text(QStringLiteral("COL_ID")).trimmed();
    const zarvo::report::ReportPeriod period{BDATE->Date(), EDATE->Date()};
    const QString refusal = period.refusal();
    // A refused period aborts before the query, so the rows of the last good period stay in the
    // grid.
    if (!refusal.isEmpty()) {
        DISPINFO(refusal, 5);
        abortAction();
    }
    const QString call = zarvo::trade::goodsColourCall(period, m_caller->text(QStringLiteral("CK_ID")), goods,
                                                       G_CHKCK(), G_UserId(), Rights().ot1);
    if (!opensql(*AdoQry_Main, ModuleKey(), call))
        abortAction();
    // 現庫存: the caller's stock of the balance row's size, empty on movement rows.
    DBGridEh->setUpdatesEnabled(false);
    // Looked up once before the loop; a negative index means the result lacks the field, and that
    // column is then left alone.
    const int gg = AdoQry_Main->fieldIndex(QStringLiteral("wl_gg"));
    const int bdate = AdoQry_Main->fieldIndex(QStringLiteral("BDATE"));
    for (int r = 0; r < AdoQry_Main->rowCount(); ++r) {
        QVariant stock;
        if (AdoQry_Main->value(r, QStringLiteral("mytype")).toInt() == 100) {
            // m_index picks the size column of the caller's row: 3 reads S3. Row 0 is right
            // because InitForm left only one row.
            const int slot = AdoQry_Main->value(r, QStringLiteral("m_index")).toInt();
            stock = m_caller->value(0, QStringLiteral("S%1").arg(slot)).toString();
        }
        if (gg >= 0)
            AdoQry_Main->setValue(r, gg, stock);
        if (bdate >= 0) {
            const QString d = AdoQry_Main->value(r, bdate).toString();
            // Cuts "2024-05-17" to "05-17"; anything shorter than ten characters is kept whole.
            AdoQry_Main->setValue(r, bdate, d.size() >= 10 ? d.mid(5, 5) : d);
        }
    }
    AdoQry_Main->first();
    DBGridEh->setUpdatesEnabled(true);
}

// The base handler is not called, and an abort inside Run has the same effect as the one below:
// the dialog stays open.
void TF3255_1::btn_okClick()
{
    Run();
    abortAction();   // "刷新" keeps the dialog open
}
