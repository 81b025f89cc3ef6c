/*
 * Lists, filters, enters and saves receipts for two sides, receivables and payables, with one set
 * of classes that takes captions, column names and SQL from the SettlementSpec it is given. The
 * list creates the entry and the filter, and the entry creates the picker. The picker writes
 * chosen documents straight into the entry's line dataset, then signals the entry to sum them
 * again. Saving depends on order: AllCheck first settles which lines exist, then SaveData builds
 * the batch from the head edits and those lines. Type 2 is the exception throughout, because its
 * amount is typed and not summed.
 */
#include "receipts.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/decimal.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace zarvo::ui;
using zarvo::settlement::S;
using zarvo::settlement::SettlementSpec;

namespace {

// One field name serves the list column, the entry's lines, the picker's appended line and the
// footer sums. The sums find their values by this name, so it has to match the column name in the
// data.
const QString kMoney = QStringLiteral("MONEY");

// Turns edit or field text into a Decimal. Outer spaces and thousands commas are removed before
// parsing, so " 1,234.50 " is parsed as "1234.50".
zarvo::Decimal decimalOf(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    zarvo::Decimal d;
    zarvo::Decimal::parse(t, &d);
    return d;
}

} // namespace

// ---- the list ------------------------------------------------------------------------------------

TReceiptList::TReceiptList(const SettlementSpec &twin, QWidget *owner)
    : TFrm_Base_Entry_Head(owner), m_spec(twin)
{
    setWindowTitle(S(twin.title));
}

void TReceiptList::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    HideAction(QStringLiteral("Act_Check"));   // a saved receipt is final
    TDBGridEh *grid = DBGridEh();
    // Each pair holds a field name and its column title, and the order of the pairs is the order
    // of the columns. Titles that differ between the two sides come from the spec.
    const QList<QPair<QString, QString>> shown{
        {QStringLiteral("NOID"), QStringLiteral("單號")},
        {QStringLiteral("BDATE"), QStringLiteral("開單日期")},
        {QStringLiteral("KG_NAME"), S(m_spec.partnerNameCaption)},
        {QStringLiteral("JY_KM_NAME"), S(m_spec.typeCaption)},
        {QStringLiteral("JY_NAME"), S(m_spec.accountCaption)},
        {kMoney, S(m_spec.moneyCaption)},
        {QStringLiteral("PH"), QStringLiteral("票號")},
        {QStringLiteral("EDATE"), QStringLiteral("最後更改")},
        {QStringLiteral("USER_NAME"), QStringLiteral("開單")}};
    // These fields join the grid's column set and are then made invisible. RefreshData in the
    // entry reads codes such as KH_GYS_ID, JY_KM and JY_ID from the list row, while the user sees
    // only the names beside them.
    const QStringList hidden{QStringLiteral("KH_GYS_ID"), QStringLiteral("JY_KM"),
                             QStringLiteral("JY_ID"), QStringLiteral("USER_ID"),
                             QStringLiteral("KM_ID")};
    QStringList fields;
    for (const auto &c : shown)
        fields << c.first;
    grid->SetColumns(fields + hidden);
    for (const auto &c : shown)
        grid->SetColumnTitle(c.first, c.second);
    for (const QString &f : hidden)
        grid->SetColumnVisible(f, false);
    grid->SetColumnFormat(kMoney, G_AmountFormat());
    grid->SetFooterSums({kMoney});
}

