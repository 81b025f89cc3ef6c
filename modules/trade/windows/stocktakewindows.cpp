/*
 * Runs the list and entry windows of two stock documents, which differ by the StocktakeKind handed
 * to their constructors. A list sets its queries, creates its entry and filter, passes them module
 * key and parameters, and then starts the locate action. The entry fills its head from the list's
 * current row, checks the lines, turns head and lines into one save batch and copies the saved
 * head back into that row. The count list can also open a summary dialog for the current document.
 */
#include "stocktakewindows.h"

#include "stockdocfilter.h"
#include "stockdocsql.h"
#include "stockdocui.h"
#include "u3235_2.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>

using zarvo::trade::StocktakeKind;
using namespace zarvo::ui;

namespace {

// Field name of size slot i: S(0) gives "S0" and S(9) gives "S9", the range AllCheck and SaveData
// loop over.
QString S(int i)
{
    return QStringLiteral("S") + QString::number(i);
}

// Two captions here also act as keys: FormCreate drops 審批 and 審批日期 by title while G_SK() is off,
// so a caption changed here must be changed there as well.
const StockListColumn kGainLossColumns[] = {
    {"NOID", "單號", true, 12},        {"CK_ID", "倉庫號", false, 4},
    {"CK_NAME", "倉庫", true, 16},     {"BDATE", "開單日期", true, 10},
    {"EDATE", "最後更改", true, 19},   {"STRPARAM1", "經手", true, 16},
    {"USER_ID", "用戶號", false, 10},  {"USER_NAME", "開單", true, 10},
    {"SK", "審批", true, 10},          {"SDATE", "審批日期", true, 19},
    {"NOTE", "備注", true, 40},
};

// Used for the kind with editReturnsToCounting. T_NAME and D8301NOID are the columns SaveHeadData
// resets after a save.
const StockListColumn kCountColumns[] = {
    {"NOID", "單號", true, 12},
    {"CK_ID", "倉庫號", false, 4},
    {"CK_NAME", "倉庫", true, 16},
    {"BDATE", "開單日期", true, 10},
    {"EDATE", "最後更改", true, 19},
    {"STRPARAM1", "經手", true, 16},
    {"USER_ID", "用戶號", false, 10},
    {"USER_NAME", "開單", true, 10},
    {"T_NAME", "狀態", true, 8},
    {"D8301NOID", "盤點單號(匯總後繫統自動生成)", true, 14},
    {"NOTE", "備注", true, 40},
};

} // namespace

// ---- entry ------------------------------------------------------------------------------------

TStocktakeEntry::TStocktakeEntry(const StocktakeKind &kind, QWidget *owner)
    : TFrm_Base_Entry_BodyC(owner), m_kind(kind)
{
    setWindowTitle(kind.title);
    Edit1 = new TExtEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->SetCaption(QStringLiteral("單號"));
    BDATE = new TDateEdit;
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開單日期"));
    CK_ID = newLinkEdit("CK_ID", 10071, QStringLiteral("倉庫"));
    CK_ID->setMaxLength(4);
    STRPARAM1 = new TExtEdit;
    STRPARAM1->setObjectName(QStringLiteral("STRPARAM1"));
    STRPARAM1->setMaxLength(16);
    NOTE = new TExtEdit;
    NOTE->setObjectName(QStringLiteral("NOTE"));
    NOTE->setMaxLength(100);
    CK_NAME = newNameLabel("CK_NAME");
    EDATE = newNameLabel("EDATE");
    USER_NAME = newNameLabel("USER_NAME");
    Hint = new QLabel(kind.hint);
    Hint->setObjectName(QStringLiteral("Hint"));

    AddHeadField(QStringLiteral("單號"), Edit1, 0, 0);
    AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
    AddHeadField(QStringLiteral("更改日期"), EDATE, 0, 2);
    AddHeadField(QStringLiteral("倉庫"), codeWithName(CK_ID, CK_NAME), 1, 0);
    AddHeadField(QStringLiteral("經手"), STRPARAM1, 1, 1);
    AddHeadField(QStringLiteral("開單"), USER_NAME, 1, 2);
    AddHeadField(QStringLiteral("備注"), NOTE, 2, 0, 3);
    HeadLayout()->addWidget(Hint, 3, 0, 1, 6);

    Edit1->AddExitHandler([this] { Edit1Exit(); });
    BDATE->AddExitHandler([this] { CheckDateCk(BDATE); });
    // Lines arriving, leaving or being reloaded all lead to the same check. It can lock the
    // warehouse but never unlock it; RefreshData is what opens the field again.
    auto changed = [this] { guarded([this] { DataSourceDataChange(); }); };
    connect(AdoQry_Main(), &zarvo::Dataset::rowsInserted, this, changed);
    connect(AdoQry_Main(), &zarvo::Dataset::rowsRemoved, this, changed);
    connect(AdoQry_Main(), &zarvo::Dataset::structureChanged, this, changed);
}

