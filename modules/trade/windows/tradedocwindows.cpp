/*
 * Turns the table row held in a TradeDocSpec into three working windows for a trade document: a
 * list, its filter and its entry form. The list fills the framework's numbered parameters with
 * queries derived from the spec, then creates the entry and the filter and hands them on. The
 * filter turns its edits into a condition and a caption. The entry loads a list row into its head
 * fields, keeps price, discount and amounts of each line in step, and on saving gathers head and
 * lines as text for one SQL batch. Several edits exist for some documents only, so shared methods
 * test the pointer or the document kind before using them.
 */
#include "tradedocwindows.h"

#include "receiptsql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>

using namespace zarvo::ui;

namespace zarvo::trade {

namespace {

// Name of size column i, for i from 0 to 9 only. The names are built once in a static array, so
// the returned reference outlives the call and loops over the ten sizes create no new strings.
const QString &S(int i)
{
    static const QString names[10] = {
        QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
        QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S6"), QStringLiteral("S7"),
        QStringLiteral("S8"), QStringLiteral("S9")};
    return names[i];
}

// Decided by the partner table, not by the document kind. A spec with an empty partner also yields
// false, so callers that would show a partner check for the branch order or an empty partner
// first.
bool customerDoc(const TradeDocSpec &s)
{
    return QLatin1String(s.partner) == QLatin1String("d1102");
}
bool orderDoc(const TradeDocSpec &s)
{
    return s.doc == TradeDoc::BranchOrder;
}
// Goes by the line layout and not by `doc`, so whatever is written with the Return layout also
// gets the settlement rules of a return and the price derived from a typed amount.
bool returnDoc(const TradeDocSpec &s)
{
    return s.layout == LineLayout::Return;
}

// Has only two answers: a document without a partner would be called a supplier's, which is why
// the branch order is handled before this is called.
QString partnerWord(const TradeDocSpec &s)
{
    return customerDoc(s) ? QStringLiteral("客戶") : QStringLiteral("供應商");
}

// The delivery method's titles: code column, name column and entry caption.
QString sendIdTitle(const TradeDocSpec &s)
{
    switch (s.doc) {
    case TradeDoc::Receipt: return QStringLiteral("進貨代號");
    case TradeDoc::PurchaseReturn: return QStringLiteral("退貨代號");
    // The sale shares its code title with the sales return here, although sendNameTitle gives the
    // sale a name title of its own.
    default: return QStringLiteral("出貨代號");
    }
}
QString sendNameTitle(const TradeDocSpec &s)
{
    switch (s.doc) {
    case TradeDoc::Receipt: return QStringLiteral("進貨方式");
    case TradeDoc::PurchaseReturn: return QStringLiteral("退貨方式");
    case TradeDoc::Sale: return QStringLiteral("送貨方式");
    default: return QStringLiteral("出貨方式");
    }
}

QString headTable(const TradeDocSpec &s)
{
    return QString::fromUtf8(s.head);
}

// A code edit with the label for its name beside it.
QWidget *codeWithName(TLinkEdit *edit, QLabel *name)
{
    // The box is created without a parent and takes over edit and label through its layout.
    // Whoever places the box becomes its owner.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(90);
    row->addWidget(edit);
    // The stretch of 1 gives the label all spare width, while the code edit stops at 90 pixels.
    row->addWidget(name, 1);
    // Ties the label to the edit, so that the edit knows where the name for its code is shown.
    edit->NameLabel = name;
    return box;
}

// `code` goes into CheckParam1 and so tells the edit which check applies. The same kind of code
// has different numbers in filter and entry: the warehouse is 10072 in the filter and 10071 in the
// entry. Without a parent the edit must be put into a layout afterwards.
TLinkEdit *linkEdit(const char *name, int code, const QString &caption, QWidget *parent = nullptr)
{
    auto *e = new TLinkEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->CheckParam1 = code;
    e->SetCaption(caption);
    return e;
}

// Created without a parent; codeWithName or AddHeadField has to place it.
QLabel *nameLabel(const char *name)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(80);
    return l;
}

// One column of the list. A column with `visible` false is still part of the grid's column set and
// is only hidden, so its title and field stay available.
struct ListColumn {
    QString field, title;
    bool visible;
    int width;   // characters, 0: the grid's default
};

// Builds the columns in the order in which they are displayed. The branch order gets a short fixed
// set without partner, staff, delivery and settlement; the other documents share one set, with the
// delivery note number and the total added where the spec asks for them. TTradeDocList::FormCreate
// reads the result twice, first for the fields and then for titles and widths.
QVector<ListColumn> listColumns(const TradeDocSpec &s)
{
    if (orderDoc(s)) {
        return {{"noid", "單號", true, 12},       {"ck_id", "倉庫號", false, 4},
                {"ck_name", "倉庫", true, 16},    {"bdate", "開單日期", true, 10},
                {"edate", "最後更改", true, 19},  {"user_id", "用戶號", false, 10},
                {"user_name", "開單", true, 10},  {"note", "備注", true, 100}};
    }
    const QString p = partnerWord(s);
    QVector<ListColumn> c = {
        {"noid", "單號", true, 12},
        {"kh_gys_id", p + QStringLiteral("代號"), false, 10},
        {"kg_name", p + QStringLiteral("簡稱"), true, 40},
        {"yw_id", "業務員代號", false, 4},
        {"yw_name", "業務員", true, 0},
        {"ck_id", "倉庫號", false, 4},
        {"ck_name", "倉庫", true, 16},
        {"bdate", "開單日期", true, 10},
        {"edate", "最後更改", true, 19},
        {"JY_ID", "結算代號", false, 2},
        {"JY_NAME", "結算方式", true, 50},
    };
    if (s.sendNo)
        c.append({"SEND_NO", "送貨單號", true, 30});
    c.append({"send_id", sendIdTitle(s), false, 2});
    c.append({"send_name", sendNameTitle(s), true, 10});
    c.append({"user_id", "用戶號", false, 10});
    c.append({"user_name", "開單", true, 10});
    if (s.listTotal)
        c.append({"TOLMONEY", "本單銷售總額", true, 14});
    c.append({"sk", "審批", true, 10});
    c.append({"sdate", "審批日期", true, 19});
    c.append({"note", "備注", true, 100});
    return c;
}

} // namespace

