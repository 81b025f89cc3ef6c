/*
 * Adds typed barcodes to the receipt entry: a side dataset gets its fields when the form is
 * created, is refilled or left empty at each refresh, and is turned into records that join the
 * head and lines in the save batch.
 */
#include "u3201_1.h"

#include "receiptsql.h"

#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"

using namespace zarvo::ui;

TF3201_1::TF3201_1(QWidget *owner)
    : TTradeDocEntry(zarvo::trade::tradeDocSpec(zarvo::trade::TradeDoc::Receipt), owner)
{
}

void TF3201_1::resetTm()
{
    tm->clear();
    tm->addField(QStringLiteral("wl_id"), zarvo::FieldType::Text, 20);
    tm->addField(QStringLiteral("TM"), zarvo::FieldType::Text, 30);
    tm->addField(QStringLiteral("M_INDEX"), zarvo::FieldType::Text, 1);
}

void TF3201_1::FormCreate()
{
    tm = new zarvo::Dataset(this);
    tm->setObjectName(QStringLiteral("tm"));
    resetTm();
    SetTmDataSet(tm);
    // Runs last, so the base form creation already finds tm with its fields.
    TTradeDocEntry::FormCreate();
}

void TF3201_1::RefreshData()
{
    // Emptied in every mode, so barcodes of the receipt opened before cannot be saved with this
    // one.
    resetTm();
    zarvo::Dataset *row = ListData();
    if (GKH4_2() && Mode() == ModeEdit && row && row->currentRow() >= 0)
        opensql(*tm, ModuleKey(), zarvo::trade::typedBarcodesSql(row->text("noid").trimmed()));
    TTradeDocEntry::RefreshData();
}

QString TF3201_1::SaveBatch(const zarvo::trade::DocHead &head,
                            const QVector<zarvo::trade::DocLine> &lines)
{
    zarvo::trade::ReceiptHead h;
    // Assigns only the base part; whatever ReceiptHead adds keeps its initial value.
    static_cast<zarvo::trade::DocHead &>(h) = head;
    QVector<zarvo::trade::TypedBarcode> typed;
    for (int r = 0; r < tm->rowCount(); ++r) {
        typed << zarvo::trade::TypedBarcode{tm->value(r, QStringLiteral("wl_id")).toString(),
                                            tm->value(r, QStringLiteral("TM")).toString(),
                                            tm->value(r, QStringLiteral("M_INDEX")).toString()};
    }
    return zarvo::trade::receiptSaveBatch(h, lines, typed, GKH4_2());
}