// The module key is taken from the kind before the lookup is initialised, because init() is handed
// ModuleKey().
void TStocktakeEntry::FormCreate()
{
    TFrm_Base_Entry_BodyC::FormCreate();
    SetModuleKey(m_kind.key);
    SetCkEdit(CK_ID);
    ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ckLookup->init(AdoQry_Main(), QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey(),
                   QString(), QString());
    // A stocktake line is saved as style, colour, ten sizes and note, so these two grid columns
    // have no counterpart in SaveData.
    DBGridEh()->RemoveColumn(QStringLiteral("SMONEY"));
    DBGridEh()->RemoveColumn(QStringLiteral("SJ"));
}

// Locks the warehouse as soon as the document holds a line, so that existing lines cannot end up
// under another warehouse. A field that is already disabled is left alone.
void TStocktakeEntry::DataSourceDataChange()
{
    if (AdoQry_Main()->rowCount() > 0 && CK_ID->isEnabled()) {
        // Qt moves the focus on by itself when the focused widget is disabled, so the grid is
        // given it first.
        if (CK_ID->hasFocus())
            DBGridEh()->setFocus(Qt::OtherFocusReason);
        CK_ID->setEnabled(false);
    }
}

// Checks the typed number and then looks it up. A number that is already in use is replaced by a
// fresh one from GetNOID; a failed query leaves the typed number standing.
void TStocktakeEntry::Edit1Exit()
{
    ::CheckBlankInstr(Edit1, m_kind.numberCaption);
    ::CheckText(Edit1, m_kind.numberCaption);
    CheckBlank(Edit1);
    zarvo::Dataset ds;
    if (opensql(ds, ModuleKey(), zarvo::trade::stocktakeExistsSql(m_kind, Edit1->text()))
        && !ds.isEmpty())
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
}