// ---- list ---------------------------------------------------------------------------------------

TTradeDocList::TTradeDocList(const TradeDocSpec &kind, QWidget *owner)
    : TFrm_Base_Entry_Head(owner), m_spec(kind)
{
    setWindowTitle(QString::fromUtf8(kind.title));
}

// Sets the columns up in two passes, because titles, visibility and widths are addressed by field
// name and need the columns to exist already.
void TTradeDocList::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    TDBGridEh *grid = DBGridEh();
    const QVector<ListColumn> columns = listColumns(m_spec);
    QStringList fields;
    for (const ListColumn &c : columns)
        fields << c.field;
    grid->SetColumns(fields);
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const ListColumn &c : columns) {
        grid->SetColumnTitle(c.field, c.title);
        grid->SetColumnVisible(c.field, c.visible);
        // One character is added as margin: a width of 12 becomes 13 times the width of the digit
        // 0 in the grid's font. A width of 0 leaves the grid's default untouched.
        if (c.width > 0)
            grid->SetColumnWidth(c.field, (c.width + 1) * charWidth);
    }
    if (m_spec.listTotal) {
        grid->SetColumnFormat(QStringLiteral("TOLMONEY"), G_AmountFormat());
        grid->SetFooterSums({QStringLiteral("TOLMONEY")});
    }
    // The approval columns go when approval is switched off globally or the document has none.
    // They are removed by title, so this must come after the loop that sets the titles, and a
    // changed title there has to be changed here too.
    if (!G_SK() || !m_spec.approval) {
        grid->RemoveColumnsByTitle(QStringLiteral("審批日期"));
        grid->RemoveColumnsByTitle(QStringLiteral("審批"));
    }
    // Depends on the spec alone: with approval switched off globally the columns above disappear,
    // but the action is not hidden here.
    if (!m_spec.approval) {
        HideAction(QStringLiteral("Act_Check"));
    }
}

// Fills the numbered parameters first, then creates entry and filter from them. The queries come
// from the spec, so a new document kind needs no code here as long as its spec and its query
// functions cover it.
void TTradeDocList::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Entry_Head::InitForm(copy);
    const bool sale = m_spec.layout == LineLayout::Sale;
    SetBP(2, docLineQuery(m_spec));
    SetBP(3, QStringLiteral("delete from ") + headTable(m_spec).toLower()
                 + QStringLiteral(" Where NOID=%S"));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    SetPeriodGuard(true, true);
    // Clears the parameters this window has no value for, so that nothing set earlier remains in
    // them.
    for (int n : {7, 8, 9, 13, 14, 15, 16, 17})
        SetBP(n, QString());
    const bool zk = sale || orderDoc(m_spec);
    // Parameters 10, 11 and 12 name the quantity, price and amount fields of the lines. The
    // discount ZK is listed with the quantities for the sale and the branch order, whereas tag
    // price and tag amount are added for the sale only.
    SetBP(10, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT") + (zk ? QStringLiteral(",ZK") : QString()));
    SetBP(11, QStringLiteral("dj,sj") + (sale ? QStringLiteral(",ODJ") : QString()));
    SetBP(12, QStringLiteral("money,smoney") + (sale ? QStringLiteral(",OMONEY") : QString()));
    // Only the list's query gets the warehouse-rights join in place of its marker. With G_CHKCK()
    // false the marker is replaced by nothing.
    SetBP(1, withWarehouseRights(docHeadQuery(m_spec), G_CHKCK(), G_UserId()));

    m_entry = NewEntry();
    m_entry->SetModuleKey(ModuleKey());
    m_entry->SetRights(Rights());
    // Taken after the last SetBP, so the entry is handed the complete set. A parameter added to
    // this method belongs above this line.
    m_entry->SetBodyParam(BodyParams());
    SetEditor(m_entry);

    m_filterDialog = NewFilter();
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    SetFilter(m_filterDialog);

    // Comes last, when both the editor and the filter dialog have been registered with the list.
    Act_LocateExecute();
}

// Colours a row by its state field. The row is checked against the current row count and the field
// against the dataset, because the grid may ask while no data, or data without `t`, is loaded.
void TTradeDocList::DBGridEhGetCellParams(int row, const QString &, QColor &background)
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!m_spec.approval || !G_SK() || !ds || row < 0 || row >= ds->rowCount()
        || !ds->hasField(QStringLiteral("t")))
        return;
    // State 0 is shown in pale cyan; any other number keeps the normal background.
    if (ds->value(row, QStringLiteral("t")).toInt() == 0)
        background = QColor(0x80, 0xFF, 0xFF);
}

// ---- filter -------------------------------------------------------------------------------------

TTradeDocFilter::TTradeDocFilter(const TradeDocSpec &kind, QWidget *owner)
    : TFrm_Sys_Filter(owner), m_spec(kind)
{
    setWindowTitle(QString::fromUtf8(kind.title) + QStringLiteral("查詢"));
    auto *grid = new QGridLayout(Panel());
    auto label = [this](const QString &text) { return new QLabel(text, Panel()); };
    NewPeriodEdits(BDATE, EDATE);
    titDATE = NewDaysLabel();
    NewNumberRange(Edit1, Edit2);
    CK_ID = linkEdit("CK_ID", 10072, QStringLiteral("倉庫"), Panel());
    CK_ID->CheckBlank = false;
    lbl_CK = label(QStringLiteral("倉庫"));

    AddRangeRow(grid, 0, QStringLiteral("開單日期"), BDATE, EDATE);
    grid->addWidget(titDATE, 0, 4);
    AddRangeRow(grid, 1, QString::fromUtf8(kind.numberCaption), Edit1, Edit2);
    // Without a partner in the spec KH_ID is not created at all. FormCreate and btn_okClick
    // therefore test the pointer before they use it.
    if (*kind.partner) {
        const QString p = partnerWord(kind);
        KH_ID = linkEdit("KH_ID", customerDoc(kind) ? 11020 : 11030, p, Panel());
        KH_ID->CheckBlank = false;
        grid->addWidget(label(p), 2, 0);
        grid->addWidget(KH_ID, 2, 1);
    }
    if (kind.sendNo) {
        ExtEdit1 = new TExtEdit(Panel());
        ExtEdit1->setObjectName(QStringLiteral("ExtEdit1"));
        ExtEdit1->setMaxLength(30);
        grid->addWidget(label(QStringLiteral("送貨單號")), 2, 2);
        grid->addWidget(ExtEdit1, 2, 3);
    }
    grid->addWidget(lbl_CK, 3, 0);
    grid->addWidget(CK_ID, 3, 1);

    // Connected once all edits exist, since the handler reads both dates and writes to titDATE.
    WatchPeriod(BDATE, EDATE, [this] { EDATEChange(); });
}

