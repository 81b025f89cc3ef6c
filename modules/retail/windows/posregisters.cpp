/*
 * Lists and editors for three small registers: points redemption options (D705), POS shifts (D711)
 * and terminals (D701). Each list creates its editor on the first InitForm and passes it to Open
 * together with its query, delete statement and columns. The editor fills its fields from the
 * list's current row in RefreshData. SaveData sends an insert or update through ExecSave and then
 * copies the same values into the list's dataset, so the grid is current without a new query.
 * Shifts and terminals refuse deletion while other records use them.
 */
#include "posregisters.h"

#include "posregistersql.h"

#include "modules/base_data/registers/registerbase.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/decimal.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/linkpack/lookupdialogs.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

using namespace zarvo::ui;
using namespace zarvo::registers;

namespace
{
const QString PointsCaption = QStringLiteral("積分");
const QString CashCaption = QStringLiteral("代金");

// The number of a checked edit; the checks of the editors have refused what is no number.
double numberIn(const TZarvoEdit *edit)
{
    return edit->text().trimmed().toDouble();
}

QString shown(const QVariant &v)
{
    // Two fixed decimals: -100 is shown as "-100.00", and a null value as "0.00".
    return QString::number(v.toDouble(), 'f', 2);
}

// A delete of a row that bills or hand-overs still name is refused: their lists join it.
bool refuseUsed(TKemoWindow *list, const QString &sql, const QString &message)
{
    zarvo::Dataset used;
    // If the use cannot be determined, the row counts as used, so a failed query never lets a
    // delete through.
    if (!opensql(used, list->ModuleKey(), sql))
        return true;
    if (used.isEmpty())
        return false;
    DISPINFO(message, 5);
    return true;
}
} // namespace

// ---- points redemption options ------------------------------------------------------------------

TF3718_1::TF3718_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("積分換購"));
    auto *form = new QFormLayout(Panel());
    VIPF = addEdit(form, Panel(), QStringLiteral("VIPF"), PointsCaption, 18);
    VIPFM = addEdit(form, Panel(), QStringLiteral("VIPFM"), CashCaption, 18);
    NOTE = addEdit(form, Panel(), QStringLiteral("NOTE"), QStringLiteral("說明"), 50);
    for (TExtEdit *e : {VIPF, VIPFM}) {
        auto *validator = new QDoubleValidator(e);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(QLocale::c());
        e->setValidator(validator);
    }
    form->addRow(new QLabel(QStringLiteral("填寫說明："), Panel()));
    form->addRow(new QLabel(QStringLiteral("100分換某禮品->>積分填 -100 代金填： 0"), Panel()));
    form->addRow(new QLabel(QStringLiteral("100分代金10元消費->>積分填 -100 代金填： -10"), Panel()));
    VIPF->AddExitHandler([this] { VIPFExit(); });
    VIPFM->AddExitHandler([this] { VIPFMExit(); });
}

