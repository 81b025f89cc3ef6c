#include "u3201.h"

#include "receiptsql.h"
#include "u3201_1.h"
#include "u3201f.h"

#include "platform/kemo/globals.h"

#include <QColor>

using namespace zarvo::ui;

namespace {

struct ListColumn {
    const char *field;
    const char *title;
    bool visible;
    int width;   // characters, 0: the grid's default
};

// The list row: field, title, shown, width.
const ListColumn kColumns[] = {
    {"noid", "單號", true, 12},          {"kh_gys_id", "供應商代號", false, 10},
    {"kg_name", "供應商簡稱", true, 40}, {"yw_id", "業務員代號", false, 4},
    {"yw_name", "業務員", true, 0},      {"ck_id", "倉庫號", false, 4},
    {"ck_name", "倉庫", true, 16},       {"bdate", "開單日期", true, 10},
    {"edate", "最後更改", true, 19},     {"JY_ID", "結算代號", false, 2},
    {"JY_NAME", "結算方式", true, 50},   {"SEND_NO", "送貨單號", true, 30},
    {"send_id", "進貨代號", false, 2},   {"send_name", "進貨方式", true, 10},
    {"user_id", "用戶號", false, 10},    {"user_name", "開單", true, 10},
    {"sk", "審批", true, 10},            {"sdate", "審批日期", true, 19},
    {"note", "備注", true, 100},
};

} // namespace

TF3201::TF3201(QWidget *owner) : TFrm_Base_Entry_Head(owner)
{
    setWindowTitle(QStringLiteral("採購進貨"));
}

void TF3201::FormCreate()
{
    TFrm_Base_Entry_Head::FormCreate();
    TDBGridEh *grid = DBGridEh();
    QStringList fields;
    for (const ListColumn &c : kColumns)
        fields << QLatin1String(c.field);
    grid->SetColumns(fields);
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const ListColumn &c : kColumns) {
        const QString f = QLatin1String(c.field);
        grid->SetColumnTitle(f, QString::fromUtf8(c.title));
        grid->SetColumnVisible(f, c.visible);
        if (c.width > 0)
            grid->SetColumnWidth(f, (c.width + 1) * charWidth);
    }
    if (!G_SK()) {
        grid->RemoveColumnsByTitle(QStringLiteral("審批日期"));
        grid->RemoveColumnsByTitle(QStringLiteral("審批"));
    }
}

void TF3201::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Entry_Head::InitForm(copy);
    SetBP(2, zarvo::trade::receiptLineQuery());
    SetBP(3, QStringLiteral("delete from d8101 Where NOID=%S"));
    SetBP(4, QStringLiteral("NOID"));
    SetBP(5, QStringLiteral("wl_id"));
    for (int n : {7, 8, 9, 13, 14, 15, 16, 17})
        SetBP(n, QString());
    SetBP(10, QStringLiteral("S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,STOT"));
    SetBP(11, QStringLiteral("dj,sj"));
    SetBP(12, QStringLiteral("money,smoney"));
    SetBP(1, zarvo::trade::withWarehouseRights(zarvo::trade::receiptHeadQuery(), G_CHKCK(),
                                                G_UserId()));

    m_entry = new TF3201_1(this);
    m_entry->SetModuleKey(ModuleKey());
    m_entry->SetRights(Rights());
    m_entry->SetBodyParam(BodyParams());
    SetEditor(m_entry);

    m_filterDialog = new TF3201F(this);
    m_filterDialog->SetModuleKey(ModuleKey());
    m_filterDialog->InitForm();
    SetFilter(m_filterDialog);

    Act_LocateExecute();
}

void TF3201::DBGridEhGetCellParams(int row, const QString &, QColor &background)
{
    zarvo::Dataset *ds = AdoQry_Main();
    if (!G_SK() || !ds || row < 0 || row >= ds->rowCount() || !ds->hasField(QStringLiteral("t")))
        return;
    if (ds->value(row, QStringLiteral("t")).toInt() == 0)
        background = QColor(0x80, 0xFF, 0xFF);
}