// Creates the lookups for the edits the constructor made. Both need finished edits, and the
// warehouse lookup also depends on whether the user has a choice of warehouse.
void TTradeDocFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    SetDateEdits(BDATE, EDATE);
    if (KH_ID) {
        khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
        khLookup->init(KH_ID, QString(), false);
    }
    // When G_CKCOUNT_R() is true, label and edit are disabled and ckLookup is not created.
    // FormKeyDown allows for the missing lookup, and btn_okClick then passes no warehouse.
    const bool several = !G_CKCOUNT_R();
    lbl_CK->setEnabled(several);
    CK_ID->setEnabled(several);
    if (several) {
        ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
        ckLookup->init(nullptr, QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey());
    }
}

void TTradeDocFilter::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    setdate04click();
}

// Keeps the day count beside the period current, counting both ends: 1 June to 30 June gives
// "(30天)". While a date is blank or invalid the old text stays. btn_okClick passes this text on
// for the caption, so it is more than decoration.
void TTradeDocFilter::EDATEChange()
{
    if (BDATE->IsBlank() || EDATE->IsBlank())
        return;
    const QString days = daysLabel(BDATE->Date(), EDATE->Date());
    if (!days.isEmpty())
        titDATE->setText(days);
}

// Escape closes an open lookup first and stops there, so it takes a second Escape to reach the
// base class. The two casts give both lookups one common type for the loop, and a null entry is
// skipped.
void TTradeDocFilter::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        for (zarvo::linkpack::TFrm_Sys_LINK *l :
             {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(khLookup),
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

// Produces Condition and Caption, the result of the dialog. The period check has to come before
// docFilterTexts, which relies on the start date not being after the end date.
void TTradeDocFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    CheckPeriod(BDATE, EDATE,
                m_spec.doc == TradeDoc::PurchaseReturn
                    ? QStringLiteral("開始日期 不能大于 <結束日期>!")
                    : QStringLiteral("<開始日期> 不能大于 <結束日期>!"));
    DocFilterInput in;
    in.from = BDATE->Date();
    in.to = EDATE->Date();
    in.daysLabel = titDATE->text();
    in.partner = KH_ID ? KH_ID->text() : QString();
    in.sendNo = ExtEdit1 ? ExtEdit1->text() : QString();
    // Text in a disabled edit is ignored, so a user without a choice of warehouse does not filter
    // by a value that cannot be changed.
    in.warehouse = CK_ID->isEnabled() ? CK_ID->text() : QString();
    in.noFrom = Edit1->text();
    in.noTo = Edit2->text();
    const FilterTexts texts = docFilterTexts(m_spec, in);
    Condition = texts.condition;
    Caption = texts.caption;
}

// ---- entry --------------------------------------------------------------------------------------

TTradeDocEntry::TTradeDocEntry(const TradeDocSpec &kind, QWidget *owner)
    : TFrm_Base_Entry_BodyC(owner), m_spec(kind)
{
    setWindowTitle(QString::fromUtf8(kind.title));
    const QString numberCaption = QString::fromUtf8(kind.numberCaption);
    Edit1 = new TExtEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->SetCaption(numberCaption);
    BDATE = new TDateEdit;
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開單日期"));
    CK_ID = linkEdit("CK_ID", 10071, QStringLiteral("倉庫"));
    NOTE = new TExtEdit;
    NOTE->setObjectName(QStringLiteral("NOTE"));
    NOTE->setMaxLength(100);
    NOTE->SetCaption(QStringLiteral("備注"));
    CK_NAME = nameLabel("CK_NAME");
    EDATE = nameLabel("EDATE");

    // The branch order has a head of its own with number, dates, warehouse and note. The partner,
    // staff, delivery and settlement edits are created only in the other branch, so code shared by
    // all documents must check orderDoc before touching them.
    if (orderDoc(kind)) {
        AddHeadField(QStringLiteral("單    號"), Edit1, 0, 0);
        AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
        AddHeadField(QStringLiteral("最後更改"), EDATE, 0, 2);
        AddHeadField(QStringLiteral("申請的(倉庫/分店)"), codeWithName(CK_ID, CK_NAME), 1, 0);
        AddHeadField(QStringLiteral("備注"), NOTE, 1, 1, 2);
    } else {
        const QString p = partnerWord(kind);
        const bool receipt = kind.doc == TradeDoc::Receipt;
        const QString staff = receipt ? QStringLiteral("業務員") : QStringLiteral("業 務 員");
        KH_GYS_ID = linkEdit("KH_GYS_ID", customerDoc(kind) ? 1102 : 1103, p);
        YW_ID = linkEdit("YW_ID", 1101, staff);
        SEND_ID = linkEdit("SEND_ID", 1011, sendNameTitle(kind));
        // Returns use another check code for the settlement, in line with the narrower settlement
        // lookup set up in FormCreate.
        JY_ID = linkEdit("JY_ID", returnDoc(kind) ? 1010 : 10101, QStringLiteral("結算方式"));
        KG_NAME = nameLabel("KG_NAME");
        YW_NAME = nameLabel("YW_NAME");
        SEND_NAME = nameLabel("SEND_NAME");
        JY_NAME = nameLabel("JY_NAME");
        USER_NAME = nameLabel("USER_NAME");
        AddHeadField(numberCaption, Edit1, 0, 0);
        AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
        AddHeadField(QStringLiteral("最後更改"), EDATE, 0, 2);
        AddHeadField(p, codeWithName(KH_GYS_ID, KG_NAME), 1, 0);
        AddHeadField(QStringLiteral("倉庫"), codeWithName(CK_ID, CK_NAME), 1, 1);
        if (kind.sendNo) {
            send_no = new TExtEdit;
            send_no->setObjectName(QStringLiteral("send_no"));
            send_no->setMaxLength(30);
            send_no->SetCaption(QStringLiteral("送貨單號"));
            AddHeadField(QStringLiteral("送貨單號"), send_no, 1, 2);
        }
        AddHeadField(staff, codeWithName(YW_ID, YW_NAME), 2, 0);
        AddHeadField(sendNameTitle(kind), codeWithName(SEND_ID, SEND_NAME), 2, 1);
        AddHeadField(QStringLiteral("結算方式"), codeWithName(JY_ID, JY_NAME), 2, 2);
        AddHeadField(QStringLiteral("備注"), NOTE, 3, 0, 2);
        AddHeadField(QStringLiteral("開單"), USER_NAME, 3, 2);
    }
    Edit1->AddExitHandler([this] { Edit1Exit(); });
    BDATE->AddExitHandler([this] { CheckDateCk(BDATE); });
    ApplyLineColumns();
    if (kind.doc == TradeDoc::Receipt)
        return;   // the receipt's warehouse stays open while it has lines
    zarvo::Dataset *lines = AdoQry_Main();
    // One handler serves both signals. It only ever closes the warehouse and never opens it again;
    // whether the warehouse is open is decided afresh in RefreshData.
    auto changed = [this] { guarded([this] { DataSourceDataChange(); }); };
    connect(lines, &zarvo::Dataset::rowsInserted, this, changed);
    connect(lines, &zarvo::Dataset::structureChanged, this, changed);
}

// Lays out the line grid. Only a document with tag prices replaces the column set; the others keep
// the columns the grid already has and merely get their own titles for price and amount.
void TTradeDocEntry::ApplyLineColumns()
{
    TDBGridEh *grid = DBGridEh();
    QStringList cols{QStringLiteral("K_ID"), QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                     QStringLiteral("COL_NAME")};
    for (int i = 0; i < 10; ++i)
        cols << S(i);
    cols << QStringLiteral("STOT");
    if (HasTag())
        cols << QStringLiteral("ODJ") << QStringLiteral("OMONEY") << QStringLiteral("ZK");
    cols << QStringLiteral("SJ") << QStringLiteral("SMONEY") << QStringLiteral("NOTE");
    if (HasTag()) {
        grid->SetColumns(cols);
        // The text before the bar is shared by neighbouring columns: ODJ and OMONEY have one
        // group, ZK, SJ and SMONEY the other. The order in `cols` must keep each group together.
        grid->SetColumnTitle(QStringLiteral("ODJ"), QStringLiteral("吊牌|單價"));
        grid->SetColumnTitle(QStringLiteral("OMONEY"), QStringLiteral("吊牌|總額"));
        grid->SetColumnTitle(QStringLiteral("ZK"), QStringLiteral("折後|折扣"));
        grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("折後|單價"));
        grid->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("折後|總額"));
        grid->SetColumnWidth(QStringLiteral("ZK"), 50);
        grid->SetColumnFormat(QStringLiteral("OMONEY"), QStringLiteral("0.00"));
    } else if (orderDoc(m_spec)) {
        grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("價格|定貨價"));
        grid->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("價格|總額"));
    } else if (m_spec.doc == TradeDoc::Receipt) {
        grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("進貨價"));
        grid->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("金額"));
    } else if (m_spec.doc == TradeDoc::PurchaseReturn) {
        grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("退貨價"));
        grid->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("金額"));
    } else {
        grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("退貨價"));
        grid->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("總額"));
    }
    grid->SetColumnFormat(QStringLiteral("SMONEY"), QStringLiteral("0.00"));
}