// Runs when the field is left and again from AllCheck. A refusal is signalled through
// abortAction(), not by a return value. "-100" passes, "0" and "-" stop at the first message, and
// "100" at the second.
void TF3718_1::VIPFExit()
{
    ::CheckBlank(VIPF, PointsCaption);
    CheckText(VIPF, PointsCaption);
    zarvo::Decimal points;
    const bool number = zarvo::Decimal::parse(VIPF->text().trimmed(), &points);
    if (!number || numberIn(VIPF) == 0) {
        DISPINFO(QStringLiteral("【積分】不可為0,!"), 5);
        VIPF->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    // Points above 0 would give points at the till instead of spending them.
    if (numberIn(VIPF) > 0) {
        DISPINFO(QStringLiteral("【積分】必須為負數(換購扣減積分)!"), 5);
        VIPF->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

// Unlike points, cash may be 0, for an option that swaps points for a gift. So "0" and "-10" pass,
// while "10" is refused.
void TF3718_1::VIPFMExit()
{
    ::CheckBlank(VIPFM, CashCaption);
    zarvo::Decimal cash;
    if (!zarvo::Decimal::parse(VIPFM->text().trimmed(), &cash)) {
        DISPINFO(CashCaption + QStringLiteral("請輸入數字!"), 5);
        VIPFM->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    // Cash above 0 would charge the member at the till.
    if (numberIn(VIPFM) > 0) {
        DISPINFO(QStringLiteral("【代金】不可大於0!"), 5);
        VIPFM->setFocus(Qt::OtherFocusReason);
        abortAction();
    }
}

void TF3718_1::RefreshData()
{
    // Set before any field changes, so that code reacting to the fields can tell a fill from
    // typing.
    FillFlag = 1;
    SetFirstFocus(VIPF);
    SetLockList(QString());
    zarvo::Dataset *ds = ListData();
    // Any mode other than Add starts from the current row; without a list or a row the fields are
    // blank.
    if (Mode() == ModeAdd || !ds || ds->currentRow() < 0) {
        VIPF->clear();
        VIPFM->clear();
        NOTE->clear();
    } else {
        VIPF->setText(shown(ds->fieldValue(QStringLiteral("VIPF"))));
        VIPFM->setText(shown(ds->fieldValue(QStringLiteral("VIPFM"))));
        NOTE->setText(ds->text(QStringLiteral("NOTE")));
    }
    TFrm_Base_Detail::RefreshData();
}

void TF3718_1::AllCheck()
{
    TFrm_Base_Detail::AllCheck();
    // A field the user never entered has had no exit check, so both are repeated before saving.
    VIPFExit();
    VIPFMExit();
}

void TF3718_1::SaveData()
{
    const bool editing = Mode() == ModeEdit;
    // Only an edit keeps the ID of the row; every other mode inserts under a new GUID.
    const QString id = editing && ListData() ? ListData()->text(QStringLiteral("ID")) : GetGuid();
    // The numbers go to the SQL as typed text, so they do not pass through a double; only the copy
    // for the grid is converted.
    const QString points = VIPF->text().trimmed();
    const QString cash = VIPFM->text().trimmed();
    const QString note = NOTE->text();
    // Must come before the list is touched, because the lines below show the values as stored.
    ExecSave(id, editing ? zarvo::retail::redemptionUpdate(id, points, cash, note)
                         : zarvo::retail::redemptionInsert(id, points, cash, note));
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    OpenListRow();
    ds->setFieldValue(QStringLiteral("ID"), id);
    ds->setFieldValue(QStringLiteral("VIPF"), points.toDouble());
    ds->setFieldValue(QStringLiteral("VIPFM"), cash.toDouble());
    ds->setFieldValue(QStringLiteral("NOTE"), note);
    PostListRow();
}

TF3718::TF3718(QWidget *parent) : TCodeNameList(QStringLiteral("積分換購"), parent) {}

void TF3718::InitForm(const Trecord &record)
{
    // InitForm can run again on an open list; the editor is then reused. As a child of the list it
    // is deleted with it.
    if (!m_editor)
        m_editor = new TF3718_1(this);
    Open(record, QStringLiteral("select * From D705"),
         QStringLiteral("delete from D705 Where id=%S"), QStringLiteral("ID"),
         {QStringLiteral("-ID ID"), QStringLiteral("VIPF 積分"), QStringLiteral("VIPFM 代金"),
          QStringLiteral("NOTE 說明")},
         m_editor);
    DBGridEh()->SetColumnCentered(QStringLiteral("VIPF"), true);
    DBGridEh()->SetColumnCentered(QStringLiteral("VIPFM"), true);
}

void TF3718::AdoQry_MainAfterOpen()
{
    // Sorting is repeated on each open, as a new result arrives in the order of the query; an
    // empty one is left alone.
    if (AdoQry_Main() && !AdoQry_Main()->isEmpty())
        DBGridEh()->SortBy({{QStringLiteral("VIPF"), true}});
}

// ---- shifts -------------------------------------------------------------------------------------

TF3711_1::TF3711_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("POS班次資料"));
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("編號"), 2, true);
    Edit1->SetCaption(QStringLiteral("班次編號"));
    Edit2 = addEdit(form, Panel(), QStringLiteral("Edit2"), QStringLiteral("班次"), 6, false, true);
    // The check is told through the callback when RefreshData is filling the fields, so it can
    // leave a code loaded from the row alone.
    installCodeCheck(this, Edit1, QStringLiteral("班次編號"), QStringLiteral("D711"),
                     QStringLiteral("CLASSID"), [this] { return FillFlag != 0; });
}

void TF3711_1::RefreshData()
{
    // No dataset back means there is no row to load, so the editor starts blank.
    zarvo::Dataset *ds = startListFill(this, Edit1, Edit2);
    if (!ds) {
        Edit1->clear();
        Edit2->clear();
    } else {
        Edit1->setText(ds->text(QStringLiteral("CLASSID")));
        Edit2->setText(ds->text(QStringLiteral("CLASSNAME")));
    }
    TFrm_Base_Detail::RefreshData();
}

void TF3711_1::SaveData()
{
    const bool editing = Mode() == ModeEdit;
    // An edit uses the code stored in the row as its key, not the text of the field. A new code is
    // trimmed and put in capitals: " a1 " becomes "A1".
    const QString code = editing && ListData() ? ListData()->text(QStringLiteral("CLASSID"))
                                               : Edit1->text().trimmed().toUpper();
    const QString name = Edit2->text();
    ExecSave(Edit1->text().trimmed(), editing ? zarvo::retail::shiftUpdate(code, name)
                                              : zarvo::retail::shiftInsert(code, name));
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    OpenListRow();
    ds->setFieldValue(QStringLiteral("CLASSID"), code);
    ds->setFieldValue(QStringLiteral("CLASSNAME"), name);
    PostListRow();
}

TF3711::TF3711(QWidget *parent) : TCodeNameList(QStringLiteral("POS班次資料"), parent) {}

void TF3711::InitForm(const Trecord &record)
{
    if (!m_editor)
        m_editor = new TF3711_1(this);
    Open(record, QStringLiteral("select * From D711"),
         QStringLiteral("delete from D711 Where classid=%S"), QStringLiteral("classid"),
         {QStringLiteral("CLASSID 編號"), QStringLiteral("CLASSNAME 班次")}, m_editor);
}

void TF3711::Act_DeleteExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    // The use check needs a current row; without one the base class handles the call alone.
    if (ds && ds->currentRow() >= 0 &&
        refuseUsed(this, zarvo::retail::shiftUseQuery(ds->text(QStringLiteral("CLASSID"))),
                   QStringLiteral("此班次已有POS銷售單或交班記錄,不能刪除!")))
        return;
    TCodeNameList::Act_DeleteExecute();
}

