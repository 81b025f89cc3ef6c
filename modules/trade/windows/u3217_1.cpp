/*
 * Edits one transfer between two warehouses: the head, the goods lines with ten quantity slots,
 * and a read-only view of what the receiving side counted. RefreshData fills the head from the
 * list row or with new defaults before the base loads the lines, and grid edits pass through
 * SetFloatText into totals and amounts. For saving, AllCheck validates, SaveData builds the batch
 * and SaveHeadData copies the head into the list row. As soon as there are lines, the sending
 * warehouse is locked.
 */
#include "u3217_1.h"

#include "receiptsql.h"
#include "stockdocui.h"
#include "transfersql.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QLabel>

using zarvo::trade::TransferHead;
using zarvo::trade::TransferLine;
using namespace zarvo::ui;

namespace {

// Field name of a shipped slot, for i from 0 to 9: S(3) gives S3, whose received counterpart is
// YField(3), Y3.
QString S(int i)
{
    return QStringLiteral("S") + QString::number(i);
}

} // namespace

TF3217_1::TF3217_1(QWidget *owner) : TFrm_Base_Entry_BodyC(owner)
{
    setWindowTitle(QStringLiteral("調撥單"));
    Edit1 = new TExtEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->SetCaption(QStringLiteral("調撥單號"));
    BDATE = new TDateEdit;
    BDATE->setObjectName(QStringLiteral("BDATE"));
    BDATE->SetCaption(QStringLiteral("開單日期"));
    CK_ID = newLinkEdit("CK_ID", 10071, QStringLiteral("倉庫"));
    CK_ID_IN = newLinkEdit("CK_ID_IN", 1007, QStringLiteral("調入倉庫"));
    STRPARAM1 = new TExtEdit;
    STRPARAM1->setObjectName(QStringLiteral("STRPARAM1"));
    STRPARAM1->setMaxLength(16);
    NOTE = new TExtEdit;
    NOTE->setObjectName(QStringLiteral("NOTE"));
    NOTE->setMaxLength(100);
    CK_NAME = newNameLabel("CK_NAME");
    CK_NAME_IN = newNameLabel("CK_NAME_IN");
    USER_NAME = newNameLabel("USER_NAME");
    EDATE = newNameLabel("EDATE");
    Y_WC = newNameLabel("Y_WC");
    Y_NOTE_LABEL = newNameLabel("Y_NOTE_LABEL");

    AddHeadField(QStringLiteral("調撥單號"), Edit1, 0, 0);
    AddHeadField(QStringLiteral("開單日期"), BDATE, 0, 1);
    AddHeadField(QStringLiteral("最後更改"), EDATE, 0, 2);
    AddHeadField(QStringLiteral("倉    庫"), codeWithName(CK_ID, CK_NAME), 1, 0);
    AddHeadField(QStringLiteral("調入倉庫"), codeWithName(CK_ID_IN, CK_NAME_IN), 1, 1);
    AddHeadField(QStringLiteral("經手"), STRPARAM1, 1, 2);
    AddHeadField(QStringLiteral("備注"), NOTE, 2, 0, 2);
    AddHeadField(QStringLiteral("開單"), USER_NAME, 2, 2);
    AddHeadField(QStringLiteral("收貨誤差數量："), Y_WC, 3, 0);
    AddHeadField(QStringLiteral("點收備注"), Y_NOTE_LABEL, 3, 1, 2);

    TDBGridEh *grid = DBGridEh();
    QStringList cols{QStringLiteral("K_ID"), QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                     QStringLiteral("COL_NAME")};
    for (int i = 0; i < 10; ++i)
        cols << S(i);
    cols << QStringLiteral("STOT") << QStringLiteral("SJ") << QStringLiteral("SMONEY")
         << QStringLiteral("NOTE");
    for (int i = 0; i < 10; ++i)
        cols << YField(i);
    cols << QStringLiteral("YTOT");
    grid->SetColumns(cols);
    grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("吊牌"));
    grid->SetColumnTitle(QStringLiteral("YTOT"), QStringLiteral("收貨填寫|合計"));
    // The received slots and their total are filled by the arrival check, so they are closed to
    // typing here, as are the looked-up names and STOT.
    QStringList readOnly{QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                         QStringLiteral("COL_NAME"), QStringLiteral("STOT"), QStringLiteral("YTOT")};
    for (int i = 0; i < 10; ++i) {
        readOnly << YField(i);
        grid->SetColumnWidth(YField(i), 44);
    }
    grid->SetReadOnlyColumns(readOnly);

    Edit1->AddExitHandler([this] { Edit1Exit(); });
    BDATE->AddExitHandler([this] { CheckDateCk(BDATE); });
    // The handler runs inside Qt's signal delivery, where an exception must not escape, hence the
    // guarded wrapper. All four signals lead to it, so the lock follows loading, adding and
    // changing lines alike.
    auto changed = [this] { guarded([this] { DataSourceDataChange(); }); };
    connect(AdoQry_Main(), &zarvo::Dataset::rowsInserted, this, changed);
    connect(AdoQry_Main(), &zarvo::Dataset::rowsRemoved, this, changed);
    connect(AdoQry_Main(), &zarvo::Dataset::structureChanged, this, changed);
    connect(AdoQry_Main(), &zarvo::Dataset::rowChanged, this, changed);
}

