/*
 * Turns what is typed into a line of a stock document into goods, quantities and amounts. Text for
 * the goods cell goes from SetLineText to WL_IDSetText, which works out what was typed and lets
 * FillLine write the goods, price and size labels; ComputeAmount then brings the amounts up to
 * date. A size quantity goes from AfterLineText to NoteTypedBarcode, which keeps the window's
 * barcode dataset in step with the lines. These methods act on the current row of the line
 * dataset, and database calls and dialogs can move that row, so they remember it and put it back
 * before going on.
 */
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

// Field name of a size slot, so slot 3 gives "S3". The grid columns, the quantities and the check
// in AfterLineText share this naming.
QString sizeField(int i)
{
    return QStringLiteral("S") + QString::number(i);
}

} // namespace

// All ten size columns are created once, whatever the number of slots in use; ApplySizeTitles
// later changes just their titles and visibility. The columns must be set before the titles,
// widths and formats that refer to them by name.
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
    // Name, unit and colour come from the picked goods and STOT is calculated, so typing into them
    // is blocked. The size slots, SJ and SMONEY stay open for input.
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

// Runs whenever the current line changes, because two lines may belong to different size groups
// and share the same ten columns. The titles therefore describe the current line and not the whole
// grid.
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
        // Without a current row, an M field or a label, the slot number stands in, so slot 4 is
        // then titled "尺碼|4".
        if (label.isEmpty())
            label = QString::number(i);
        grid->SetColumnTitle(sizeField(i), QStringLiteral("尺碼|") + label);
        // The limit is inclusive: with G_CM at 6, the columns S0 to S6 show, which makes seven.
        grid->SetColumnVisible(sizeField(i), i <= G_CM());
    }
}

void TFrm_Base_Entry_BodyC::RefreshData()
{
    // The cached rules go before the lines are loaded, so a rule changed in D1800 meanwhile is
    // read afresh. The titles follow the base call because they need the loaded rows.
    m_rules.clear();
    Tfrm_Base_Entry_Body::RefreshData();
    ApplySizeTitles();
}

void TFrm_Base_Entry_BodyC::OpenNoid(const QString &noid)
{
    m_rules.clear();
    Tfrm_Base_Entry_Body::OpenNoid(noid);
    ApplySizeTitles();
}

// Removes the line and then the barcodes that no remaining line needs. The goods colour has to be
// read first, since after the base call the current row is another line or none.
void TFrm_Base_Entry_BodyC::DeleteLine()
{
    zarvo::Dataset *lines = AdoQry_Main();
    const int row = lines->currentRow();
    const QString wl = row >= 0 && lines->hasField(QStringLiteral("WL_ID"))
                           ? lines->value(row, QStringLiteral("WL_ID")).toString().trimmed()
                           : QString();
    Tfrm_Base_Entry_Body::DeleteLine();
    // A line without goods has no barcodes to drop, and the barcode dataset has no fields until
    // NoteTypedBarcode first records something in it.
    if (wl.isEmpty() || !m_tm || !m_tm->hasField(QStringLiteral("wl_id")))
        return;
    // Scanning what is left also covers the case where the base call did not remove the line: it
    // is found here and its barcodes stay.
    for (int r = 0; r < lines->rowCount(); ++r) {
        if (lines->value(r, QStringLiteral("WL_ID")).toString().trimmed() == wl)
            return;   // another line of the goods colour keeps its barcodes
    }
    const int keep = lines->currentRow();
    // Goes from the end because a deletion moves the later rows up. With matches at 2 and 3,
    // deleting 2 first would put the other match at 2 while the loop went on to 3.
    for (int r = m_tm->rowCount() - 1; r >= 0; --r) {
        if (m_tm->value(r, QStringLiteral("wl_id")).toString().trimmed() == wl) {
            m_tm->setCurrentRow(r);
            m_tm->deleteRow();
        }
    }
    if (keep >= 0 && keep < lines->rowCount())
        lines->setCurrentRow(keep);
}

// Reads the rule of a style once and then answers from m_rules until the next refresh or document
// opening. May run a database call, so callers that depend on the current line must restore it
// afterwards.
int TFrm_Base_Entry_BodyC::BarcodeRule(const QString &kId)
{
    const QString k = kId.trimmed();
    if (k.isEmpty())
        return -1;
    auto it = m_rules.constFind(k);
    if (it != m_rules.constEnd())
        return it.value();
    zarvo::Dataset ds;
    // A failed read gives -1 without being cached, so the next call tries again. An unknown style
    // or a null TMI is also -1, but that answer is kept.
    if (!opensql(ds, ModuleKey(),
                 QStringLiteral("SELECT TMI FROM D1800 WHERE K_ID=") + zarvo::quoted(k)))
        return -1;
    const int rule = ds.isEmpty() || ds.isNull(QStringLiteral("TMI"))
                         ? -1
                         : int(ds.asInteger(QStringLiteral("TMI")));
    m_rules.insert(k, rule);
    return rule;
}