// ---- terminals ----------------------------------------------------------------------------------

TF3712_1::TF3712_1(QWidget *parent) : TFrm_Base_Detail(parent)
{
    setWindowTitle(QStringLiteral("終端資料"));
    auto *form = new QFormLayout(Panel());
    Edit1 = addEdit(form, Panel(), QStringLiteral("Edit1"), QStringLiteral("終端代號"), 6, true);
    Edit1->SetCaption(QStringLiteral("終端編號"));
    Edit2 =
        addEdit(form, Panel(), QStringLiteral("Edit2"), QStringLiteral("終端名稱"), 16, false, true);
    Edit3 = addEdit(form, Panel(), QStringLiteral("Edit3"), QStringLiteral("驗證碼"), 30, false, true);
    form->addRow(QString(), new QLabel(QStringLiteral("(請勿與其他終端重復)"), Panel()));
    CK_ID = addLinkEdit(form, Panel(), QStringLiteral("CK_ID"), QStringLiteral("倉庫代號"), 4, 1007);
    BDATE = new QLabel(Panel());
    BDATE->setObjectName(QStringLiteral("BDATE"));
    form->addRow(QStringLiteral("建立日期"), BDATE);
    EDATE = new QLabel(Panel());
    EDATE->setObjectName(QStringLiteral("EDATE"));
    form->addRow(QStringLiteral("最後更改"), EDATE);
    T = new QCheckBox(QStringLiteral("停用"), Panel());
    T->setObjectName(QStringLiteral("T"));
    DB = new QCheckBox(QStringLiteral("啟用當班"), Panel());
    DB->setObjectName(QStringLiteral("DB"));
    form->addRow(QString(), T);
    form->addRow(QString(), DB);
    ckLookup = new zarvo::linkpack::TFrm_Sys_LINK_CK(this);
    ckLookup->init(nullptr, QStringLiteral("CK_ID"), QStringLiteral("CK_ID"), ModuleKey(),
                   QString(), QString());
    installCodeCheck(this, Edit1, QStringLiteral("終端編號"), QStringLiteral("D701"),
                     QStringLiteral("ZD_ID"), [this] { return FillFlag != 0; });
}

