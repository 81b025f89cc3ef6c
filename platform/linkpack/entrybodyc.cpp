#include "entrybodyc.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/kemo/ui/guard.h"

#include <QInputDialog>

namespace zarvo::linkpack {

using zarvo::ui::abortAction;

namespace {

QString sizeField(int i)
{
    return QStringLiteral("S") + QString::number(i);
}

} // namespace

TFrm_Base_Entry_BodyC::TFrm_Base_Entry_BodyC(QWidget *parent) : Tfrm_Base_Entry_Body(parent)
{
    zarvo::ui::TDBGridEh *grid = DBGridEh();
    QStringList cols{QStringLiteral("K_ID"), QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                     QStringLiteral("COL_NAME")};
    for (int i = 0; i < 10; ++i)
        cols << sizeField(i);
    cols << QStringLiteral("STOT") << QStringLiteral("SJ") << QStringLiteral("SMONEY")
         << QStringLiteral("NOTE");
    grid->SetColumns(cols);
    grid->SetColumnTitle(QStringLiteral("K_ID"), QStringLiteral("款號"));
    grid->SetColumnTitle(QStringLiteral("WL_NAME"), QStringLiteral("品名"));
    grid->SetColumnTitle(QStringLiteral("DW_NAME"), QStringLiteral("單位"));
    grid->SetColumnTitle(QStringLiteral("COL_NAME"), QStringLiteral("顏色"));
    grid->SetColumnTitle(QStringLiteral("STOT"), QStringLiteral("合計"));
    grid->SetColumnTitle(QStringLiteral("SJ"), QStringLiteral("單價"));
    grid->SetColumnTitle(QStringLiteral("SMONEY"), QStringLiteral("總額"));
    grid->SetColumnTitle(QStringLiteral("NOTE"), QStringLiteral("備注"));
    grid->SetReadOnlyColumns({QStringLiteral("WL_NAME"), QStringLiteral("DW_NAME"),
                              QStringLiteral("COL_NAME"), QStringLiteral("STOT")});
    grid->SetColumnWidth(QStringLiteral("K_ID"), 90);
    grid->SetColumnWidth(QStringLiteral("WL_NAME"), 120);
    grid->SetColumnWidth(QStringLiteral("DW_NAME"), 44);
    grid->SetColumnWidth(QStringLiteral("COL_NAME"), 60);
    for (int i = 0; i < 10; ++i)
        grid->SetColumnWidth(sizeField(i), 44);
    grid->SetColumnWidth(QStringLiteral("STOT"), 50);
    grid->SetColumnFormat(QStringLiteral("SMONEY"), QStringLiteral("0.00"));
    ApplySizeTitles();
}

void TFrm_Base_Entry_BodyC::ApplySizeTitles()
{
    zarvo::ui::TDBGridEh *grid = DBGridEh();
    zarvo::Dataset *lines = AdoQry_Main();
    const bool hasRow = lines->currentRow() >= 0;
    for (int i = 0; i < 10; ++i) {
        const QString m = QStringLiteral("M") + QString::number(i);
        QString label;
        if (hasRow && lines->hasField(m))
            label = lines->text(m).trimmed();
        if (label.isEmpty())
            label = QString::number(i);
        grid->SetColumnTitle(sizeField(i), QStringLiteral("尺碼|") + label);
        grid->SetColumnVisible(sizeField(i), i <= G_CM());
    }
}

void TFrm_Base_Entry_BodyC::RefreshData()
{
    Tfrm_Base_Entry_Body::RefreshData();
    ApplySizeTitles();
}

void TFrm_Base_Entry_BodyC::OpenNoid(const QString &noid)
{
    Tfrm_Base_Entry_Body::OpenNoid(noid);
    ApplySizeTitles();
}

void TFrm_Base_Entry_BodyC::SetLineText(const QString &field, const QString &text)
{
    if (field.compare(QLatin1String("K_ID"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("WL_ID"), Qt::CaseInsensitive) == 0) {
        WL_IDSetText(text);
        return;
    }
    Tfrm_Base_Entry_Body::SetLineText(field, text);
}

void TFrm_Base_Entry_BodyC::AddCalcFields(zarvo::ResultSet &lines)
{
    Tfrm_Base_Entry_Body::AddCalcFields(lines);
    AddColumn(lines, QStringLiteral("STOT"), zarvo::FieldType::Integer, qint64(0));
    AddColumn(lines, QStringLiteral("WL_ID"), zarvo::FieldType::Text, QString());
    for (int i = 0; i < 10; ++i) {
        AddColumn(lines, QStringLiteral("M") + QString::number(i), zarvo::FieldType::Text,
                  QString());
    }
}

void TFrm_Base_Entry_BodyC::AdoQry_MainCalcFields()
{
    Tfrm_Base_Entry_Body::AdoQry_MainCalcFields();
    zarvo::Dataset *lines = AdoQry_Main();
    if (lines->currentRow() < 0 || !lines->hasField(QStringLiteral("WL_ID")))
        return;
    const QString wl = lines->text(QStringLiteral("K_ID")).trimmed()
                       + lines->text(QStringLiteral("COL_ID")).trimmed();
    if (lines->hasField(QStringLiteral("COL_ID")) && lines->text(QStringLiteral("WL_ID")) != wl)
        lines->setFieldValue(QStringLiteral("WL_ID"), wl);
}

void TFrm_Base_Entry_BodyC::ComputeAmount()
{
    zarvo::Dataset *lines = AdoQry_Main();
    if (!lines->hasField(QStringLiteral("SMONEY")) || !lines->hasField(QStringLiteral("SJ")))
        return;
    AdoQry_MainCalcFields();
    const zarvo::Decimal amount = zarvo::ui::multiplyDecimal(
        lines->asDecimal(QStringLiteral("SJ")), lines->asInteger(QStringLiteral("STOT")));
    lines->setFieldValue(QStringLiteral("SMONEY"), amount.toString());
}

QString TFrm_Base_Entry_BodyC::PickColour(const QString &kId)
{
    zarvo::Dataset ds;
    const QString q = zarvo::quoted(kId);
    opensql(ds, ModuleKey(),
            QStringLiteral("SELECT D1005.COL_ID, D1005.COL_NAME FROM D1801 INNER JOIN D1005 ON "
                           "D1801.COL_ID = D1005.COL_ID WHERE D1801.K_ID=")
                + q + QStringLiteral(" ORDER BY D1005.COL_ID"));
    if (ds.isEmpty())
        opensql(ds, ModuleKey(),
                QStringLiteral("SELECT COL_ID, COL_NAME FROM D1005 ORDER BY COL_ID"));
    if (ds.isEmpty())
        return {};
    if (ds.rowCount() == 1)
        return ds.value(0, 0).toString().trimmed();
    QStringList items;
    for (int r = 0; r < ds.rowCount(); ++r)
        items << ds.value(r, 0).toString().trimmed() + QLatin1Char(' ')
                     + ds.value(r, 1).toString().trimmed();
    bool ok = false;
    const QString item = QInputDialog::getItem(this, QStringLiteral("選擇顏色"),
                                               kId + QStringLiteral(" 的顏色:"), items, 0, false,
                                               &ok);
    return ok ? GETCODE(item) : QString();
}

void TFrm_Base_Entry_BodyC::WL_IDSetText(const QString &text)
{
    const QString code = text.trimmed().toUpper();
    zarvo::Dataset *lines = AdoQry_Main();
    if (code.isEmpty())
        return;
    const QString q = zarvo::quoted(code);
    zarvo::Dataset ds;
    // Data calls run a local event loop: the current line is put back after each one.
    const int typingRow = lines->currentRow();
    auto back = [lines, typingRow] {
        if (typingRow >= 0 && lines->currentRow() != typingRow && typingRow < lines->rowCount())
            lines->setCurrentRow(typingRow);
    };
    // A barcode: one piece in its size slot.
    if (!opensql(ds, ModuleKey(),
                 QStringLiteral("SELECT D1809.WL_ID, D1809.M_INDEX, D1801.K_ID, D1801.COL_ID "
                                "FROM D1809 INNER JOIN D1801 ON D1809.WL_ID = D1801.WL_ID "
                                "WHERE D1809.TM=")
                     + q))
        abortAction();
    back();
    if (!ds.isEmpty()) {
        const QString wlId = ds.text(QStringLiteral("WL_ID")).trimmed();
        const int slot = int(ds.asInteger(QStringLiteral("M_INDEX")));
        const int current = lines->currentRow();
        const QString currentWl = lines->hasField(QStringLiteral("WL_ID"))
                                      ? lines->text(QStringLiteral("WL_ID")).trimmed()
                                      : QString();
        // A line of the same goods colour takes the piece; the (empty) typing line is dropped.
        if (lines->hasField(QStringLiteral("WL_ID"))) {
            for (int r = 0; r < lines->rowCount(); ++r) {
                if (r != current
                    && lines->value(r, QStringLiteral("WL_ID")).toString().trimmed() == wlId) {
                    if (currentWl.isEmpty() && current >= 0) {
                        lines->cancel();
                        lines->deleteRow();
                        if (current < r)
                            --r;
                    }
                    lines->setCurrentRow(r);
                    const QString f = sizeField(slot);
                    lines->setFieldValue(f, lines->asInteger(f) + 1);
                    ComputeAmount();
                    ApplySizeTitles();
                    return;
                }
            }
        }
        FillLine(ds.text(QStringLiteral("K_ID")).trimmed(),
                 ds.text(QStringLiteral("COL_ID")).trimmed(), slot);
        return;
    }
    // Style code followed by colour code.
    if (!opensql(ds, ModuleKey(),
                 QStringLiteral("SELECT D1800.K_ID, D1005.COL_ID FROM D1800, D1005 "
                                "WHERE D1800.K_ID || D1005.COL_ID = ")
                     + q))
        abortAction();
    back();
    if (!ds.isEmpty()) {
        FillLine(ds.text(QStringLiteral("K_ID")).trimmed(),
                 ds.text(QStringLiteral("COL_ID")).trimmed(), -1);
        return;
    }
    // A style code: ask for the colour.
    if (!opensql(ds, ModuleKey(), QStringLiteral("SELECT K_ID FROM D1800 WHERE K_ID=") + q))
        abortAction();
    back();
    if (!ds.isEmpty()) {
        const QString col = PickColour(code);
        back();
        if (col.isEmpty())
            abortAction();
        FillLine(code, col, -1);
        return;
    }
    DISPINFO(QStringLiteral("商品「") + code + QStringLiteral("」不存在!"), 5);
    abortAction();
}

void TFrm_Base_Entry_BodyC::FillLine(const QString &kId, const QString &colId, int slot)
{
    zarvo::Dataset *lines = AdoQry_Main();
    const int typingRow = lines->currentRow();
    zarvo::Dataset ds;
    if (!opensql(ds, ModuleKey(),
                 QStringLiteral("SELECT D1800.K_ID, D1800.WL_NAME, D1800.DW_NAME, D1800.CGJ, "
                                "D1800.PFJ, D1005.COL_NAME, D1006.M0, D1006.M1, D1006.M2, "
                                "D1006.M3, D1006.M4, D1006.M5, D1006.M6, D1006.M7, D1006.M8, "
                                "D1006.M9 FROM D1800 INNER JOIN D1006 ON D1800.M_ID = D1006.M_ID, "
                                "D1005 WHERE D1800.K_ID=")
                     + zarvo::quoted(kId) + QStringLiteral(" AND D1005.COL_ID=")
                     + zarvo::quoted(colId)))
        abortAction();
    if (ds.isEmpty()) {
        DISPINFO(QStringLiteral("商品「") + kId + colId + QStringLiteral("」不存在!"), 5);
        abortAction();
    }
    if (typingRow >= 0 && typingRow < lines->rowCount() && lines->currentRow() != typingRow)
        lines->setCurrentRow(typingRow);
    if (lines->currentRow() < 0)
        lines->append();
    auto set = [lines](const QString &field, const QVariant &value) {
        if (lines->hasField(field))
            lines->setFieldValue(field, value);
    };
    set(QStringLiteral("K_ID"), kId);
    set(QStringLiteral("COL_ID"), colId);
    set(QStringLiteral("WL_ID"), kId + colId);
    set(QStringLiteral("WL_NAME"), ds.text(QStringLiteral("WL_NAME")));
    set(QStringLiteral("DW_NAME"), ds.text(QStringLiteral("DW_NAME")));
    set(QStringLiteral("COL_NAME"), ds.text(QStringLiteral("COL_NAME")));
    for (int i = 0; i < 10; ++i) {
        const QString m = QStringLiteral("M") + QString::number(i);
        set(m, ds.text(m));
        if (lines->hasField(sizeField(i)) && lines->isNull(sizeField(i)))
            set(sizeField(i), 0);
    }
    const QString price = ds.asDecimal(m_docSwitch ? QStringLiteral("CGJ") : QStringLiteral("PFJ"))
                              .toString();
    set(QStringLiteral("SJ"), price);
    if (slot >= 0 && slot <= 9 && lines->hasField(sizeField(slot)))
        set(sizeField(slot), lines->asInteger(sizeField(slot)) + 1);
    ComputeAmount();
    ApplySizeTitles();
    // The typing goes on in the first size slot.
    const int row = lines->currentRow();
    QPointer<zarvo::Dataset> guard = lines;
    QMetaObject::invokeMethod(this, [this, row, guard] {
        if (guard && guard->currentRow() == row)
            DBGridEh()->SetCurrentCell(row, QStringLiteral("S0"));
    }, Qt::QueuedConnection);
}

} // namespace zarvo::linkpack
