/*
 * Lists the transfers whose arrival is to be counted by the receiving warehouse. It uses the same
 * table and line query as the transfer list, but keeps only rows with T = 1, applies the rights to
 * the receiving side, and hides adding, copying and deleting. InitForm sets the query parameters,
 * creates the entry and filter, and starts the search last.
 */
#include "u3219.h"

#include "stockdocfilter.h"
#include "stockdocsql.h"
#include "stockdocui.h"
#include "transfersql.h"
#include "u3219_1.h"

#include "platform/kemo/globals.h"

#include <QColor>

using namespace zarvo::ui;

namespace {

// Has no SL or SMON column, so the sender's quantity and amount are not shown in this list. The
// approval titles must match those FormCreate removes.
const StockListColumn kColumns[] = {
    {"noid", "單號", true, 12},
    {"ck_id", "調出倉庫倉庫號", false, 4},
    {"ck_name", "調出倉庫", true, 16},
    {"ck_id_in", "調入倉庫編號", false, 4},
    {"ck_name_in", "調入倉庫", true, 16},
    {"bdate", "開單日期", true, 10},
    {"edate", "最後更改", true, 19},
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

TF3219::TF3219(QWidget *owner) : TFrm_Base_Entry_Head(owner)
{
    setWindowTitle(QStringLiteral("調撥到貨點收"));
}

void TF3219::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    TDBGridEh *grid = DBGridEh();
    applyListColumns(grid, kColumns);
    if (!G_SK()) {
        grid->RemoveColumnsByTitle(QStringLiteral("審批日期"));
        grid->RemoveColumnsByTitle(QStringLiteral("審批"));
    }
    drawZerosEmpty(grid, {QStringLiteral("y_wc")});
    // An action the base list does not have is skipped, so the captions can be set without knowing
    // which ones exist.
    auto caption = [this](const char *name, const QString &text, const QString &hint) {
        if (QAction *a = Action(QLatin1String(name))) {
            a->setText(text);
            a->setToolTip(hint);
        }
    };
    // Checking in is done through the modify action: it opens the entry on the selected transfer,
    // and only its caption and hint differ.
    caption("Act_Modify", QStringLiteral("點收"), QStringLiteral("根據點收數量填寫"));
    caption("Act_Check", QStringLiteral("收貨確認"), QString());
    caption("Act_Other", QStringLiteral("批量"), QStringLiteral("從一個倉庫一次調入多個倉庫"));
    // The check-in writes into the sender's transfer: nothing is added or deleted here.
    for (const char *name : {"Act_Add", "Act_CopyAdd", "Act_Delete", "Act_Other"})
        HideAction(QLatin1String(name));
}

void TF3219::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Entry_Head::InitForm(copy);
    SetBP(2, zarvo::trade::transferLineQuery());
    SetBP(3, QStringLiteral("delete from D8303 Where (noid=%s)"));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    // A fixed condition already present is kept and narrowed: a text x becomes x and (D8303.T =
    // 1), while an empty one becomes the T condition alone, with no leading and.
    const QString fixed = BP(6).trimmed();
    SetBP(6, fixed.isEmpty() ? QStringLiteral("(D8303.T = 1)")
                             : fixed + QStringLiteral(" and (D8303.T = 1)"));
    for (int n : {7, 8, 9, 13, 14, 15, 16, 17})
        SetBP(n, QString());
    SetBP(10, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT,Y0,Y1,Y2,Y3,Y4,Y5,Y6,Y7,Y8,Y9,YTOT"));
    SetBP(11, QStringLiteral("dj,sj"));
    SetBP(12, QStringLiteral("money,smoney"));
    // The receiving warehouse's rights: the shop sees what comes to it.
    SetBP(1, zarvo::trade::withRightsOn(zarvo::trade::checkInHeadQuery(), G_CHKCK(), G_UserId(),
                                        QStringLiteral("d1007_1.CK_ID")));
    SetHeadTable(QStringLiteral("D8303"));

    // The entry and the filter are Qt children of this list and go with it.
    m_entry = new TF3219_1(this);
    m_entry->SetModuleKey(ModuleKey());
    m_entry->SetRights(Rights());
    m_entry->SetBodyParam(BodyParams());
    SetEditor(m_entry);

    m_filterDialog = new TF3219F(this);
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    SetFilter(m_filterDialog);

    // Comes after the query parameters, the rights and the filter are in place, so the first
    // search already uses them.
    Act_LocateExecute();
}

void TF3219::DBGridEhGetCellParams(int row, const QString &, QColor &background)
{
    zarvo::Dataset *ds = AdoQry_Main();
    // The row number is checked against the dataset before it is read, and without a y field no
    // row is coloured. Unlike in the transfer list, G_SK() plays no part.
    if (!ds || row < 0 || row >= ds->rowCount() || !ds->hasField(QStringLiteral("y")))
        return;
    // A y of 0 gets the light cyan background and a y of 1 keeps the normal one; an empty value
    // converts to 0 and is coloured too.
    if (ds->value(row, QStringLiteral("y")).toInt() == 0)
        background = QColor(0x80, 0xFF, 0xFF);
}

void TF3219::AdoQry_MainAfterOpen()
{
    // The cell drawing of Y_WC: a zero difference shows as an empty cell.
    drawZerosEmpty(DBGridEh(), {QStringLiteral("y_wc")});
}