void TTradeDocEntry::FormCreate()
{
    TFrm_Base_Entry_BodyC::FormCreate();
    SetCkEdit(CK_ID);
    SetKhEdit(KH_GYS_ID);
    // Only the receipt picks goods at their purchase price.
    SetDocSwitch(m_spec.doc == TradeDoc::Receipt);
    ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ckLookup->init(AdoQry_Main(), QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey(),
                   QString(), QString());
    // The branch order stops here, because the edits the remaining lookups serve were not created
    // for it.
    if (orderDoc(m_spec))
        return;
    khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    khLookup->init(KH_GYS_ID, QString(),
                   m_spec.doc == TradeDoc::Sale || m_spec.doc == TradeDoc::Receipt);
    sendLookup = new zarvo::linkpack::TFrm_Sys_LINK_SEND(this);
    sendLookup->init(SEND_ID);
    jyLookup = new zarvo::linkpack::TFrm_Sys_LINK_JY(this);
    // Settlement on account is not for a return.
    jyLookup->init(JY_ID, returnDoc(m_spec) ? QStringLiteral("(jy_id<>'2')") : QString());
    ywLookup = new zarvo::linkpack::TFrm_Sys_LINK_YW(this);
    ywLookup->init(YW_ID);
}

void TTradeDocEntry::AddCalcFields(zarvo::ResultSet &lines)
{
    TFrm_Base_Entry_BodyC::AddCalcFields(lines);
    // The branch order a line was taken from (not saved).
    AddColumn(lines, QStringLiteral("noid"), zarvo::FieldType::Text, QString());
}

// Checks the typed number and replaces it with a new one if the database already has it. This
// suits new documents only: in edit mode RefreshData locks EDIT1, as a saved document would find
// its own number and be renumbered. If the query fails, the typed number stays.
void TTradeDocEntry::Edit1Exit()
{
    const QString caption = QString::fromUtf8(m_spec.numberCaption);
    ::CheckBlankInstr(Edit1, caption);
    ::CheckText(Edit1, caption);
    CheckBlank(Edit1);
    zarvo::Dataset ds;
    if (opensql(ds, ModuleKey(), docExistsSql(m_spec, Edit1->text())) && !ds.isEmpty())
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
}