// Fills the head according to the mode. Edit and read-only show the list row as it is; add starts
// blank with today's date. Copy-add mixes both: new number and the session's warehouse, but date,
// note, handler and user name from the copied row.
void TStocktakeEntry::RefreshData()
{
    zarvo::Dataset *row = ListData();
    // Gives an empty string when there is no list, no current row or no such field, so the callers
    // below need no checks.
    auto text = [row](const char *field) {
        const QString f = QLatin1String(field);
        return row && row->currentRow() >= 0 && row->hasField(f) ? row->text(f) : QString();
    };
    const QString mode = Mode();
    SetFirstFocus(STRPARAM1);
    // While editing, number and warehouse stay locked, since they belong to the document already
    // stored.
    SetLockList(mode == ModeEdit ? QStringLiteral("EDIT1,CK_ID") : QString());
    if (mode == ModeEdit || mode == ModeReadOnly) {
        Edit1->setText(text("NOID").trimmed());
        CK_ID->setText(text("CK_ID").trimmed());
        CK_NAME->setText(text("CK_NAME"));
    } else {
        // Add and copy-add both come here: each is a new document and needs its own number.
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
        EDATE->clear();
        CK_ID->setText(G_ckid());
        CK_NAME->setText(G_CkName());
    }
    if (mode != ModeAdd) {
        BDATE->SetDate(QDate::fromString(text("BDATE").left(10), Qt::ISODate));
        NOTE->setText(text("NOTE"));
        STRPARAM1->setText(text("STRPARAM1"));
        USER_NAME->setText(text("USER_NAME"));
        const QString edate = text("EDATE");
        // A copy has not been changed yet, so its change date stays blank. Otherwise the first ten
        // characters, the date part, are shown without the time.
        EDATE->setText(mode == ModeCopyAdd || edate.isEmpty() ? QString() : edate.left(10));
    } else {
        BDATE->SetDate(zarvo::today());
        STRPARAM1->clear();
        NOTE->clear();
        USER_NAME->clear();
    }
    // Opened before the base call so that a lock left by the previous document is not mistaken for
    // one the base sets; the result is read back right after it.
    CK_ID->setEnabled(true);
    TFrm_Base_Entry_BodyC::RefreshData();
    // The warehouse stays open only if the base left it enabled and G_CKCOUNT_W() is off. The name
    // label follows the same state.
    const bool open = CK_ID->isEnabled() && !G_CKCOUNT_W();
    CK_ID->setEnabled(open);
    CK_NAME->setEnabled(open);
    // Must come last: the lines above may have reopened the field although the document already
    // has lines.
    DataSourceDataChange();
}

// Adds the zero-line check to the base checks, for kinds with zeroLineRefused. A line still being
// edited is posted first, so the loop sees its values.
void TStocktakeEntry::AllCheck()
{
    TFrm_Base_Entry_BodyC::AllCheck();
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->isEditing())
        lines->post();
    if (!m_kind.zeroLineRefused)
        return;
    QVector<std::array<qint64, 10>> slotValues;
    for (int r = 0; r < lines->rowCount(); ++r) {
        std::array<qint64, 10> s{};
        // A blank cell converts to 0, so a line with nothing typed counts the same as one with
        // zeros.
        for (int i = 0; i < 10; ++i)
            s[i] = lines->value(r, S(i)).toLongLong();
        slotValues << s;
    }
    // firstZeroLine gives a line index, negative when there is none, so index 0 already means
    // refusal.
    if (zarvo::trade::firstZeroLine(slotValues) >= 0) {
        DISPINFO(zarvo::trade::zeroLineMessage(), 5);
        abortSilently();
    }
}

// Collects head and lines and sends them as one batch under the document number. The base part
// runs first, and the grid's controls stay disabled throughout.
void TStocktakeEntry::SaveData()
{
    TDBGridEh *grid = DBGridEh();
    grid->DisableControls();
    // The destructor turns the grid back on at every way out, also when one of the calls below
    // throws.
    struct DisplayOn {
        TDBGridEh *grid;
        ~DisplayOn() { grid->EnableControls(); }
    } displayOn{grid};
    TFrm_Base_Entry_BodyC::SaveData();
    zarvo::trade::StocktakeHead head;
    head.mode = Mode();
    head.noid = Edit1->text().trimmed();
    head.state = G_SKSTR();
    head.warehouse = CK_ID->text().trimmed();
    head.bdate = BDATE->text();
    head.handler = STRPARAM1->text();
    head.userId = G_UserId();
    head.note = NOTE->text();
    zarvo::Dataset *lines = AdoQry_Main();
    QVector<zarvo::trade::StocktakeLine> out;
    out.reserve(lines->rowCount());
    // Sizes are passed on as text, so a blank cell reaches stocktakeSaveBatch as an empty string
    // and not as 0.
    for (int r = 0; r < lines->rowCount(); ++r) {
        zarvo::trade::StocktakeLine l;
        l.kId = lines->value(r, QStringLiteral("K_ID")).toString().trimmed();
        l.colId = lines->value(r, QStringLiteral("COL_ID")).toString().trimmed();
        for (int i = 0; i < 10; ++i)
            l.qty[i] = lines->value(r, S(i)).toString();
        l.note = lines->value(r, QStringLiteral("NOTE")).toString();
        out << l;
    }
    ExecSave(head.noid, zarvo::trade::stocktakeSaveBatch(m_kind, head, out));
}