void TReceiptList::InitForm(const Trecord &record)
{
    // The copy keeps the values steady during the base call, even if record refers to something
    // that the call overwrites.
    const Trecord copy = record;
    TFrm_Base_Entry_Head::InitForm(copy);
    // Clears slots 1 to 17 before some of them are filled, so a second InitForm cannot inherit
    // texts left from an earlier one.
    for (int n = 1; n <= 17; ++n)
        SetBP(n, QString());
    SetBP(1, zarvo::settlement::receiptListQuery(m_spec));
    SetBP(2, zarvo::settlement::receiptLineQuery(m_spec));
    SetBP(3, zarvo::settlement::receiptDeleteTemplate(m_spec));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, S(m_spec.link));
    SetBP(12, QStringLiteral("money"));

    // The cast gives both branches of the conditional one pointer type, which C++ needs because
    // the two window classes are unrelated siblings.
    m_entry = m_spec.side == zarvo::settlement::Side::Receivables
                  ? static_cast<TReceiptEntry *>(new TIW631_1(this))
                  : new TIW641_1(this);
    // The editor receives its key, parameters, rights and body parameters before SetEditor hands
    // it to the base, so it is already configured when the list starts to use it.
    m_entry->SetModuleKey(ModuleKey());
    m_entry->SetUserParam(ModuleKey(), UserParam(2), UserParam(3), UserParam(4), UserParam(5),
                          UserParam(6));
    m_entry->SetRights(Rights());
    m_entry->SetBodyParam(BodyParams());
    SetEditor(m_entry);

    m_filterDialog = m_spec.side == zarvo::settlement::Side::Receivables
                         ? static_cast<TReceiptFilter *>(new TIW631F(this))
                         : new TIW641F(this);
    // The filter is keyed and given its default dates before it is installed. Act_LocateExecute
    // comes last because the first search needs the queries, the editor and the filter in place.
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    SetFilter(m_filterDialog);
    Act_LocateExecute();
}

// ---- the filter ----------------------------------------------------------------------------------

TReceiptFilter::TReceiptFilter(const SettlementSpec &twin, QWidget *owner)
    : TFrm_Sys_Filter(owner), m_spec(twin)
{
    setWindowTitle(S(twin.title) + QStringLiteral("查詢"));
    auto *grid = new QGridLayout(Panel());
    auto label = [this](const QString &text) { return new QLabel(text, Panel()); };
    // Edit1 and Edit2 are null until this call fills them, and the same holds for BDATE and EDATE
    // with NewPeriodEdits. Both calls must therefore come before the rows that place the edits.
    NewNumberRange(Edit1, Edit2);
    KH_ID = NewLinkEdit("KH_ID", twin.filterPartnerCode, S(twin.partnerCodeCaption), Panel());
    KH_ID->setMaxLength(10);
    // A blank partner is allowed here, so a search can cover all partners.
    KH_ID->CheckBlank = false;
    NewPeriodEdits(BDATE, EDATE);
    AddRangeRow(grid, 0, QStringLiteral("單    號"), Edit1, Edit2);
    grid->addWidget(label(S(twin.partnerCodeCaption)), 1, 0);
    grid->addWidget(KH_ID, 1, 1);
    AddRangeRow(grid, 2, QStringLiteral("開單日期"), BDATE, EDATE);
    SetDateEdits(BDATE, EDATE);
}

void TReceiptFilter::FormCreate()
{
    TFrm_Sys_Filter::FormCreate();
    khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    khLookup->init(KH_ID, QString(), false);
}

// Sets the default period to run from 31 days ago up to today, which is 32 calendar days with both
// ends counted.
void TReceiptFilter::InitForm()
{
    TFrm_Sys_Filter::InitForm();
    const QDate today = zarvo::today();
    BDATE->SetDate(today.addDays(-31));
    EDATE->SetDate(today);
}

void TReceiptFilter::btn_okClick()
{
    TFrm_Sys_Filter::btn_okClick();
    // The period is checked before the dates are read into the input below.
    CheckPeriod(BDATE, EDATE, QStringLiteral("開始日期不能大于結束日期!"));
    zarvo::settlement::ReceiptFilterInput in;
    in.from = BDATE->Date();
    in.to = EDATE->Date();
    in.noFrom = Edit1->text();
    in.noTo = Edit2->text();
    const QString partner = KH_ID->text().trimmed();
    const auto texts = zarvo::settlement::receiptFilterTexts(m_spec, in, partner);
    // These assignments replace whatever Condition and Caption held. The partner and number parts
    // must follow them, or they would be overwritten; receiptFilterNumbers also receives the
    // address of Caption and so works on the text set here.
    Condition = texts.first;
    Caption = texts.second;
    Condition_t(QStringLiteral("="), S(m_spec.filterPartnerColumn), partner);
    Condition += zarvo::settlement::receiptFilterNumbers(m_spec, in, &Caption);
}