// Loads the head from the current list row or with defaults, lets the base class continue, then
// sets footers and the warehouse state. Edit and read-only keep number and warehouse of the row.
// Add and CopyAdd both take a new number and the user's own warehouse; CopyAdd copies the rest of
// the head except the time of the last change.
void TTradeDocEntry::RefreshData()
{
    zarvo::Dataset *row = ListData();
    // Yields an empty text when there is no list, no current row or no such field, so documents
    // whose list lacks a column need no special case below.
    auto text = [row](const char *field) {
        const QString f = QLatin1String(field);
        return row && row->currentRow() >= 0 && row->hasField(f) ? row->text(f) : QString();
    };
    const QString mode = Mode();
    const bool order = orderDoc(m_spec);
    if (mode == ModeEdit || mode == ModeReadOnly) {
        SetFirstFocus(BDATE);
        Edit1->setText(text("noid").trimmed());
        CK_ID->setText(text("ck_id").trimmed());
        CK_NAME->setText(text("ck_name"));
        QString locks;
        if (mode == ModeEdit) {
            // The number is locked in every edited document. The receipt and the branch order lock
            // nothing else, the purchase return also locks partner and warehouse, and the
            // remaining documents lock the warehouse.
            locks = order || m_spec.doc == TradeDoc::Receipt ? QStringLiteral("EDIT1")
                    : m_spec.doc == TradeDoc::PurchaseReturn
                        ? QStringLiteral("EDIT1,kh_gys_id,ck_id")
                        : QStringLiteral("EDIT1,ck_id");
        }
        SetLockList(locks);
    } else {
        // KH_GYS_ID does not exist for the branch order, so the focus starts on the date there.
        // The cast is needed because the two edits have different types.
        SetFirstFocus(order ? static_cast<QWidget *>(BDATE) : KH_GYS_ID);
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
        CK_ID->setText(G_ckid());
        CK_NAME->setText(G_CkName());
        SetLockList(QString());
    }
    if (mode != ModeAdd) {
        BDATE->SetDate(QDate::fromString(text("bdate").left(10), Qt::ISODate));
        NOTE->setText(text("note"));
        const QString edate = text("edate");
        // A copy has not been changed yet, so it starts without a date. Otherwise only the first
        // ten characters are shown, the date without the time.
        EDATE->setText(mode == ModeCopyAdd || edate.isEmpty() ? QString() : edate.left(10));
        if (!order) {
            KH_GYS_ID->setText(text("kh_gys_id").trimmed());
            KG_NAME->setText(text("kg_name"));
            YW_ID->setText(text("yw_id").trimmed());
            YW_NAME->setText(text("yw_name"));
            SEND_ID->setText(text("send_id").trimmed());
            SEND_NAME->setText(text("send_name"));
            USER_NAME->setText(text("user_name"));
            JY_ID->setText(text("jy_id").trimmed());
            JY_NAME->setText(text("jy_name"));
        }
        if (send_no)
            send_no->setText(text("send_no"));
    } else {
        BDATE->SetDate(zarvo::today());
        NOTE->clear();
        EDATE->clear();
        if (!order) {
            KH_GYS_ID->clear();
            KG_NAME->clear();
            SEND_ID->clear();
            SEND_NAME->clear();
            YW_ID->clear();
            YW_NAME->clear();
            USER_NAME->clear();
            // A new document starts with settlement code 1 and its name. Code and name are set as
            // a pair, so changing one default means changing the other.
            JY_ID->setText(QStringLiteral("1"));
            JY_NAME->setText(QStringLiteral("現金"));
        }
        if (send_no)
            send_no->clear();
    }
    // Runs after the head is filled and before the footers and the warehouse state, which look at
    // the fields and the row count of the line dataset.
    TFrm_Base_Entry_BodyC::RefreshData();
    if (HasTag()) {
        // The discount is a factor: two decimals and no sum.
        DBGridEh()->SetColumnFormat(QStringLiteral("ZK"), QStringLiteral("0.00"));
        QStringList footers;
        for (const QString &f : {QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2"),
                                 QStringLiteral("S3"), QStringLiteral("S4"), QStringLiteral("S5"),
                                 QStringLiteral("S6"), QStringLiteral("S7"), QStringLiteral("S8"),
                                 QStringLiteral("S9"), QStringLiteral("STOT"),
                                 QStringLiteral("OMONEY"), QStringLiteral("SMONEY")}) {
            // Only fields that the line dataset really has may be summed, so the list is filtered
            // before it goes to the grid.
            if (AdoQry_Main()->hasField(f))
                footers << f;
        }
        DBGridEh()->SetFooterSums(footers);
    }
    // For the receipt G_CKCOUNT_W() alone decides. For the others the condition can only narrow:
    // an edit that is already disabled stays so, and any existing line closes the warehouse. A
    // copied document with three lines therefore opens with its warehouse fixed.
    const bool warehouseOpen =
        m_spec.doc == TradeDoc::Receipt
            ? !G_CKCOUNT_W()
            : CK_ID->isEnabled() && !G_CKCOUNT_W() && AdoQry_Main()->rowCount() == 0;
    CK_ID->setEnabled(warehouseOpen);
    CK_NAME->setEnabled(warehouseOpen);
}

// Fixes the warehouse as soon as the document has a line, so that all lines belong to the same
// one. Connected in the constructor for every document but the receipt.
void TTradeDocEntry::DataSourceDataChange()
{
    // The focus moves before the edit is disabled; otherwise Qt would pass it to whichever widget
    // comes next.
    if (CK_ID->hasFocus())
        DBGridEh()->setFocus(Qt::OtherFocusReason);
    if (AdoQry_Main()->rowCount() > 0) {
        CK_ID->setEnabled(false);
        CK_NAME->setEnabled(false);
    }
}