// Mirrors the saved head into the list's row, field by field. Without a row there is nothing to
// update and only the base part runs.
void TStocktakeEntry::SaveHeadData()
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
    set("CK_NAME", CK_NAME->text());
    set("STRPARAM1", STRPARAM1->text());
    set("USER_ID", QString(G_UserId()));
    set("USER_NAME", QString(G_UserName()));
    // Saving a count entry in any mode puts it back to counting: state 0, no summary number. For
    // the other kind a new document gets the state from G_SKSTR(), while an edit keeps the state
    // it had.
    if (m_kind.editReturnsToCounting) {
        set("t", 0);
        set("D8301NOID", QString());
        set("T_NAME", QStringLiteral("盤點中"));
    } else if (Mode() != ModeEdit) {
        set("t", G_SKSTR().toInt());
    }
}

// An open warehouse lookup takes the first quit for itself; only the next one reaches the base and
// the document. ckLookup is null until FormCreate has run.
void TStocktakeEntry::Act_QuitExecute()
{
    if (ckLookup && ckLookup->isShowing()) {
        ckLookup->CloseLookup();
        return;
    }
    TFrm_Base_Entry_BodyC::Act_QuitExecute();
}

TF3218_1::TF3218_1(QWidget *owner) : TStocktakeEntry(zarvo::trade::gainLossKind(), owner) {}

// Shows one document by number, read-only. The condition is appended to the head query, so
// stocktakeHeadQuery must end where a WHERE clause can follow. The form has to exist before its
// head data is filled.
void TF3218_1::OpenNoid(const QString &noid)
{
    EnsureFormCreated();
    const QString head = zarvo::trade::stocktakeHeadQuery(Kind());
    opensql(*HeadData(), ModuleKey(),
            head + QStringLiteral(" where d8301.noid=") + zarvo::quoted(noid));
    ShowReadOnlyBody(head, zarvo::trade::stocktakeLineQuery(Kind()));
    TFrm_Base_Entry_BodyC::OpenNoid(noid);
}

TF3235_1::TF3235_1(QWidget *owner) : TStocktakeEntry(zarvo::trade::countEntryKind(), owner) {}

// ---- lists ------------------------------------------------------------------------------------

TStocktakeList::TStocktakeList(const StocktakeKind &kind, QWidget *owner)
    : TFrm_Base_Entry_Head(owner), m_kind(kind)
{
    setWindowTitle(kind.title);
}

void TStocktakeList::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    TDBGridEh *grid = DBGridEh();
    if (m_kind.editReturnsToCounting) {
        applyListColumns(grid, kCountColumns);
        return;
    }
    applyListColumns(grid, kGainLossColumns);
    // Without approval in use the two approval columns go; the titles must match those in
    // kGainLossColumns.
    if (!G_SK()) {
        grid->RemoveColumnsByTitle(QStringLiteral("審批日期"));
        grid->RemoveColumnsByTitle(QStringLiteral("審批"));
    }
}