// ---- the picker ----------------------------------------------------------------------------------

TReceiptPicker::TReceiptPicker(const SettlementSpec &twin, QWidget *owner)
    : TFrm_Base_Dialog(owner), m_spec(twin)
{
    setWindowTitle(S(twin.pickerTitle));
    resize(720, 420);
    m_docs = new zarvo::Dataset(this);
    auto *layout = new QVBoxLayout(Panel());
    auto *bar = new QHBoxLayout;
    co_id = new TExtEdit(Panel());
    co_id->setObjectName(QStringLiteral("co_id"));
    co_id->setMaxLength(12);
    auto *search = new QLabel(S(twin.pickerSearch), Panel());
    search->setBuddy(co_id);
    btn_Refresh = new QPushButton(QStringLiteral("刷新(F5)"), Panel());
    btn_Refresh->setObjectName(QStringLiteral("RefreshButton"));
    // In a dialog, Qt makes push buttons auto-default, so Enter could press one of them. Turning
    // this off here and on the insert button keeps Enter in the search edit from refreshing or
    // adding a line.
    btn_Refresh->setAutoDefault(false);
    BTN_INS = new QPushButton(QStringLiteral("加入(INS)"), Panel());
    BTN_INS->setObjectName(QStringLiteral("BTN_INS"));
    BTN_INS->setToolTip(QStringLiteral("隻加入當前記錄"));
    BTN_INS->setAutoDefault(false);
    bar->addWidget(search);
    bar->addWidget(co_id);
    bar->addWidget(btn_Refresh);
    bar->addWidget(BTN_INS);
    bar->addStretch(1);
    layout->addLayout(bar);
    Grid = new TDBGridEh(Panel());
    Grid->setObjectName(QStringLiteral("DBGridEh"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(Grid, 1);
    lbl_Count = new QLabel(QStringLiteral("合計記錄:0"), Panel());
    lbl_Count->setObjectName(QStringLiteral("lbl_Count"));
    layout->addWidget(lbl_Count);
    connect(btn_Refresh, &QPushButton::clicked, this, [this] { guarded([this] { RefreshClick(); }); });
    connect(BTN_INS, &QPushButton::clicked, this, [this] { guarded([this] { BTN_INSClick(); }); });
    // The clicked row number is ignored, because BTN_INSClick works on the dataset's current row.
    connect(Grid, &TDBGridEh::RowDoubleClicked, this,
            [this](int) { guarded([this] { BTN_INSClick(); }); });
}

void TReceiptPicker::FormCreate()
{
    TFrm_Base_Dialog::FormCreate();
    // There is nothing to confirm at the end, since each document goes into the entry as soon as
    // it is added.
    btn_ok->hide();
}

// Gives the two keys named in the button captions the same effect as the buttons. An accepted
// event goes no further; other keys are left to the base dialog.
void TReceiptPicker::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        guarded([this] { RefreshClick(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert) {
        guarded([this] { BTN_INSClick(); });
        event->accept();
        return;
    }
    TFrm_Base_Dialog::FormKeyDown(event);
}

// Runs the query, adds a computed column for the open amount and loads the widened result back
// into the same dataset. The grid is then bound and titled again, and the count is taken from the
// rows loaded.
void TReceiptPicker::Load(const QString &sql)
{
    opensql(*m_docs, ModuleKey(), sql);
    // The open amount beside the document's figures.
    zarvo::ResultSet rs = m_docs->toResultSet();
    // The caption from the spec doubles as the field name of the new column. BTN_INSClick looks
    // the amount up by that same caption, so the two uses must stay equal.
    rs.columns.append({S(m_spec.openCaption), zarvo::FieldType::Real, 0, {}});
    for (auto &row : rs.rows) {
        // The amounts are taken by position, so the query has to keep them in columns 2, 3 and 4.
        // With 100.00, 10.00 and 30.00 the open amount is 60.00. The subtraction is done in
        // Decimal, and only the result, at two places, becomes a double.
        const zarvo::Decimal open = zarvo::Decimal::fromVariant(row.value(2))
                                    - zarvo::Decimal::fromVariant(row.value(3))
                                    - zarvo::Decimal::fromVariant(row.value(4));
        row.append(open.toString(2).toDouble());
    }
    m_docs->load(std::move(rs));
    Grid->SetDataset(m_docs);
    Grid->SetColumns({QStringLiteral("NOID"), QStringLiteral("BDATE"), QStringLiteral("TOLMONEY"),
                      QStringLiteral("RMONEY"), QStringLiteral("SUMMONEY"), S(m_spec.openCaption)});
    Grid->SetColumnTitle(QStringLiteral("NOID"), S(m_spec.documentCaption));
    Grid->SetColumnTitle(QStringLiteral("BDATE"), QStringLiteral("開單日期"));
    Grid->SetColumnTitle(QStringLiteral("TOLMONEY"), S(m_spec.dueCaption));
    Grid->SetColumnTitle(QStringLiteral("RMONEY"), QStringLiteral("衝抵退款"));
    Grid->SetColumnTitle(QStringLiteral("SUMMONEY"), S(m_spec.settledCaption));
    for (const QString &f : {QStringLiteral("TOLMONEY"), QStringLiteral("RMONEY"),
                             QStringLiteral("SUMMONEY"), S(m_spec.openCaption)})
        Grid->SetColumnFormat(f, QStringLiteral("0.00"));
    lbl_Count->setText(QStringLiteral("合計記錄:") + QString::number(m_docs->rowCount()));
}

// Prepares the picker for one entry and partner, and must run before the dialog is shown. The line
// dataset stays the entry's own and is only pointed to. The search edit is emptied so that the
// first list is not narrowed by an earlier search.
void TReceiptPicker::init(zarvo::Dataset *lines, const QString &partner)
{
    EnsureFormCreated();
    m_lines = lines;
    m_partner = partner.trimmed();
    co_id->clear();
    Load(zarvo::settlement::pickerQuery(m_spec, m_partner, QString()));
}

void TReceiptPicker::RefreshClick()
{
    Load(zarvo::settlement::pickerQuery(m_spec, m_partner, co_id->text()));
}

// Copies the current document into the entry's lines. Without a line dataset, a document or a
// current row it does nothing, so the key and the double click are harmless on an empty list.
void TReceiptPicker::BTN_INSClick()
{
    if (!m_lines || m_docs->isEmpty() || m_docs->currentRow() < 0)
        return;
    const int r = m_docs->currentRow();
    m_lines->append();
    m_lines->setFieldValue(S(m_spec.link), m_docs->value(r, QStringLiteral("NOID")));
    for (const char *f : {"TOLMONEY", "SUMMONEY", "RMONEY"})
        m_lines->setFieldValue(QLatin1String(f), m_docs->value(r, QLatin1String(f)));
    // Proposes the whole open amount as the amount to settle. The entry leaves this column out of
    // its read-only set, so it can be changed there for a part payment.
    m_lines->setFieldValue(kMoney, m_docs->value(r, S(m_spec.openCaption)));
    m_lines->post();
    // The document leaves the list only after its values have been copied and the line posted. The
    // count label follows, and LineAdded comes last so that the entry sums a finished line.
    m_docs->deleteRow();
    lbl_Count->setText(QStringLiteral("合計記錄:") + QString::number(m_docs->rowCount()));
    emit LineAdded();
}

// ---- the entry -----------------------------------------------------------------------------------

TReceiptEntry::TReceiptEntry(const SettlementSpec &twin, QWidget *owner)
    : Tfrm_Base_Entry_Body(owner), m_spec(twin)
{
    setWindowTitle(S(twin.title));
    Edit1 = new TExtEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->SetCaption(QStringLiteral("單    號"));
    KH_GYS_ID = NewLinkEdit("KH_GYS_ID", twin.partnerCode, S(twin.partnerWord));
    KH_GYS_ID->setMaxLength(10);
    KH_GYS_ID->SearchOnType = true;
    BDATE = new TDateEdit;
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開單日期"));
    JY_ID = NewLinkEdit("JY_ID", 1010, S(twin.accountCaption));
    JY_ID->setMaxLength(2);
    JY_ID->SearchOnType = true;
    PH = new TExtEdit;
    PH->setObjectName(QStringLiteral("PH"));
    PH->setMaxLength(200);
    PH->SetCaption(QStringLiteral("票    號"));
    CB1 = new QComboBox;
    CB1->setObjectName(QStringLiteral("CB1"));
    for (const char *t : twin.types)
        CB1->addItem(S(t));
    MONEY = new TExtEdit;
    MONEY->setObjectName(QStringLiteral("MONEY"));
    MONEY->SetCaption(S(twin.moneyCaption));
    KG_NAME = NewNameLabel("KG_NAME");
    JY_NAME = NewNameLabel("JY_NAME");
    EDATE = NewNameLabel("EDATE");
    USER_NAME = NewNameLabel("USER_NAME");
    AddHeadField(QStringLiteral("單    號"), Edit1, 0, 0);
    AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
    AddHeadField(QStringLiteral("更改日期"), EDATE, 0, 2);
    AddHeadField(S(twin.partnerWord), CodeWithName(KH_GYS_ID, KG_NAME), 1, 0);
    AddHeadField(S(twin.accountCaption), CodeWithName(JY_ID, JY_NAME), 1, 1);
    AddHeadField(QStringLiteral("票    號"), PH, 1, 2);
    AddHeadField(S(twin.typeCaption), CB1, 2, 0);
    AddHeadField(S(twin.moneyCaption), MONEY, 2, 1);
    AddHeadField(QStringLiteral("開單"), USER_NAME, 2, 2);

    // The handlers run when the user leaves an edit. The one for MONEY skips its number check
    // while the edit is disabled, because the text is then a computed sum.
    Edit1->AddExitHandler([this] { Edit1Exit(); });
    BDATE->AddExitHandler([this] { CheckDateCk(BDATE); });
    KH_GYS_ID->AddExitHandler([this] { CheckId(KH_GYS_ID); });
    MONEY->AddExitHandler([this] {
        if (MONEY->isEnabled())
            CheckFloat(MONEY);
    });
    // Connected after the types were added, since adding the first item moves the index from -1 to
    // 0 and would otherwise call the slot. One choice by the user can raise both signals;
    // CB1CloseUp only sets a state, so running it twice changes nothing.
    connect(CB1, qOverload<int>(&QComboBox::activated), this,
            [this] { guarded([this] { CB1CloseUp(); }); });
    connect(CB1, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { CB1CloseUp(); }); });
    // New and changed lines both lead to DataSourceDataChange, which fixes the partner once the
    // document has lines.
    zarvo::Dataset *lines = AdoQry_Main();
    auto changed = [this] { guarded([this] { DataSourceDataChange(); }); };
    connect(lines, &zarvo::Dataset::rowsInserted, this, changed);
    connect(lines, &zarvo::Dataset::rowChanged, this, changed);
}

void TReceiptEntry::FormCreate()
{
    Tfrm_Base_Entry_Body::FormCreate();
    khLookup = new zarvo::linkpack::TFrm_Sys_LINK_KH(this);
    // The last argument is true here and false in the receipt filter, where the partner may stay
    // blank.
    khLookup->init(KH_GYS_ID, QString(), true);
    jyLookup = new zarvo::linkpack::TFrm_Sys_LINK_JY(this);
    jyLookup->init(JY_ID);
    m_picker = m_spec.side == zarvo::settlement::Side::Receivables
                   ? static_cast<TReceiptPicker *>(new tIW631_2(this))
                   : new tIW641_2(this);
    // The picker writes to the dataset directly and not through SetFloatText, so this signal is
    // what marks the entry as changed and brings the head amount up to date.
    connect(m_picker, &TReceiptPicker::LineAdded, this, [this] {
        SetModified(true);
        SumLines();
    });
    TDBGridEh *grid = DBGridEh();
    const QString link = S(m_spec.link);
    grid->SetColumns({link, QStringLiteral("TOLMONEY"), QStringLiteral("SUMMONEY"),
                      QStringLiteral("RMONEY"), kMoney});
    grid->SetColumnTitle(link, S(m_spec.documentCaption));
    grid->SetColumnTitle(QStringLiteral("TOLMONEY"), S(m_spec.dueCaption));
    grid->SetColumnTitle(QStringLiteral("SUMMONEY"), S(m_spec.settledCaption));
    grid->SetColumnTitle(QStringLiteral("RMONEY"), QStringLiteral("衝抵退款"));
    grid->SetColumnTitle(kMoney, S(m_spec.thisCaption));
    // Only the amount of this receipt can be typed. The document number and its figures come from
    // the picker, which opens from the button in the link column.
    grid->SetReadOnlyColumns({link, QStringLiteral("TOLMONEY"), QStringLiteral("SUMMONEY"),
                              QStringLiteral("RMONEY")});
    grid->SetButtonColumns({link});
    for (const char *f : {"TOLMONEY", "SUMMONEY", "RMONEY", "MONEY"})
        grid->SetColumnFormat(QLatin1String(f), QStringLiteral("0.00"));
}

// The combo box index is the type itself, so the order of the spec's types matters. An index of
// -1, with nothing selected, counts as type 0.
int TReceiptEntry::Type() const
{
    return qMax(0, CB1->currentIndex());
}

// Fills the head for the current mode. Edit and read-only show the list row under its own number,
// copying takes the row's values under a new number, and adding starts from defaults. The base
// refresh runs after the head is filled, and the state of MONEY is settled last.
void TReceiptEntry::RefreshData()
{
    zarvo::Dataset *row = ListData();
    // Gives an empty string when there is no list, no current row or no such field, so the code
    // below needs no checks of its own.
    auto text = [row](const char *field) {
        const QString f = QLatin1String(field);
        return row && row->currentRow() >= 0 && row->hasField(f) ? row->text(f) : QString();
    };
    m_picker->SetUserParam(UserParam(1), UserParam(2), UserParam(3), UserParam(4), UserParam(5),
                           UserParam(6));
    m_picker->SetModuleKey(ModuleKey());
    const QString mode = Mode();
    // Holds back the signals of CB1 until the method ends. Otherwise setting the index would run
    // CB1CloseUp in the middle of loading, before the base refresh.
    const QSignalBlocker block(CB1);
    if (mode == ModeEdit || mode == ModeReadOnly) {
        Edit1->setText(text("NOID").trimmed());
        SetFirstFocus(BDATE);
        SetLockList(mode == ModeEdit ? QStringLiteral("EDIT1,KH_GYS_ID") : QString());
    } else {
        SetFirstFocus(KH_GYS_ID);
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
        MONEY->clear();
        SetLockList(QString());
    }
    if (mode != ModeAdd) {
        // Keeps a stored type within the three known ones: 7 becomes 2, and text that is not a
        // number becomes 0.
        CB1->setCurrentIndex(qBound(0, text("JY_KM").toInt(), 2));
        // Two places: the typed amount of a monthly settlement is saved as it stands.
        MONEY->setText(decimalOf(text("MONEY")).toString(2));
        // The first ten characters are the ISO date, so a time that follows it in the field is cut
        // off before parsing.
        BDATE->SetDate(QDate::fromString(text("BDATE").left(10), Qt::ISODate));
        PH->setText(text("PH"));
        KH_GYS_ID->setText(text("KH_GYS_ID").trimmed());
        KG_NAME->setText(text("KG_NAME"));
        USER_NAME->setText(text("USER_NAME"));
        JY_ID->setText(text("JY_ID").trimmed());
        JY_NAME->setText(text("JY_NAME"));
        const QString edate = text("EDATE");
        // A copy has not been changed yet, so it does not take over the change date of its source.
        EDATE->setText(mode == ModeCopyAdd ? QString() : edate);
    } else {
        BDATE->SetDate(zarvo::today());
        KH_GYS_ID->clear();
        KG_NAME->clear();
        CB1->setCurrentIndex(0);
        PH->clear();
        JY_ID->setText(QStringLiteral("1"));
        JY_NAME->setText(QStringLiteral("現金"));
        EDATE->clear();
        USER_NAME->clear();
    }
    // Undoes the lock that DataSourceDataChange put on the partner for the document shown before.
    KH_GYS_ID->setEnabled(true);
    KG_NAME->setEnabled(true);
    Tfrm_Base_Entry_Body::RefreshData();
    if (!IsReadOnlyMode())
        MONEY->setEnabled(Type() == 2);
}

void TReceiptEntry::Edit1Exit()
{
    ::CheckBlankInstr(Edit1, QStringLiteral("單    號"));
    ::CheckText(Edit1, QStringLiteral("單    號"));
    // Blank or unsuitable numbers are dealt with first, so the query below looks up a number that
    // has been checked.
    CheckBlank(Edit1);
    zarvo::Dataset ds;
    // A number in use gives way to a new one, without a word.
    if (opensql(ds, ModuleKey(), zarvo::settlement::receiptExistsSql(m_spec, Edit1->text()))
        && !ds.isEmpty())
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
}

void TReceiptEntry::CB1CloseUp()
{
    if (!IsReadOnlyMode())
        MONEY->setEnabled(Type() == 2);
}

// Fixes the partner as soon as there is a line, because the lines are open documents of that
// partner. It does nothing while FillFlag is set or while the document has no lines.
void TReceiptEntry::DataSourceDataChange()
{
    if (FillFlag || AdoQry_Main()->rowCount() == 0)
        return;
    // Focus moves to the grid before the edit is disabled, so the keyboard does not stay with an
    // edit that can no longer take input.
    if (KH_GYS_ID->hasFocus())
        DBGridEh()->setFocus(Qt::OtherFocusReason);
    KH_GYS_ID->setEnabled(false);
    KG_NAME->setEnabled(false);
}

// Opens the picker from the button in the grid. Type 2 is refused first with a message, a grid
// that cannot be edited is passed over silently, and a missing partner is refused because the
// picker's query needs one.
void TReceiptEntry::ColumnClick(const QString &field)
{
    Tfrm_Base_Entry_Body::ColumnClick(field);
    if (Type() == 2) {
        DISPINFO(QString::fromUtf8(m_spec.side == zarvo::settlement::Side::Receivables
                                       ? "月結款只可輸入收款金額!不可以輸入明細!"
                                       : "月結款只可輸入付款金額!不可以輸入明細!"),
                 5);
        abortSilently();
    }
    if (IsReadOnlyMode() || !DBGridEh()->IsEditable())
        return;
    if (KH_GYS_ID->text().trimmed().isEmpty()) {
        DISPINFO(m_spec.side == zarvo::settlement::Side::Receivables ? QStringLiteral("請選擇客戶!")
                                                                     : QStringLiteral("請選擇供應商!"),
                 5);
        abortSilently();
    }
    m_picker->init(AdoQry_Main(), KH_GYS_ID->text());
    RunModal(m_picker);
}

// The base stores the typed value first, so the sum that follows already includes it. The field
// name is compared without regard to case.
void TReceiptEntry::SetFloatText(const QString &field, const QString &text)
{
    Tfrm_Base_Entry_Body::SetFloatText(field, text);
    if (field.compare(kMoney, Qt::CaseInsensitive) == 0)
        SumLines();
}

// Shows the sum of the lines at two places, so 10.25 and 5.50 give "15.75". Type 2 is left alone,
// or its typed amount would be replaced.
void TReceiptEntry::SumLines()
{
    if (Type() != 2)
        MONEY->setText(FooterSum(kMoney).toString(2));
}

// Leaves exactly one line holding the amount typed in the head. Its link field is not set, because
// the line stands for no document.
void TReceiptEntry::MonthlyLine()
{
    zarvo::Dataset *lines = AdoQry_Main();
    // A line still being edited is posted first, so the dataset is out of edit mode before rows
    // are deleted.
    if (lines->isEditing())
        lines->post();
    while (!lines->isEmpty()) {
        lines->first();
        lines->deleteRow();
    }
    lines->append();
    lines->setFieldValue(kMoney, decimalOf(MONEY->text()).toString());
    lines->post();
}

void TReceiptEntry::AllCheck()
{
    // Whatever key saves it, a monthly settlement keeps only its amount.
    if (Type() == 2)
        MonthlyLine();
    Tfrm_Base_Entry_Body::AllCheck();
    zarvo::Dataset *lines = AdoQry_Main();
    // The checks below concern documents settled line by line, so the single line of a type 2
    // receipt is not put through them.
    if (Type() == 2)
        return;
    for (int r = 0; r < lines->rowCount(); ++r) {
        // Written as "not greater than zero", so both 0.00 and -5.00 are refused while 0.01
        // passes. The cursor is moved to the line first, to show the user which one the message
        // means.
        if (!(zarvo::Decimal() < zarvo::Decimal::fromVariant(lines->value(r, kMoney)))) {
            lines->setCurrentRow(r);
            DISPINFO(QStringLiteral("金額必須大于0"), 5);
            abortSilently();
        }
    }
    checkDatamore(*lines, S(m_spec.link), S(m_spec.documentCaption));
}

// Gathers the head and the lines into one batch and runs it under the receipt number. It relies on
// AllCheck having run, since that is where a type 2 receipt gets its single line.
void TReceiptEntry::SaveData()
{
    // Brings the displayed amount in line with the lines before the base save. The head saved
    // below uses the full footer sum, so lines of 1.005 and 2.001 are saved as 3.006 although the
    // edit shows two places.
    if (Type() != 2)
        SumLines();
    Tfrm_Base_Entry_Body::SaveData();
    zarvo::settlement::ReceiptHead head;
    head.mode = Mode();
    head.noid = Edit1->text().trimmed();
    head.partner = KH_GYS_ID->text().trimmed();
    head.account = JY_ID->text().trimmed();
    // Types 0 and 1 save the exact sum of the lines, type 2 the typed amount.
    head.money = Type() == 2 ? decimalOf(MONEY->text()).toString()
                             : FooterSum(kMoney).toString();
    head.bdate = BDATE->text();
    head.ticket = PH->text();
    head.userId = G_UserId();
    head.type = Type();
    QVector<zarvo::settlement::ReceiptLine> out;
    zarvo::Dataset *lines = AdoQry_Main();
    for (int r = 0; r < lines->rowCount(); ++r)
        out.append({lines->value(r, S(m_spec.link)).toString(),
                    lines->value(r, kMoney).toString()});
    ExecSave(head.noid, zarvo::settlement::receiptSaveBatch(m_spec, head, out));
}

// Copies the head into the list's row, so the list shows the saved values without a new query. The
// names are written along with the codes because the list displays the names. Without a row there
// is nothing to update.
void TReceiptEntry::SaveHeadData()
{
    Tfrm_Base_Entry_Body::SaveHeadData();
    zarvo::Dataset *row = ListHeadRow();
    if (!row)
        return;
    const zarvo::ui::ListRowWriter set(row);
    set("NOID", Edit1->text().trimmed());
    set("MONEY", decimalOf(MONEY->text()).toString().toDouble());
    set("BDATE", BDATE->text());
    set("PH", PH->text());
    set("KH_GYS_ID", KH_GYS_ID->text().trimmed());
    set("KG_NAME", KG_NAME->text());
    set("JY_ID", JY_ID->text().trimmed());
    set("JY_NAME", JY_NAME->text());
    set("USER_ID", QString(G_UserId()));
    set("USER_NAME", QString(G_UserName()));
    set("JY_KM", Type());
    set("JY_KM_NAME", CB1->currentText());
}

// Closes one layer at a time: an open lookup first, then the picker, and only then the entry
// itself. The pointers are tested because they stay null until FormCreate has run.
void TReceiptEntry::Act_QuitExecute()
{
    for (zarvo::linkpack::TFrm_Sys_LINK *l :
         {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(khLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(jyLookup)}) {
        if (l && l->isShowing()) {
            l->CloseLookup();
            return;
        }
    }
    if (m_picker && m_picker->isVisible()) {
        m_picker->ClickCancel();
        return;
    }
    Tfrm_Base_Entry_Body::Act_QuitExecute();
}