void TF3217_1::FormCreate()
{
    TFrm_Base_Entry_BodyC::FormCreate();
    // OwnKey is virtual, so a derived entry brings its own module key here and in both lookups
    // below.
    SetModuleKey(OwnKey());
    SetCkEdit(CK_ID);
    ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ckLookup->init(AdoQry_Main(), QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), OwnKey(),
                   QString(), QString());
    ckInLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ckInLookup->init(AdoQry_Main(), QStringLiteral("CK_ID_IN"), QStringLiteral("CK_ID_IN"),
                     OwnKey(), QString(), QString());
    // Cost is not shown in a transfer.
    DBGridEh()->RemoveColumn(QStringLiteral("MONEY"));
    DBGridEh()->RemoveColumn(QStringLiteral("DJ"));
}

// OpenNoid builds on this virtual query, so a derived entry can open documents with a different
// head.
QString TF3217_1::HeadQuery() const
{
    return zarvo::trade::transferHeadQuery();
}

void TF3217_1::Edit1Exit()
{
    ::CheckBlankInstr(Edit1, QStringLiteral("調撥單號"));
    ::CheckText(Edit1, QStringLiteral("調撥單號"));
    CheckBlank(Edit1);
    zarvo::Dataset ds;
    // A number already in D8303 is replaced by a new one from GetNOID without a message. If it is
    // free, or the query fails, the typed text stays.
    if (opensql(ds, ModuleKey(),
                QStringLiteral("SELECT NOID FROM D8303 WHERE NOID=") + zarvo::quoted(Edit1->text()))
        && !ds.isEmpty())
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
}

void TF3217_1::FillHeadFromRow()
{
    zarvo::Dataset *row = ListData();
    // Gives an empty string when there is no list, no current row or no such field, so a list
    // query lacking a column leaves a blank head field.
    auto text = [row](const char *field) {
        const QString f = QLatin1String(field);
        return row && row->currentRow() >= 0 && row->hasField(f) ? row->text(f) : QString();
    };
    Edit1->setText(text("noid").trimmed());
    CK_ID->setText(text("ck_id").trimmed());
    CK_NAME->setText(text("ck_name"));
    CK_ID_IN->setText(text("ck_id_in").trimmed());
    CK_NAME_IN->setText(text("ck_name_in"));
    STRPARAM1->setText(text("strparam1"));
    NOTE->setText(text("note"));
    USER_NAME->setText(text("user_name"));
    // Only the date part is parsed: 2024-03-05 10:20:00 is cut to 2024-03-05. Empty text gives an
    // invalid date.
    BDATE->SetDate(QDate::fromString(text("bdate").left(10), Qt::ISODate));
    const QString edate = text("edate");
    EDATE->setText(Mode() == ModeCopyAdd || edate.isEmpty() ? QString() : edate.left(10));
    // An empty difference is shown as 0 here, whereas a new transfer leaves the label blank.
    Y_WC->setText(QString::number(text("y_wc").toLongLong()));
    Y_NOTE_LABEL->setText(text("y_note"));
}