// Expects wlId already trimmed, as only the stored value is trimmed here. M_INDEX is a text field,
// hence the slot is compared as text.
int TFrm_Base_Entry_BodyC::TypedBarcodeRow(const QString &wlId, int slot) const
{
    if (!m_tm || !m_tm->hasField(QStringLiteral("wl_id"))
        || !m_tm->hasField(QStringLiteral("M_INDEX")))
        return -1;
    const QString s = QString::number(slot);
    for (int r = 0; r < m_tm->rowCount(); ++r) {
        if (m_tm->value(r, QStringLiteral("wl_id")).toString().trimmed() == wlId
            && m_tm->value(r, QStringLiteral("M_INDEX")).toString().trimmed() == s)
            return r;
    }
    return -1;
}

void TFrm_Base_Entry_BodyC::AfterLineText(const QString &field)
{
    Tfrm_Base_Entry_Body::AfterLineText(field);
    // Two characters with a digit second pick out the size slots: "S3" passes as slot 3, while
    // "SJ" fails on the digit and "STOT" on the length. The result is not used, so a quantity
    // stays even when no barcode was recorded.
    if (field.size() == 2 && field.at(0).toUpper() == QLatin1Char('S') && field.at(1).isDigit())
        NoteTypedBarcode(field.at(1).digitValue());
}

// Looks for the barcode in three places in turn: the window's dataset, D1809 and, if asking is
// switched on, the user. True means the dataset holds a barcode for the slot, whether it was there
// before or has just been added.
bool TFrm_Base_Entry_BodyC::NoteTypedBarcode(int slot)
{
    zarvo::Dataset *lines = AdoQry_Main();
    const int row = lines->currentRow();
    // A quantity of zero or less needs no barcode, so clearing a slot does not raise the question.
    if (!GKH4_2() || !m_tm || IsReadOnlyMode() || slot < 0 || slot > 9 || row < 0
        || !lines->hasField(QStringLiteral("WL_ID")) || lines->asInteger(sizeField(slot)) <= 0)
        return false;
    const QString wl = lines->text(QStringLiteral("WL_ID")).trimmed();
    const QString kId = lines->text(QStringLiteral("K_ID")).trimmed();
    // Two cases end here: no goods on the line gives false, and a barcode already held gives true.
    // This keeps a later change of the quantity from asking again.
    if (wl.isEmpty() || TypedBarcodeRow(wl, slot) >= 0)
        return !wl.isEmpty();
    // Goods, style and size label are copied out before the first database call, so the later
    // steps do not depend on which line is current by then.
    const QString m = QStringLiteral("M") + QString::number(slot);
    const QString sizeLabel = lines->hasField(m) && !lines->text(m).trimmed().isEmpty()
                                  ? lines->text(m).trimmed()
                                  : QString::number(slot);
    // Data calls and the question run event loops: the line is put back after each.
    auto back = [lines, row] {
        // The line may have been removed while events were handled, so the row is checked against
        // the count before it is made current again.
        if (row < lines->rowCount() && lines->currentRow() != row)
            lines->setCurrentRow(row);
    };
    const int rule = BarcodeRule(kId);
    back();
    if (rule != 1)
        return false;
    // The fields are created on first use. The 30 characters of TM match the length check below,
    // and one character is enough for the slots 0 to 9.
    if (m_tm->fieldCount() == 0) {
        m_tm->addField(QStringLiteral("wl_id"), zarvo::FieldType::Text, 20);
        m_tm->addField(QStringLiteral("TM"), zarvo::FieldType::Text, 30);
        m_tm->addField(QStringLiteral("M_INDEX"), zarvo::FieldType::Text, 1);
    }
    auto record = [this](const QString &wlId, int s, const QString &barcode) {
        m_tm->append();
        m_tm->setFieldValue(QStringLiteral("wl_id"), wlId);
        m_tm->setFieldValue(QStringLiteral("TM"), barcode);
        m_tm->setFieldValue(QStringLiteral("M_INDEX"), QString::number(s));
        m_tm->post();
    };
    zarvo::Dataset ds;
    const bool read = opensql(ds, ModuleKey(),
                              QStringLiteral("SELECT TM FROM D1809 WHERE WL_ID=")
                                  + zarvo::quoted(wl) + QStringLiteral(" AND M_INDEX=")
                                  + QString::number(slot));
    back();
    if (!read)
        return false;
    // A row in D1809 with a blank barcode counts as no barcode, and the user is then asked.
    if (!ds.isEmpty() && !ds.text(QStringLiteral("TM")).trimmed().isEmpty()) {
        record(wl, slot, ds.text(QStringLiteral("TM")).trimmed());
        return true;
    }
    // With asking switched off the body does not run and the result is false. Otherwise a rejected
    // barcode brings the question back, until one is recorded, the answer is empty or the check
    // against D1809 cannot be read.
    while (m_askTyped) {
        const QString barcode = AskTypedBarcode(wl, slot, sizeLabel).trimmed();
        back();
        if (barcode.isEmpty())
            return false;
        if (barcode.size() > 30) {
            DISPINFO(QStringLiteral("條碼不能超過30個字符!"), 5);
            continue;
        }
        // Barcodes noted in this window may not be in D1809 yet, so they are checked first. This
        // slot had no row when the method began, so a match points to another goods colour or to
        // another size of the same one.
        QString owner;
        for (int r = 0; r < m_tm->rowCount() && owner.isEmpty(); ++r) {
            if (m_tm->value(r, QStringLiteral("TM")).toString().trimmed() == barcode)
                owner = m_tm->value(r, QStringLiteral("wl_id")).toString().trimmed();
        }
        if (owner.isEmpty()) {
            zarvo::Dataset used;
            if (!opensql(used, ModuleKey(),
                         QStringLiteral("SELECT WL_ID, M_INDEX FROM D1809 WHERE TM=")
                             + zarvo::quoted(barcode)))
                return false;
            back();
            for (int r = 0; r < used.rowCount() && owner.isEmpty(); ++r) {
                const QString w = used.value(r, 0).toString().trimmed();
                const int s = used.value(r, 1).toInt();
                // Only another goods colour or slot makes the barcode taken.
                if (w != wl || s != slot)
                    owner = w;
            }
        }
        if (!owner.isEmpty()) {
            DISPINFO(QStringLiteral("條碼「") + barcode + QStringLiteral("」已被商品「") + owner
                         + QStringLiteral("」使用!"),
                     5);
            continue;
        }
        // Uses the copied goods colour and slot, not the current line, so the barcode goes to the
        // slot that raised the question.
        record(wl, slot, barcode);
        return true;
    }
    return false;
}