// Recalculates the amounts of the current line from total quantity and price. With 12 pieces at
// 8.55 the amount is 102.60; a document with tag prices then rounds it, to 103 with rule 1 and no
// decimals, or to 102 with rule 3. The tag amount OMONEY is not rounded.
void TTradeDocEntry::LineAmounts()
{
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->currentRow() < 0)
        return;
    // Must run before STOT is read, so that the total reflects quantities that were just changed.
    AdoQry_MainCalcFields();
    const qint64 total = lines->asInteger(QStringLiteral("STOT"));
    zarvo::Decimal amount = lineAmount(total, lines->asDecimal(QStringLiteral("SJ")));
    if (HasTag()) {
        amount = roundAmount(amount, GPARAM20(), GPARAM19());
        lines->setFieldValue(QStringLiteral("OMONEY"),
                             lineAmount(total, lines->asDecimal(QStringLiteral("ODJ"))).toString());
    }
    lines->setFieldValue(QStringLiteral("SMONEY"), amount.toString());
}

// Stores a typed number and then adjusts the fields that depend on it. Typing an amount works
// backwards to price and discount; typing a quantity, price or discount works forwards to the
// amounts. Each path writes straight to the dataset and so does not call this method again.
void TTradeDocEntry::SetFloatText(const QString &field, const QString &text)
{
    const QString f = field.toUpper();
    zarvo::Dataset *lines = AdoQry_Main();
    if (HasTag() && f == QLatin1String("ZK")) {
        QString t = text.trimmed();
        t.remove(QLatin1Char(','));
        zarvo::Decimal zk;
        // The check comes before the base class stores the value, so a refused discount does not
        // reach the line: 9.99 passes, 10 is refused. Thousands separators are removed first.
        // Empty or unreadable text is left to the base class.
        if (!t.isEmpty() && zarvo::Decimal::parse(t, &zk) && !discountAllowed(zk)) {
            DISPINFO(discountMessage(), 5);
            abortAction();
        }
    }
    TFrm_Base_Entry_BodyC::SetFloatText(field, text);
    // True for S0 to S9 only; SJ also has two letters starting with S but fails the digit test.
    const bool slot = f.size() == 2 && f.at(0) == QLatin1Char('S') && f.at(1).isDigit();
    // The values are written into the dataset directly, so the typing hook never sees them.
    try {
        // With 10 pieces and a typed amount of 850 the price becomes 85, and with a tag price of
        // 100 the discount becomes 0.85. The branch ends without LineAmounts, so the typed amount
        // stands and is not recalculated from the rounded price.
        if (f == QLatin1String("SMONEY")) {
            if (!HasTag() && !returnDoc(m_spec))
                return;   // the receipt and the branch order keep a typed amount as it is
            AdoQry_MainCalcFields();
            zarvo::Decimal price;
            // A total of 0 leaves the price as it was.
            if (divided(lines->asDecimal(QStringLiteral("SMONEY")),
                        zarvo::Decimal::fromInt(lines->asInteger(QStringLiteral("STOT"))), 4,
                        &price))
                lines->setFieldValue(QStringLiteral("SJ"), price.toString());
            if (HasTag()) {
                zarvo::Decimal zk;
                if (divided(price, lines->asDecimal(QStringLiteral("ODJ")), 2, &zk))
                    lines->setFieldValue(QStringLiteral("ZK"), zk.toString(2));
            }
            return;
        }
        if (HasTag()) {
            const zarvo::Decimal odj = lines->asDecimal(QStringLiteral("ODJ"));
            auto zkFromPrice = [&] {
                zarvo::Decimal zk;
                if (divided(lines->asDecimal(QStringLiteral("SJ")), odj, 2, &zk))
                    lines->setFieldValue(QStringLiteral("ZK"), zk.toString(2));
            };
            // The discount is cut to two decimals before it is used, so the price matches the
            // discount shown: tag price 200 and 0.85 give 170, and 3 pieces then give 510 against
            // a tag amount of 600.
            if (f == QLatin1String("ZK")) {
                const zarvo::Decimal zk = lines->asDecimal(QStringLiteral("ZK")).rounded(2);
                lines->setFieldValue(QStringLiteral("ZK"), zk.toString(2));
                lines->setFieldValue(QStringLiteral("SJ"), priceTimes(odj, zk).toString());
            } else if (f == QLatin1String("SJ")) {
                zkFromPrice();
            } else if (f == QLatin1String("ODJ")) {
                // A new tag price leaves two ways to stay consistent. With parameter 11 set to "1"
                // the discount is kept and the price follows; otherwise the price is kept and the
                // discount follows. If the tag price is 0, the discount cannot be derived and
                // stays as it was.
                if (GPARAM11() == QLatin1String("1")) {
                    lines->setFieldValue(
                        QStringLiteral("SJ"),
                        priceTimes(odj, lines->asDecimal(QStringLiteral("ZK"))).toString());
                } else {
                    zkFromPrice();
                }
            } else if (!slot && f != QLatin1String("STOT")) {
                // Other fields have no influence on the amounts. Quantities and STOT fall through
                // to LineAmounts, leaving price and discount alone.
                return;
            }
        } else if (!slot && f != QLatin1String("STOT") && f != QLatin1String("SJ")) {
            return;
        }
        LineAmounts();
    } catch (const SilentAbort &) {
        // Must stand before the general handler, which would otherwise swallow a deliberate abort
        // and let the caller carry on.
        throw;
    } catch (...) {
    }
}

// Diverts both unit fields to DW_IDSetText and does not pass them to the base class; everything
// else is handled there.
void TTradeDocEntry::SetLineText(const QString &field, const QString &text)
{
    if (field.compare(QLatin1String("DW_NAME"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("DW_ID"), Qt::CaseInsensitive) == 0) {
        DW_IDSetText(text);
        return;
    }
    TFrm_Base_Entry_BodyC::SetLineText(field, text);
}

// Takes no value from the text. On a line taken from a branch order, recognised by its filled
// `noid`, it shows a message and aborts; on any other line it does nothing.
void TTradeDocEntry::DW_IDSetText(const QString &)
{
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->currentRow() >= 0 && lines->hasField(QStringLiteral("noid"))
        && !lines->text(QStringLiteral("noid")).trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("從訂單取的銷售記錄不可更改單位!"), 5);
        abortAction();
    }
}

