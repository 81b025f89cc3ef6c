/*
 * Shows the partners of one side in a grid and lets the user change their opening balance. The
 * twin passed to the constructor decides the query, the titles and the table saved to. FormCreate
 * sets up the grid and its hooks, and InitForm then loads the rows. Typed text goes through
 * SetBeginMoney into the dataset, and SaveData later writes the changes to the database.
 */
#include "openingbalances.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/decimal.h"
#include "platform/kemo/ui/guard.h"

#include <QAction>
#include <QLabel>
#include <QHeaderView>
#include <QTimer>

using namespace zarvo::ui;
using zarvo::settlement::S;

namespace {
const QString kBeginMoney = QStringLiteral("BEGIN_MONEY");
}

TOpeningBalances::TOpeningBalances(const zarvo::settlement::SettlementSpec &twin, QWidget *owner)
    : TFrm_Base_Inner(owner), m_spec(twin)
{
    const bool customers = twin.side == zarvo::settlement::Side::Receivables;
    setWindowTitle(customers ? QStringLiteral("期初應收款") : QStringLiteral("期初應付款"));
}

void TOpeningBalances::FormCreate()
{
    TFrm_Base_Inner::FormCreate();
    // The window only edits and saves the opening balances.
    for (const char *name : {"Act_Locate", "Act_Print", "Act_Preview"})
        HideAction(QLatin1String(name));
    CaptionLabel()->hide();
    const bool customers = m_spec.side == zarvo::settlement::Side::Receivables;
    TDBGridEh *grid = DBGridEh();
    grid->SetColumns({QStringLiteral("KH_GYS_ID"), QStringLiteral("KG_NAME"),
                      QStringLiteral("FULL_NAME"), kBeginMoney});
    grid->SetColumnTitle(QStringLiteral("KH_GYS_ID"),
                         customers ? QStringLiteral("客戶編號") : QStringLiteral("供應商編號"));
    grid->SetColumnTitle(QStringLiteral("KG_NAME"), QStringLiteral("簡稱"));
    grid->SetColumnTitle(QStringLiteral("FULL_NAME"), QStringLiteral("全稱"));
    grid->SetColumnTitle(kBeginMoney, customers ? QStringLiteral("期初應收") : QStringLiteral("期初應付"));
    grid->SetColumnFormat(kBeginMoney, QStringLiteral("0.00"));
    grid->SetReadOnlyColumns(
        {QStringLiteral("KH_GYS_ID"), QStringLiteral("KG_NAME"), QStringLiteral("FULL_NAME")});
    grid->SetTitleSort(false);
    grid->GetCellFont = [](int, const QString &field, QFont &font, QColor &fg) {
        if (field.compare(kBeginMoney, Qt::CaseInsensitive) == 0) {
            font.setBold(true);
            fg = Qt::blue;
        }
    };
    // Typed text reaches the dataset only through this hook, so its check cannot be bypassed by
    // the grid.
    grid->CellTextHook = [this](int row, const QString &field, const QString &text) {
        if (field.compare(kBeginMoney, Qt::CaseInsensitive) == 0)
            SetBeginMoney(row, text);
    };
    connect(grid, &TDBGridEh::CurrentCellChanged, this,
            [this](int row, const QString &field) { DBGridEhColEnter(row, field); });
}

void TOpeningBalances::InitForm(const Trecord &record)
{
    const Trecord copy = record;
    TFrm_Base_Inner::InitForm(copy);
    DBGridEh()->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The loop also clears slot 14, so the column name has to be set after it, and all slots
    // before GetData runs the query.
    for (int n = 2; n <= 17; ++n)
        SetBP(n, QString());
    SetBP(14, kBeginMoney);
    SetBP(1, zarvo::settlement::openingBalanceQuery(m_spec));
    GetData();
    DBGridEh()->SetFooterSums({kBeginMoney});
    // An empty list has no cell to put the cursor on.
    if (AdoQry_Main()->rowCount() > 0)
        DBGridEh()->SetCurrentCell(0, kBeginMoney);
}

void TOpeningBalances::DBGridEhColEnter(int row, const QString &field)
{
    // The move below enters BEGIN_MONEY and triggers this method again; returning for that column
    // is what ends the cycle.
    if (row < 0 || field.isEmpty() || field.compare(kBeginMoney, Qt::CaseInsensitive) == 0)
        return;
    // The codes and names are not edited here: back to the opening balance, once the move ends.
    QTimer::singleShot(0, this, [this, row] {
        // The rows may have been reloaded between the click and the timer.
        if (row < AdoQry_Main()->rowCount())
            DBGridEh()->SetCurrentCell(row, kBeginMoney);
    });
}

void TOpeningBalances::SetBeginMoney(int row, const QString &text)
{
    QString t = text.trimmed();
    // Thousands separators are accepted: "1,234.5" is parsed as 1234.5. An emptied cell counts as
    // 0.
    t.remove(QLatin1Char(','));
    zarvo::Decimal value;
    if (t.isEmpty())
        t = QStringLiteral("0");
    if (!zarvo::Decimal::parse(t, &value)) {
        // The message quotes the text as typed, not the cleaned copy.
        DISPINFO(QStringLiteral("「") + text + QStringLiteral("」不是有效的數字!"), 5);
        abortAction();
    }
    zarvo::Dataset *ds = AdoQry_Main();
    // The edit applies to the current row, so the typed row has to be made current first.
    ds->setCurrentRow(row);
    ds->edit();
    ds->setFieldValue(kBeginMoney, value.toString());
    ds->post();
}

void TOpeningBalances::SaveData()
{
    TFrm_Base_Inner::SaveData();
    // The table follows the side, while the key column is the same for customers and suppliers.
    ApplyUpdate(ModuleKey(), S(m_spec.partner), QStringLiteral("KH_GYS_ID"), *AdoQry_Main(), true);
    DBGridEh()->viewport()->update();
}