// An accepted but empty answer looks the same to the caller as a cancelled one: both end the
// asking without a barcode.
QString TFrm_Base_Entry_BodyC::AskTypedBarcode(const QString &wlId, int slot,
                                               const QString &sizeLabel)
{
    Q_UNUSED(slot);
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TypedBarcodeDialog"));
    dialog.setWindowTitle(QStringLiteral("錄入條碼"));
    dialog.setLabelText(QStringLiteral("商品 ") + wlId + QStringLiteral(" 尺碼 ") + sizeLabel
                        + QStringLiteral(" 的條碼:"));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

// Text for either goods field is treated as a search code and does not reach the base method. The
// fields are written by FillLine once the goods are known, so an unmatched code is not stored in
// the line.
void TFrm_Base_Entry_BodyC::SetLineText(const QString &field, const QString &text)
{
    if (field.compare(QLatin1String("K_ID"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("WL_ID"), Qt::CaseInsensitive) == 0) {
        WL_IDSetText(text);
        return;
    }
    Tfrm_Base_Entry_Body::SetLineText(field, text);
}

// The other methods look for these columns by name. The empty M labels make ApplySizeTitles fall
// back to slot numbers until FillLine supplies real ones.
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
    // Style "A01" with colour "02" gives "A0102". The field is written just when it differs, which
    // leaves an unchanged line untouched; without a COL_ID field, WL_ID stays as the query gave
    // it.
    const QString wl = lines->text(QStringLiteral("K_ID")).trimmed()
                       + lines->text(QStringLiteral("COL_ID")).trimmed();
    if (lines->hasField(QStringLiteral("COL_ID")) && lines->text(QStringLiteral("WL_ID")) != wl)
        lines->setFieldValue(QStringLiteral("WL_ID"), wl);
}

// The style code alone decides, so a line with quantities but no style still counts as blank. If
// the query gives no K_ID, no line is blank.
bool TFrm_Base_Entry_BodyC::IsBlankLine(int row) const
{
    zarvo::Dataset *lines = AdoQry_Main();
    return lines->hasField(QStringLiteral("K_ID"))
           && lines->value(row, QStringLiteral("K_ID")).toString().trimmed().isEmpty();
}

void TFrm_Base_Entry_BodyC::ComputeAmount()
{
    zarvo::Dataset *lines = AdoQry_Main();
    if (!lines->hasField(QStringLiteral("SMONEY")) || !lines->hasField(QStringLiteral("SJ")))
        return;
    // The calculated fields are run before STOT is read, so a quantity set just before the call is
    // taken into account. With SJ 12.50 and STOT 3 the amount is 37.50.
    AdoQry_MainCalcFields();
    const zarvo::Decimal amount = zarvo::ui::multiplyDecimal(
        lines->asDecimal(QStringLiteral("SJ")), lines->asInteger(QStringLiteral("STOT")));
    lines->setFieldValue(QStringLiteral("SMONEY"), amount.toString());
    // Documents with a tag price keep a second amount at that price, taken from the same STOT, so
    // both amounts refer to the same number of pieces.
    if (lines->hasField(QStringLiteral("OMONEY")) && lines->hasField(QStringLiteral("ODJ"))) {
        lines->setFieldValue(QStringLiteral("OMONEY"),
                             zarvo::ui::multiplyDecimal(lines->asDecimal(QStringLiteral("ODJ")),
                                                        lines->asInteger(QStringLiteral("STOT")))
                                 .toString());
    }
}

// A style with no colours of its own is offered the full colour table, and a single candidate is
// taken without a question. An empty result covers both a cancelled choice and an empty colour
// table; WL_IDSetText aborts on either.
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
    // The code comes first in the item, so GETCODE can take it back out of the chosen text.
    for (int r = 0; r < ds.rowCount(); ++r)
        items << ds.value(r, 0).toString().trimmed() + QLatin1Char(' ')
                     + ds.value(r, 1).toString().trimmed();
    bool ok = false;
    const QString item = QInputDialog::getItem(this, QStringLiteral("選擇顏色"),
                                               kId + QStringLiteral(" 的顏色:"), items, 0, false,
                                               &ok);
    return ok ? GETCODE(item) : QString();
}