void TF3217_1::RefreshData()
{
    const QString mode = Mode();
    // Editing and viewing show the stored head. The other modes, copying included, start with
    // today's date, a new number, the default sending warehouse and an empty receiving one.
    if (mode == ModeEdit || mode == ModeReadOnly) {
        SetFirstFocus(CK_ID_IN);
        FillHeadFromRow();
        // The number and the sending warehouse stay fixed for a stored transfer; viewing needs no
        // list of its own here.
        SetLockList(mode == ModeEdit ? QStringLiteral("EDIT1,CK_ID") : QString());
    } else {
        // The focus starts on the receiving warehouse when the sending one is not open to choice.
        SetFirstFocus(!CK_ID->isEnabled() || G_CKCOUNT_W() ? static_cast<QWidget *>(CK_ID_IN)
                                                           : CK_ID);
        SetLockList(QString());
        BDATE->SetDate(zarvo::today());
        STRPARAM1->clear();
        NOTE->clear();
        USER_NAME->clear();
        Edit1->setText(GetNOID(ModuleKey(), QString(), 0));
        EDATE->clear();
        CK_ID->setText(G_ckid());
        CK_NAME->setText(G_CkName());
        CK_ID_IN->clear();
        CK_NAME_IN->clear();
        Y_WC->clear();
        Y_NOTE_LABEL->clear();
    }
    m_ckOpen = true;
    // An earlier document may have left the field locked, so it is opened before the base refresh;
    // otherwise the test after that call would only see the old lock.
    CK_ID->setEnabled(true);
    TFrm_Base_Entry_BodyC::RefreshData();
    // The field remains open only if the base refresh left it enabled and G_CKCOUNT_W() is off.
    m_ckOpen = CK_ID->isEnabled() && !G_CKCOUNT_W();
    CK_ID->setEnabled(m_ckOpen);
    CK_NAME->setEnabled(m_ckOpen);
    // Applies the lock to lines that are already loaded, without relying on a signal having
    // arrived during the refresh.
    DataSourceDataChange();
}

void TF3217_1::DataSourceDataChange()
{
    // This method only locks. Removing the last line does not open the field again; that happens
    // in RefreshData.
    if (AdoQry_Main()->rowCount() > 0 && CK_ID->isEnabled()) {
        // Disabling a focused widget makes Qt pass the focus on by itself, so it is first moved to
        // the grid on purpose.
        if (CK_ID->hasFocus())
            DBGridEh()->setFocus(Qt::OtherFocusReason);
        CK_ID->setEnabled(false);
    }
}

void TF3217_1::AddCalcFields(zarvo::ResultSet &lines)
{
    // The received columns are added after the base's own, each with 0 as its default.
    // AdoQry_MainCalcFields needs YTOT and does nothing without it.
    TFrm_Base_Entry_BodyC::AddCalcFields(lines);
    for (int i = 0; i < 10; ++i)
        AddColumn(lines, YField(i), zarvo::FieldType::Integer, qint64(0));
    AddColumn(lines, QStringLiteral("YTOT"), zarvo::FieldType::Integer, qint64(0));
}

void TF3217_1::AdoQry_MainCalcFields()
{
    TFrm_Base_Entry_BodyC::AdoQry_MainCalcFields();
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->currentRow() < 0 || !lines->hasField(QStringLiteral("YTOT")))
        return;
    qint64 total = 0;
    for (int i = 0; i < 10; ++i)
        total += lines->asInteger(YField(i));
    // Written only when the value differs, because each write can report the row as changed and
    // set off further handlers. With Y0 = 3, Y1 = 2 and the rest 0, YTOT becomes 5. A null YTOT is
    // tested separately, as it could pass for a sum of 0 and never be filled.
    if (lines->asInteger(QStringLiteral("YTOT")) != total || lines->isNull(QStringLiteral("YTOT")))
        lines->setFieldValue(QStringLiteral("YTOT"), total);
}