// Enters goods by code. The base class does the lookup; afterwards the line is cut loose from its
// branch order and the amounts are brought up to date.
void TTradeDocEntry::WL_IDSetText(const QString &text)
{
    SetCkEdit(CK_ID);   // the base reads the warehouse from the edit as it is now
    TFrm_Base_Entry_BodyC::WL_IDSetText(text);
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->currentRow() < 0)
        return;
    // Newly entered goods no longer come from the order, so the origin is cleared and DW_IDSetText
    // stops refusing the line.
    if (lines->hasField(QStringLiteral("noid")))
        lines->setFieldValue(QStringLiteral("noid"), QString());
    if (HasTag())
        LineAmounts();
    if (lines->isEditing())
        lines->post();
}

// Takes over the lines of a branch order by double click, for the sale, the sales return and the
// branch order itself. It needs a warehouse, because the requests offered are those of that
// warehouse. It stops without changes if the query fails, nothing is found or the dialog is
// cancelled.
void TTradeDocEntry::DBGridEhDblClick1()
{
    if (IsReadOnlyMode() || m_spec.doc == TradeDoc::PurchaseReturn
        || m_spec.doc == TradeDoc::Receipt)
        return;
    if (CK_ID->text().trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("在選擇訂單前應先填寫一個有效的倉庫!"), 5);
        return;
    }
    zarvo::Dataset orders;
    if (!opensql(orders, ModuleKey(), branchOrdersSql(CK_ID->text().trimmed())))
        return;
    if (orders.isEmpty()) {
        DISPINFO(QStringLiteral("倉庫「") + CK_ID->text().trimmed()
                     + QStringLiteral("」沒有訂貨/補貨申請!"),
                 5);
        return;
    }
    const QString noid = PickBranchOrder(orders);
    if (!noid.isEmpty())
        AppendOrderLines(noid);
}

// Offers the orders as lines of number, date and note, read by position in the column order of
// branchOrdersSql. Returns an empty text when the dialog is cancelled.
QString TTradeDocEntry::PickBranchOrder(const zarvo::Dataset &orders)
{
    QStringList items;
    for (int r = 0; r < orders.rowCount(); ++r) {
        items << orders.value(r, 0).toString().trimmed() + QLatin1Char(' ')
                     + orders.value(r, 1).toString().left(10) + QLatin1Char(' ')
                     + orders.value(r, 2).toString().trimmed();
    }
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("BranchOrderDialog"));
    dialog.setWindowTitle(QStringLiteral("選擇訂單"));
    dialog.setLabelText(QStringLiteral("訂貨/補貨申請:"));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Only the chosen text comes back from the dialog, so the number has to stand first in each
    // item for GETCODE to take it out again.
    return GETCODE(dialog.textValue());
}

// Appends one line per order line to those already there, without merging equal goods. The source
// columns are read by position: 0 is K_ID, 1 is COL_ID and 2 to 11 are S0 to S9, so a changed
// select list in branchOrderLinesSql breaks this loop.
void TTradeDocEntry::AppendOrderLines(const QString &noid)
{
    zarvo::Dataset src;
    if (!opensql(src, ModuleKey(), branchOrderLinesSql(noid)))
        return;
    zarvo::Dataset *lines = AdoQry_Main();
    for (int r = 0; r < src.rowCount(); ++r) {
        // A line still being edited is closed first, so that the new row does not mix with it.
        if (lines->isEditing())
            lines->post();
        lines->append();
        lines->post();
        const int row = lines->rowCount() - 1;
        lines->setCurrentRow(row);
        FillLine(src.value(r, 0).toString().trimmed(), src.value(r, 1).toString().trimmed(), -1);
        // FillLine may leave another row current. Without going back, the quantities would be
        // written into the wrong line.
        if (lines->currentRow() != row)
            lines->setCurrentRow(row);
        // Written after FillLine, so the order's quantities are the ones that remain, and before
        // LineAmounts, which needs them for the total.
        for (int i = 0; i < 10; ++i) {
            if (lines->hasField(S(i)))
                lines->setFieldValue(S(i), src.value(r, 2 + i).toLongLong());
        }
        LineAmounts();
        // Marks where the line came from. DW_IDSetText uses the mark to refuse a change of unit;
        // it lives in the calculated column only and is not saved.
        lines->setFieldValue(QStringLiteral("noid"), noid);
        if (lines->isEditing())
            lines->post();
    }
    SetModified(true);
    ApplySizeTitles();
}

// Adds the check of quantities against totals to the checks of the base class. All lines are
// collected first and judged in one call; a row index of 0 or more means a bad line, which brings
// a message and ends the save.
void TTradeDocEntry::AllCheck()
{
    TFrm_Base_Entry_BodyC::AllCheck();
    zarvo::Dataset *lines = AdoQry_Main();
    // Closes the open edit, so that the value typed last takes part in the check.
    if (lines->isEditing())
        lines->post();
    QVector<std::array<qint64, 10>> slotValues;
    QVector<qint64> totals;
    const int stot = lines->fieldIndex(QStringLiteral("STOT"));
    int cols[10];
    for (int i = 0; i < 10; ++i)
        cols[i] = lines->fieldIndex(S(i));
    for (int r = 0; r < lines->rowCount(); ++r) {
        std::array<qint64, 10> s{};
        // A missing column counts as 0, so documents without all ten sizes pass through the same
        // code.
        for (int i = 0; i < 10; ++i)
            s[i] = cols[i] >= 0 ? lines->value(r, cols[i]).toLongLong() : 0;
        slotValues << s;
        totals << (stot >= 0 ? lines->value(r, stot).toLongLong() : 0);
    }
    if (firstBadLine(slotValues, totals) >= 0) {
        DISPINFO(badLineMessage(), 5);
        abortSilently();
    }
}