// Tries the text as a barcode, then as a goods colour, then as a style, and the first match wins:
// text that is both a barcode and a style code is taken as the barcode. The text is upper-cased
// first, so "a01" finds "A01". Empty text leaves the line as it is.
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
        // A typingRow of -1 means there was no current line at the start, so there is nothing to
        // return to and FillLine appends a line if it still finds none.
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
                    // Just a typing line without goods is removed; one that already holds other
                    // goods is kept, and the piece is still added to the matching line.
                    if (currentWl.isEmpty() && current >= 0) {
                        // The pending edit is discarded before the row is deleted, so the
                        // half-typed line is not carried further.
                        lines->cancel();
                        lines->deleteRow();
                        // Deleting an earlier row moves the match up by one: typing in row 1 with
                        // the match in row 4, the match is in row 3 afterwards.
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
        // Reached when no other line has these goods. If the current line itself has them,
        // FillLine writes the same goods again and adds one to the slot, so repeating a barcode
        // there counts up.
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
    // The colour has to exist in D1005 but need not be listed among the style's own colours. No
    // slot is known from such a code, so -1 leaves the quantities alone.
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
        // The colour dialog can take a while and handle other events, so the line is restored
        // before FillLine reads the current row. A cancelled choice aborts without a message.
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

// Writes the goods into the line that was current on entry, or into a new one if there is none.
// The values are all read in one query before the first field is set, so a failed read or unknown
// goods leaves the line unchanged.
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
    // The size group is joined in, so a style whose M_ID has no row in D1006 ends up here too,
    // with the same message.
    if (ds.isEmpty()) {
        DISPINFO(QStringLiteral("商品「") + kId + colId + QStringLiteral("」不存在!"), 5);
        abortAction();
    }
    if (typingRow >= 0 && typingRow < lines->rowCount() && lines->currentRow() != typingRow)
        lines->setCurrentRow(typingRow);
    if (lines->currentRow() < 0)
        lines->append();
    // Fields that the document's line query does not give are skipped, which lets documents with
    // and without tag-price columns share this method.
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
        // Null quantities become 0 so that they can be added to, while existing ones stay.
        // Changing the goods of a line therefore keeps the quantities typed before.
        if (lines->hasField(sizeField(i)) && lines->isNull(sizeField(i)))
            set(sizeField(i), 0);
    }
    const QString price = ds.asDecimal(m_docSwitch ? QStringLiteral("CGJ") : QStringLiteral("PFJ"))
                              .toString();
    set(QStringLiteral("SJ"), price);
    // Lines with a tag price start at it, undiscounted.
    set(QStringLiteral("ODJ"), price);
    set(QStringLiteral("ZK"), QStringLiteral("1"));
    // Adds to what the slot holds: a barcode for slot 3 turns an S3 of 0 into 1 and an S3 of 2
    // into 3. A slot of -1 skips this step.
    if (slot >= 0 && slot <= 9 && lines->hasField(sizeField(slot)))
        set(sizeField(slot), lines->asInteger(sizeField(slot)) + 1);
    // Comes after the price and quantities are set, because the amounts are worked out from the
    // line. The titles then take the labels just copied into M0 to M9.
    ComputeAmount();
    ApplySizeTitles();
    // The typing goes on in the first size slot.
    DBGridEh()->SetCurrentCellLater(lines->currentRow(), QStringLiteral("S0"));
}

} // namespace zarvo::linkpack