void TF3217_1::AdoQry_MainAfterScroll()
{
    TFrm_Base_Entry_BodyC::AdoQry_MainAfterScroll();
    TDBGridEh *grid = DBGridEh();
    zarvo::Dataset *lines = AdoQry_Main();
    // The slot titles belong to the current line, so they are set again on each row move. An M2 of
    // XL gives 收貨填寫|XL; when M2 is empty or missing, the slot number is used and the title is
    // 收貨填寫|2.
    for (int i = 0; i < 10; ++i) {
        const QString m = QStringLiteral("M") + QString::number(i);
        QString label = lines->currentRow() >= 0 && lines->hasField(m) ? lines->text(m).trimmed()
                                                                        : QString();
        if (label.isEmpty())
            label = QString::number(i);
        grid->SetColumnTitle(YField(i), QStringLiteral("收貨填寫|") + label);
        // A received column is shown only while its shipped column is, so this has to follow the
        // base handler, which may change the shipped ones.
        grid->SetColumnVisible(YField(i), grid->IsColumnVisible(S(i)));
    }
}

void TF3217_1::SetFloatText(const QString &field, const QString &text)
{
    TFrm_Base_Entry_BodyC::SetFloatText(field, text);
    const QString f = field.toUpper();
    // Only a shipped slot, STOT or SJ affects the amount. The name is compared in upper case, so
    // s4 counts as a slot; SJ has the same length but fails the digit test and is matched by name
    // below.
    const bool slot = f.size() == 2 && f.at(0) == QLatin1Char('S') && f.at(1).isDigit();
    if (!slot && f != QLatin1String("STOT") && f != QLatin1String("SJ"))
        return;
    try {
        zarvo::Dataset *lines = AdoQry_Main();
        // The totals must be current before STOT goes into the amount: if S1 has just gone from 2
        // to 5, an old total would still give the amount for 2.
        AdoQry_MainCalcFields();
        lines->setFieldValue(QStringLiteral("SMONEY"),
                             zarvo::trade::lineAmount(lines->asInteger(QStringLiteral("STOT")),
                                                      lines->asDecimal(QStringLiteral("SJ")))
                                 .toString());
    } catch (...) {
    }
}

void TF3217_1::AllCheck()
{
    TFrm_Base_Entry_BodyC::AllCheck();
    if (zarvo::trade::sameWarehouse(CK_ID->text(), CK_ID_IN->text())) {
        DISPINFO(QStringLiteral("調出倉和調入倉不能相同!"), 5);
        CK_ID_IN->setFocus(Qt::OtherFocusReason);
        abortSilently();
    }
    zarvo::Dataset *lines = AdoQry_Main();
    // A line still being edited is posted first, so the checks below also cover the value typed
    // last.
    if (lines->isEditing())
        lines->post();
    QVector<std::array<qint64, 10>> slotValues;
    QVector<qint64> totals;
    for (int r = 0; r < lines->rowCount(); ++r) {
        std::array<qint64, 10> s{};
        // The total is added up from the slots and not read from STOT. Empty cells count as 0, so
        // S0 = 4 and S3 = 6 give 10.
        qint64 total = 0;
        for (int i = 0; i < 10; ++i) {
            s[i] = lines->value(r, S(i)).toLongLong();
            total += s[i];
        }
        slotValues << s;
        totals << total;
    }
    // An index from 0 up means that a line was rejected; a negative result lets the check go on.
    if (zarvo::trade::firstBadLine(slotValues, totals) >= 0) {
        DISPINFO(zarvo::trade::badLineMessage(), 5);
        abortSilently();
    }
    // The arrival check writes per goods colour: one line each.
    checkDatamore(*lines, QStringLiteral("WL_ID"), QStringLiteral("款號顏色"));
}