// Sets the numbered parameters, then builds entry and filter, then locates. The entry receives
// BodyParams() and Rights(), so it has to be created after the base call and the SetBP calls.
void TStocktakeList::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Entry_Head::InitForm(copy);
    SetBP(2, zarvo::trade::stocktakeLineQuery(m_kind));
    // The %s stays in the text as the place for the document number.
    SetBP(3, QStringLiteral("delete from ") + m_kind.head.toLower()
                 + QStringLiteral(" Where (noid=%s)"));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    for (int n : {6, 7, 8, 9, 13, 14, 15, 16, 17})
        SetBP(n, QString());
    SetBP(10, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT"));
    SetBP(11, QStringLiteral("dj"));
    SetBP(12, QStringLiteral("money"));
    // The head query is wrapped with G_CHKCK() and the user id so that warehouse rights apply on
    // D1007.CK_ID.
    SetBP(1, zarvo::trade::withRightsOn(zarvo::trade::stocktakeHeadQuery(m_kind), G_CHKCK(),
                                        G_UserId(), QStringLiteral("D1007.CK_ID")));
    SetHeadTable(m_kind.head);
    SetPeriodGuard(true, true);

    m_entry = CreateEntry();
    m_entry->SetModuleKey(ModuleKey());
    m_entry->SetRights(Rights());
    m_entry->SetBodyParam(BodyParams());
    SetEditor(m_entry);

    m_filterDialog = CreateFilter();
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    SetFilter(m_filterDialog);

    // Needs the filter set just above, so it stays the last step.
    Act_LocateExecute();
}

// Colours the rows whose state t is 0. Rows out of range and lists without a field t keep their
// background.
void TStocktakeList::DBGridEhGetCellParams(int row, const QString &, QColor &background)
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || row < 0 || row >= ds->rowCount() || !ds->hasField(QStringLiteral("t")))
        return;
    // Count entries in counting stand out whether or not approval is in use.
    if (!m_kind.editReturnsToCounting && !G_SK())
        return;
    if (ds->value(row, QStringLiteral("t")).toInt() == 0)
        background = QColor(0x80, 0xFF, 0xFF);
}

TF3218::TF3218(QWidget *owner) : TStocktakeList(zarvo::trade::gainLossKind(), owner) {}

TStocktakeEntry *TF3218::CreateEntry()
{
    return new TF3218_1(this);
}

TStockDocFilter *TF3218::CreateFilter()
{
    return new TF3218F(this);
}

TF3235::TF3235(QWidget *owner) : TStocktakeList(zarvo::trade::countEntryKind(), owner) {}

TStocktakeEntry *TF3235::CreateEntry()
{
    return new TF3235_1(this);
}

TStockDocFilter *TF3235::CreateFilter()
{
    return new TF3235F(this);
}

// The summary action is added before the shared InitForm, because that one already ends in the
// locate action. Users without the modify right neither see nor can trigger it.
void TF3235::InitForm(const Trecord &record)
{
    EnsureFormCreated();
    QAction *tot = AddAction(QStringLiteral("Acti_tot"), QStringLiteral("匯總"),
                             QKeySequence(Qt::Key_F12), [this] { Acti_totExecute(); });
    tot->setToolTip(QStringLiteral("匯總盤點中的單據"));
    // QToolBar inserts in front of the given action and appends when there is none.
    ToolBar()->insertAction(Action(QStringLiteral("Act_Other")), tot);
    const bool modify = record.rights.modify;
    tot->setEnabled(modify);
    tot->setVisible(modify);
    TStocktakeList::InitForm(record);
}

// Asks the database first, with the current number and "T". "Y" opens the summary dialog; any
// other answer is itself the text shown to the user.
void TF3235::Acti_totExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->isEmpty() || ds->currentRow() < 0)
        return;
    const QString noid = ds->text(QStringLiteral("NOID")).trimmed();
    const QString answer =
        ExecSql(zarvo::ErrorDisplay::ByCaller, ModuleKey(), noid, QStringLiteral("T"), QString());
    if (answer != QLatin1String("Y")) {
        DISPINFO(answer, 5);
        return;
    }
    // exec() returns only once the dialog is closed, so the list's dataset handed to InitA stays
    // in use until then. The dialog is deleted afterwards, by the event loop.
    auto *dialog = new TF3235_2(this);
    dialog->SetModuleKey(ModuleKey());
    dialog->InitForm();
    dialog->InitA(ds);
    dialog->exec();
    dialog->deleteLater();
}