// Collects head and lines as the grid holds them and runs them as a single batch. Numbers stay
// text all the way, so no precision is lost in a conversion before they are quoted.
void TTradeDocEntry::SaveData()
{
    TDBGridEh *grid = DBGridEh();
    grid->DisableControls();
    // Its destructor switches the grid's display back on at every exit, including an exception
    // from the base class or from ExecSave.
    struct DisplayOn {
        TDBGridEh *grid;
        ~DisplayOn() { grid->EnableControls(); }
    } displayOn{grid};
    TFrm_Base_Entry_BodyC::SaveData();
    // The total is the footer of the amount column, for a new and an edited document alike.
    const QString total = FooterSum(QStringLiteral("SMONEY")).toString();

    DocHead head;
    head.mode = Mode();
    head.noid = Edit1->text().trimmed();
    head.state = G_SKSTR();
    head.warehouse = CK_ID->text().trimmed();
    head.bdate = BDATE->text();
    head.userId = G_UserId();
    head.note = NOTE->text();
    head.total = total;
    // For a branch order these head values stay empty, as the edits behind them do not exist.
    if (!orderDoc(m_spec)) {
        head.partner = KH_GYS_ID->text().trimmed();
        head.sendId = SEND_ID->text().trimmed();
        head.ywId = YW_ID->text().trimmed();
        head.jyId = JY_ID->text().trimmed();
    }
    if (send_no)
        head.sendNo = send_no->text();

    zarvo::Dataset *lines = AdoQry_Main();
    // Column positions are looked up once, before the loop over the lines. A missing column gives
    // a negative position, which `cell` turns into an empty text; this is how documents without
    // tag prices get empty tag fields.
    auto col = [lines](const char *f) { return lines->fieldIndex(QLatin1String(f)); };
    const int kId = col("K_ID"), colId = col("COL_ID"), sj = col("SJ"), smoney = col("SMONEY"),
              note = col("NOTE"), odj = col("ODJ"), omoney = col("OMONEY"), zk = col("ZK");
    int cols[10];
    for (int i = 0; i < 10; ++i)
        cols[i] = lines->fieldIndex(S(i));
    auto cell = [lines](int row, int c) {
        return c >= 0 ? lines->value(row, c).toString() : QString();
    };
    QVector<DocLine> out;
    out.reserve(lines->rowCount());
    for (int r = 0; r < lines->rowCount(); ++r) {
        DocLine l;
        l.kId = cell(r, kId).trimmed();
        l.colId = cell(r, colId).trimmed();
        for (int i = 0; i < 10; ++i)
            l.qty[i] = cell(r, cols[i]);
        l.price = cell(r, sj);
        l.money = cell(r, smoney);
        l.note = cell(r, note);
        l.odj = cell(r, odj);
        l.omoney = cell(r, omoney);
        l.zk = cell(r, zk);
        out << l;
    }
    ExecSave(head.noid, SaveBatch(head, out));
}

// Builds the batch from the spec alone. docSaveBatch covers returns, sale and branch order, so a
// receipt entry has to bring its own batch.
QString TTradeDocEntry::SaveBatch(const DocHead &head, const QVector<DocLine> &lines)
{
    return docSaveBatch(m_spec, head, lines);
}

// Copies the saved head back into the list row, so that the list shows the new values without
// being read again. The names come from the labels beside the codes. Without a list row, as when
// there is no list behind the entry, there is nothing to update.
void TTradeDocEntry::SaveHeadData()
{
    TFrm_Base_Entry_BodyC::SaveHeadData();
    zarvo::Dataset *row = ListHeadRow();
    if (!row)
        return;
    const zarvo::ui::ListRowWriter set(row);
    set("NOID", Edit1->text().trimmed());
    set("BDATE", BDATE->text());
    set("NOTE", NOTE->text());
    set("CK_ID", CK_ID->text().trimmed());
    set("ck_NAME", CK_NAME->text());
    set("USER_ID", QString(G_UserId()));
    set("USER_NAME", QString(G_UserName()));
    // The list of branch orders has none of the columns that follow.
    if (orderDoc(m_spec))
        return;
    set("YW_ID", YW_ID->text().trimmed());
    set("YW_NAME", YW_NAME->text());
    set("KH_GYS_ID", KH_GYS_ID->text().trimmed());
    set("KG_NAME", KG_NAME->text());
    set("SEND_ID", SEND_ID->text().trimmed());
    set("SEND_NAME", SEND_NAME->text());
    set("JY_ID", JY_ID->text().trimmed());
    set("JY_NAME", JY_NAME->text());
    if (send_no)
        set("send_no", send_no->text());
    if (m_spec.listTotal)
        set("TOLMONEY", FooterSum(QStringLiteral("SMONEY")).toString());
    // The row shows the state the database holds: a new document's, an edited one keeps its own.
    if (Mode() != ModeEdit)
        set("t", G_SKSTR().toInt());
}

// Shows one document read-only by its number, without a list. The form may not have been created
// yet, and both the panel and the head dataset are needed at once, hence the first call. The ivory
// head sets this view apart from normal entry.
void TTradeDocEntry::OpenNoid(const QString &noid)
{
    EnsureFormCreated();
    QPalette pal = PanelHead()->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF0));
    PanelHead()->setPalette(pal);
    const QString head = docHeadQuery(m_spec);
    // docHeadQuery has no WHERE of its own, so the condition can simply be appended once the
    // marker is gone. The number is quoted by zarvo::quoted, as it becomes part of the statement.
    opensql(*HeadData(), ModuleKey(),
            QString(head).replace(QStringLiteral("/*cb*/"), QString()) + QStringLiteral(" where ")
                + headTable(m_spec).toLower() + QStringLiteral(".noid=") + zarvo::quoted(noid));
    ShowReadOnlyBody(head, docLineQuery(m_spec));
    TFrm_Base_Entry_BodyC::OpenNoid(noid);
}

// Quit closes one open lookup and returns; only when none is showing does it leave the entry.
// Lookups that were not created for this document are null and are skipped.
void TTradeDocEntry::Act_QuitExecute()
{
    for (zarvo::linkpack::TFrm_Sys_LINK *lookup :
         {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ckLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(sendLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(khLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ywLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(jyLookup)}) {
        if (lookup && lookup->isShowing()) {
            lookup->CloseLookup();
            return;
        }
    }
    TFrm_Base_Entry_BodyC::Act_QuitExecute();
}

} // namespace zarvo::trade