void TF3712_1::RefreshData()
{
    FillFlag = 1;
    // The code is in the lock list, so the focus starts on the name.
    SetFirstFocus(Edit2);
    SetLockList(QStringLiteral("EDIT1"));
    // The constructor ran before the list's Open, so the key given to the lookup there is renewed
    // on each fill.
    ckLookup->SetModuleKey(ModuleKey());
    // Always the list's current terminal, whatever the mode.
    zarvo::Dataset *ds = ListData();
    const bool row = ds && ds->currentRow() >= 0;
    // Gives empty text when there is no row, so the assignments below also clear what the previous
    // terminal left.
    auto text = [&](const char *field) {
        return row ? ds->text(QLatin1String(field)) : QString();
    };
    Edit1->setText(text("ZD_ID"));
    Edit2->setText(text("ZD_NAME"));
    Edit3->setText(text("ZD_KEY"));
    CK_ID->setText(text("CK_ID"));
    if (CK_ID->NameLabel)
        CK_ID->NameLabel->setText(text("CK_NAME"));
    // The first ten characters of a timestamp are its date: "2026-05-01 08:30:00" is shown as
    // "2026-05-01".
    BDATE->setText(text("BDATE").left(10));
    EDATE->setText(text("EDATE").left(10));
    // Only a stored 1 ticks the box; null or a missing row leaves it clear.
    T->setChecked(row && ds->asInteger(QStringLiteral("T")) == 1);
    DB->setChecked(row && ds->asInteger(QStringLiteral("DB")) == 1);
    TFrm_Base_Detail::RefreshData();
}

void TF3712_1::SaveData()
{
    zarvo::retail::Terminal t;
    t.code = Edit1->text().trimmed();
    t.name = Edit2->text();
    t.key = Edit3->text();
    t.warehouse = CK_ID->text().trimmed();
    t.disabled = T->isChecked();
    t.shiftHandover = DB->isChecked();
    const bool editing = Mode() == ModeEdit;
    ExecSave(t.code, editing ? zarvo::retail::terminalUpdate(t) : zarvo::retail::terminalInsert(t));
    zarvo::Dataset *ds = ListData();
    if (!ds)
        return;
    OpenListRow();
    ds->setFieldValue(QStringLiteral("ZD_ID"), t.code);
    ds->setFieldValue(QStringLiteral("ZD_NAME"), t.name);
    ds->setFieldValue(QStringLiteral("ZD_KEY"), t.key);
    ds->setFieldValue(QStringLiteral("CK_ID"), t.warehouse);
    // The warehouse name is not part of what is saved. It is copied from the editor so that the
    // list row does not keep the name of the previous warehouse.
    ds->setFieldValue(QStringLiteral("CK_NAME"),
                      CK_ID->NameLabel ? CK_ID->NameLabel->text() : CK_ID->LookupName());
    // Written as 1 and 0, the form in which RefreshData tests them.
    ds->setFieldValue(QStringLiteral("DB"), t.shiftHandover ? 1 : 0);
    ds->setFieldValue(QStringLiteral("T"), t.disabled ? 1 : 0);
    PostListRow();
}

void TF3712_1::FormKeyDown(QKeyEvent *event)
{
    // Escape closes an open lookup first. Accepting the event and returning keeps the base class
    // from handling the same key press; in all other cases it gets the key.
    if (event->key() == Qt::Key_Escape && ckLookup->isShowing() && !G_CKCOUNT_R()) {
        ckLookup->CloseLookup();
        event->accept();
        return;
    }
    TFrm_Base_Detail::FormKeyDown(event);
}

tF3712::tF3712(QWidget *parent) : TCodeNameList(QStringLiteral("終端資料"), parent) {}

void tF3712::FormCreate()
{
    TCodeNameList::FormCreate();
    // Terminals come from the till's registration.
    RemoveAction(QStringLiteral("Act_Add"));
    // Copying a row would create a terminal just as adding does, so both actions go.
    RemoveAction(QStringLiteral("Act_CopyAdd"));
}

void tF3712::InitForm(const Trecord &record)
{
    if (!m_editor)
        m_editor = new TF3712_1(this);
    Open(record, zarvo::retail::terminalListQuery(),
         QStringLiteral("delete from d701 Where zd_id=%S"), QStringLiteral("zd_id"),
         {QStringLiteral("ZD_ID 終端代號"), QStringLiteral("ZD_NAME 終端名稱"),
          QStringLiteral("CK_ID 倉庫代號"), QStringLiteral("CK_NAME 倉庫名稱"),
          QStringLiteral("DB 啟用當班"), QStringLiteral("T 停用"), QStringLiteral("BDATE 建立日期"),
          QStringLiteral("EDATE 更改日期"), QStringLiteral("ZD_KEY 驗證碼")},
         m_editor);
}

void tF3712::Act_DeleteExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    // The same guard as for shifts, here by terminal code: a terminal named in a sale or a shift
    // hand-over stays.
    if (ds && ds->currentRow() >= 0 &&
        refuseUsed(this, zarvo::retail::terminalUseQuery(ds->text(QStringLiteral("ZD_ID"))),
                   QStringLiteral("此終端已有POS銷售單或交班記錄,不能刪除!")))
        return;
    TCodeNameList::Act_DeleteExecute();
}