void TF3217_1::SaveData()
{
    TDBGridEh *grid = DBGridEh();
    grid->DisableControls();
    // The destructor turns the grid display back on however the method is left, including by an
    // exception from the base save or the batch.
    struct DisplayOn {
        TDBGridEh *grid;
        ~DisplayOn() { grid->EnableControls(); }
    } displayOn{grid};
    // Called before the fields are read, so anything the base step changes or refuses takes effect
    // before the batch is built.
    TFrm_Base_Entry_BodyC::SaveData();

    TransferHead head;
    head.mode = Mode();
    head.noid = Edit1->text().trimmed();
    head.state = G_SKSTR();
    head.warehouse = CK_ID->text().trimmed();
    head.warehouseIn = CK_ID_IN->text().trimmed();
    head.bdate = BDATE->text();
    head.handler = STRPARAM1->text();
    head.userId = G_UserId();
    head.note = NOTE->text();

    zarvo::Dataset *lines = AdoQry_Main();
    QVector<TransferLine> out;
    out.reserve(lines->rowCount());
    // A column missing from the line set gives empty text instead of a failed read.
    auto cell = [lines](int row, const QString &f) {
        return lines->hasField(f) ? lines->value(row, f).toString() : QString();
    };
    for (int r = 0; r < lines->rowCount(); ++r) {
        TransferLine l;
        l.kId = cell(r, QStringLiteral("K_ID")).trimmed();
        l.colId = cell(r, QStringLiteral("COL_ID")).trimmed();
        // Quantities, price and amount are passed on as the dataset's text; nothing is
        // recalculated at this point, so SMONEY must already be right.
        for (int i = 0; i < 10; ++i)
            l.qty[i] = cell(r, S(i));
        l.price = cell(r, QStringLiteral("SJ"));
        l.money = cell(r, QStringLiteral("SMONEY"));
        l.note = cell(r, QStringLiteral("NOTE"));
        out << l;
    }
    ExecSave(head.noid, zarvo::trade::transferSaveBatch(head, out));
}

void TF3217_1::SaveHeadData()
{
    TFrm_Base_Entry_BodyC::SaveHeadData();
    zarvo::Dataset *row = ListHeadRow();
    // Without a list row there is nothing to update, so the entry also works when no list stands
    // behind it.
    if (!row)
        return;
    const zarvo::ui::ListRowWriter set(row);
    set("NOID", Edit1->text().trimmed());
    set("BDATE", BDATE->text());
    set("NOTE", NOTE->text());
    set("CK_ID", CK_ID->text().trimmed());
    set("ck_NAME", CK_NAME->text());
    set("STRPARAM1", STRPARAM1->text());
    set("CK_ID_IN", CK_ID_IN->text().trimmed());
    set("CK_NAME_IN", CK_NAME_IN->text());
    set("USER_ID", QString(G_UserId()));
    set("USER_NAME", QString(G_UserName()));
    // A new row takes t from G_SKSTR, the value SaveData also sends as the head's state; an edited
    // row keeps the t it has.
    if (Mode() != ModeEdit)
        set("t", G_SKSTR().toInt());
    set("y", 0);
    set("Y_WC", Y_WC->text().toLongLong());
    set("Y_NOTE", Y_NOTE_LABEL->text());
    set("SL", FooterSum(QStringLiteral("STOT")).toString(0).toLongLong());
    set("SMON", FooterSum(QStringLiteral("SMONEY")).toString());
}

void TF3217_1::OpenNoid(const QString &noid)
{
    // A document can be opened directly by its number, so the controls are created before the
    // panel is touched.
    EnsureFormCreated();
    QPalette pal = PanelHead()->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF0));
    PanelHead()->setPalette(pal);
    const QString head = HeadQuery();
    // The condition is appended to the head query, so an override of HeadQuery must return text
    // that a where clause can follow. One that already ends in its own where would break the
    // statement.
    opensql(*HeadData(), ModuleKey(),
            head + QStringLiteral(" where d8303.noid=") + zarvo::quoted(noid));
    ShowReadOnlyBody(head, zarvo::trade::transferLineQuery());
    TFrm_Base_Entry_BodyC::OpenNoid(noid);
}

void TF3217_1::Act_QuitExecute()
{
    // Quit first closes one open lookup, the sending warehouse's before the receiving one's, and
    // returns. The form is left only when neither is showing.
    for (zarvo::linkpack::TFrm_Sys_LINK *lookup :
         {static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ckLookup),
          static_cast<zarvo::linkpack::TFrm_Sys_LINK *>(ckInLookup)}) {
        if (lookup && lookup->isShowing()) {
            lookup->CloseLookup();
            return;
        }
    }
    TFrm_Base_Entry_BodyC::Act_QuitExecute();
}
