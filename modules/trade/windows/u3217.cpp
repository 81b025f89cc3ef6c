/*
 * Runs the list of warehouse transfers: it loads the head and line queries into the base list's
 * numbered parameters, creates the entry and filter windows, and then starts the first search.
 * Changing and deleting first ask the database whether the receiving side has checked the transfer
 * in, because the row on screen may be out of date. Deleting also passes the period guard, a
 * confirmation and a guarded batch before the row leaves the list.
 */
#include "u3217.h"

#include "stockdocfilter.h"
#include "stockdocsql.h"
#include "stockdocui.h"
#include "transfersql.h"
#include "u3217_1.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"

#include <QColor>

using namespace zarvo::ui;

namespace {

// FormCreate removes the two approval columns by title, so a title changed here has to be changed
// there as well.
const StockListColumn kColumns[] = {
    {"noid", "單號", true, 12},
    {"ck_id", "調出倉庫倉庫號", false, 4},
    {"ck_name", "調出倉庫", true, 16},
    {"ck_id_in", "調入倉庫編號", false, 4},
    {"ck_name_in", "調入倉庫", true, 16},
    {"bdate", "開單日期", true, 10},
    {"edate", "最後更改", true, 19},
    {"SL", "本單數量", true, 8},
    {"SMON", "本單金額", true, 12},
    {"strparam1", "經手", true, 16},
    {"user_id", "用戶號", false, 10},
    {"user_name", "開單", true, 10},
    {"sk", "審批", true, 10},
    {"sdate", "審批日期", true, 19},
    {"y", "收貨填寫|收貨", true, 4},
    {"yname", "收貨填寫|簽名", true, 10},
    {"ydate", "收貨填寫|日期", true, 19},
    {"y_wc", "收貨填寫|誤差數量", true, 8},
    {"y_NOTE", "收貨填寫|點收備注", true, 40},
    {"note", "備注", true, 40},
};

} // namespace

TF3217::TF3217(QWidget *owner) : TFrm_Base_Entry_Head(owner)
{
    setWindowTitle(QStringLiteral("調撥單"));
}

void TF3217::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    TDBGridEh *grid = DBGridEh();
    applyListColumns(grid, kColumns);
    grid->SetColumnFormat(QStringLiteral("SMON"), QStringLiteral("0.00"));
    if (!G_SK()) {
        grid->RemoveColumnsByTitle(QStringLiteral("審批日期"));
        grid->RemoveColumnsByTitle(QStringLiteral("審批"));
    }
    drawZerosEmpty(grid, {QStringLiteral("y_wc")});
    // No behaviour of its own: hidden.
    if (QAction *batch = Action(QStringLiteral("Act_Other"))) {
        batch->setText(QStringLiteral("批量"));
        batch->setToolTip(QStringLiteral("從一個倉庫一次調入多個倉庫"));
        HideAction(QStringLiteral("Act_Other"));
    }
}

void TF3217::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Entry_Head::InitForm(copy);
    // The parameters are set after the base InitForm, so they replace what it may have put there.
    SetBP(2, zarvo::trade::transferLineQuery());
    SetBP(3, QStringLiteral("delete from D8303 Where (noid=%s)"));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    for (int n : {7, 8, 9, 13, 14, 15, 16, 17})
        SetBP(n, QString());
    SetBP(10, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT,Y0,Y1,Y2,Y3,Y4,Y5,Y6,Y7,Y8,Y9,YTOT"));
    SetBP(11, QStringLiteral("dj,sj"));
    SetBP(12, QStringLiteral("money,smoney"));
    // Rights are applied to the sending warehouse, d1007; the arrival list applies them to d1007_1
    // instead.
    SetBP(1, zarvo::trade::withRightsOn(zarvo::trade::transferHeadQuery(), G_CHKCK(), G_UserId(),
                                        QStringLiteral("d1007.CK_ID")));
    SetHeadTable(QStringLiteral("D8303"));
    SetPeriodGuard(true, true);

    // Both windows have this list as their Qt parent and are deleted with it; the member pointers
    // do not own them.
    m_entry = new TF3217_1(this);
    m_entry->SetModuleKey(ModuleKey());
    m_entry->SetRights(Rights());
    m_entry->SetBodyParam(BodyParams());
    SetEditor(m_entry);

    m_filterDialog = new TF3217F(this);
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    SetFilter(m_filterDialog);

    Act_LocateExecute();
}

void TF3217::RefuseCheckedIn()
{
    // Without a current key there is nothing to refuse, and the caller goes on.
    const QString noid = CurrentKey();
    if (noid.isEmpty())
        return;
    zarvo::Dataset ds;
    // A failed query aborts too, so an unknown state is not taken for a transfer still open to
    // change.
    if (!opensql(ds, ModuleKey(), zarvo::trade::checkedInQuery(noid)))
        abortAction();
    if (!ds.isEmpty() && ds.value(0, 0).toInt() != 0) {
        DISPINFO(zarvo::trade::checkedInMessage(), 5);
        abortAction();
    }
}

void TF3217::Act_ModifyExecute()
{
    RefuseCheckedIn();
    TFrm_Base_Entry_Head::Act_ModifyExecute();
}

void TF3217::Act_DeleteExecute()
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!ds || ds->currentRow() < 0)
        return;
    // Both refusals come before the question, so nobody is asked to confirm a delete that is then
    // turned down.
    RefuseCheckedIn();
    RefuseClosedPeriod();
    const QString key = CurrentKey();
    if (DISPINFO(QStringLiteral("確定要刪除當前記錄「") + key + QStringLiteral("」嗎?"), 2)
        != QLatin1Char('y'))
        return;
    // The guard goes with the delete: a check-in saved meanwhile wins.
    if (ExecSql(ModuleKey(), key, QStringLiteral("E"), zarvo::trade::transferDeleteBatch(key))
        == QLatin1String("Y"))
        ds->deleteRow();
}

void TF3217::DBGridEhGetCellParams(int row, const QString &, QColor &background)
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!G_SK() || !ds || row < 0 || row >= ds->rowCount() || !ds->hasField(QStringLiteral("t")))
        return;
    // A t of 0 gives the row a light cyan background; an empty value converts to 0 and is coloured
    // as well.
    if (ds->value(row, QStringLiteral("t")).toInt() == 0)
        background = QColor(0x80, 0xFF, 0xFF);
}

void TF3217::AdoQry_MainAfterOpen()
{
    // The cell drawing of Y_WC: a zero difference shows as an empty cell.
    drawZerosEmpty(DBGridEh(), {QStringLiteral("y_wc")});
}
