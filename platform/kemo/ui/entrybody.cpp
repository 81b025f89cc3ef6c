/*
 * Runs a document window in which a head panel sits above an editable grid of lines held in one
 * in-memory dataset. LoadLines fills that dataset from the BP2 query, adds the calculated columns
 * and computes each row, so later code finds a complete line structure. Typed cell text comes back
 * through the grid's CellTextHook, which stores it, recalculates STOT, posts the line and sets the
 * modified flag. Saving first checks that the document has a line that is not blank. Quitting asks
 * about saving when the flag is set or the head texts differ from the snapshot RefreshData took.
 */
#include "entrybody.h"

#include "guard.h"
#include "sqltext.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"

#include <QAction>
#include <QLineEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace zarvo::ui {

// Doubles and adds, so the product is built from Decimal additions alone and no double takes part.
// For 1.25 × 6 (binary 110) the loop skips 1.25, adds 2.50, then 5.00, and returns 7.50. A count
// of 0 returns the default Decimal.
zarvo::Decimal multiplyDecimal(const zarvo::Decimal &value, qint64 count)
{
    const bool negative = count < 0;
    quint64 n = negative ? quint64(-count) : quint64(count);
    zarvo::Decimal result;
    zarvo::Decimal p = value;
    while (n) {
        if (n & 1)
            result += p;
        p += p;
        n >>= 1;
    }
    return negative ? -result : result;
}

namespace {

// Splits a comma list from a body parameter into trimmed names: "sl, SL_RETURN,,dj" gives three
// names, since empty parts are dropped.
QStringList listOf(const QString &text)
{
    QStringList out;
    for (const QString &s : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}

// Matches S plus one digit in either case: "S0" and "s7" pass, "STOT" and "S10" do not.
bool isSizeField(const QString &f)
{
    return f.size() == 2 && (f.at(0) == QLatin1Char('S') || f.at(0) == QLatin1Char('s'))
           && f.at(1).isDigit();
}

} // namespace

Tfrm_Base_Entry_Body::Tfrm_Base_Entry_Body(QWidget *parent) : TFrm_Base_Editor(parent)
{
    resize(960, 600);
    auto *layout = new QVBoxLayout(Panel());
    layout->setContentsMargins(0, 0, 0, 0);
    m_head = new QWidget(Panel());
    m_head->setObjectName(QStringLiteral("PanelHead"));
    m_head->setAutoFillBackground(true);
    m_headLayout = new QGridLayout(m_head);
    layout->addWidget(m_head);
    m_lineBar = new QToolBar(Panel());
    m_lineBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_lineBar);
    m_grid = new TDBGridEh(Panel());
    m_grid->setObjectName(QStringLiteral("DBGridEh"));
    m_grid->SetEditable(true);
    layout->addWidget(m_grid, 1);
    m_lines = new zarvo::Dataset(this);
    m_lines->setObjectName(QStringLiteral("AdoQry_Main"));
    m_headData = new zarvo::Dataset(this);
    m_grid->SetDataset(m_lines);

    btn_ok->setText(QStringLiteral("保存(&S)"));
    btn_Cancel->setText(QStringLiteral("退出(&X)"));

    m_lineBar->addAction(AddAction(QStringLiteral("Act_Save"), QStringLiteral("保存"),
                                   QKeySequence::Save, [this] { Act_SaveExecute(); }));
    m_lineBar->addAction(AddAction(QStringLiteral("Act_LineAdd"), QStringLiteral("增行"), {},
                                   [this] { AddLine(); }));
    m_lineBar->addAction(AddAction(QStringLiteral("Act_LineCopy"), QStringLiteral("複製行"), {},
                                   [this] { CopyLine(); }));
    m_lineBar->addAction(AddAction(QStringLiteral("Act_LineDelete"), QStringLiteral("刪行"), {},
                                   [this] { DeleteLine(); }));
    m_lineBar->addAction(AddAction(QStringLiteral("Act_Quit"), QStringLiteral("退出"), {},
                                   [this] { Act_QuitExecute(); }));

    // The mode is tested when the signal arrives, not when it is connected, because the window
    // gets its mode after construction. Calling through the member pointer still dispatches
    // virtually, so a subclass's AddLine, DeleteLine or CopyLine runs.
    auto whenEditable = [this](void (Tfrm_Base_Entry_Body::*fn)()) {
        return [this, fn] {
            if (!IsReadOnlyMode())
                guarded([this, fn] { (this->*fn)(); });
        };
    };
    connect(m_grid, &TDBGridEh::LineInsertRequested, this,
            whenEditable(&Tfrm_Base_Entry_Body::AddLine));
    connect(m_grid, &TDBGridEh::LineAppendRequested, this,
            whenEditable(&Tfrm_Base_Entry_Body::AddLine));
    connect(m_grid, &TDBGridEh::LineDeleteRequested, this,
            whenEditable(&Tfrm_Base_Entry_Body::DeleteLine));
    connect(m_grid, &TDBGridEh::LineCopyRequested, this,
            whenEditable(&Tfrm_Base_Entry_Body::CopyLine));
    connect(m_grid, &TDBGridEh::CellButtonRequested, this, [this](const QString &field) {
        if (!IsReadOnlyMode())
            guarded([this, field] { ColumnClick(field); });
    });
    // No mode test here: a double click on a row is passed on in the read-only view too.
    connect(m_grid, &TDBGridEh::RowDoubleClicked, this,
            [this] { guarded([this] { DBGridEhDblClick1(); }); });
    connect(m_lines, &zarvo::Dataset::currentRowChanged, this,
            [this] { guarded([this] { AdoQry_MainAfterScroll(); }); });
    // The hook works on the current row, which TGridModel::setData has already set to the edited
    // one. An abort in SetFloatText or SetLineText skips everything after it, so a refused text is
    // neither posted nor marks the document modified.
    m_grid->CellTextHook = [this](int, const QString &field, const QString &text) {
        const QStringList numbers = NumberFields();
        if (numbers.contains(field, Qt::CaseInsensitive))
            SetFloatText(field, text);
        else
            SetLineText(field, text);
        // Recalculated before the post, so the typed value and the new STOT go into the line
        // together.
        AdoQry_MainCalcFields();
        if (m_lines->isEditing())
            m_lines->post();
        // Set for each accepted text, even one equal to the old value. It comes before
        // AfterLineText, so an abort there does not lose the mark.
        m_modified = true;
        AfterLineText(field);
    };
}

void Tfrm_Base_Entry_Body::InitForm(const QString &mode, zarvo::Dataset *head, bool, bool, bool,
                                    int)
{
    TFrm_Base_Editor::InitForm(mode, head);
}

void Tfrm_Base_Entry_Body::AddHeadField(const QString &caption, QWidget *control, int row,
                                        int column, int span)
{
    // Each logical column takes two layout columns, the caption and then the control. Column 1
    // with span 2 puts the caption in layout column 2 and the control in 3 to 5, ending where
    // logical column 2 ends.
    auto *label = new QLabel(caption, m_head);
    label->setBuddy(control);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    control->setParent(m_head);
    m_headLayout->addWidget(label, row, column * 2);
    m_headLayout->addWidget(control, row, column * 2 + 1, 1, span * 2 - 1);
}

QString Tfrm_Base_Entry_Body::HeadText(const QString &field) const
{
    // Without a list, a current row or the field itself the answer is an empty string, so callers
    // such as DocumentNumber need no checks of their own.
    zarvo::Dataset *ds = ListData();
    if (!ds || ds->currentRow() < 0 || !ds->hasField(field))
        return {};
    return ds->text(field);
}

QString Tfrm_Base_Entry_Body::DocumentNumber() const
{
    // An unset BP4 falls back to the column NOID. The result is trimmed because it goes into the
    // line query.
    return HeadText(BP(4).isEmpty() ? QStringLiteral("NOID") : BP(4)).trimmed();
}

QStringList Tfrm_Base_Entry_Body::NumberFields() const
{
    QStringList out;
    for (int n : {10, 11, 12}) {
        for (const QString &f : listOf(BP(n))) {
            if (m_lines->hasField(f))
                out << f;
        }
    }
    return out;
}

void Tfrm_Base_Entry_Body::ApplyFormats()
{
    QStringList footers;
    // The order must match BP10, BP11 and BP12: index i picks both the format and the body
    // parameter.
    const QString formats[3] = {G_QtyFormat(), G_PriceFormat(), G_AmountFormat()};
    for (int i = 0; i < 3; ++i) {
        for (const QString &f : listOf(BP(10 + i))) {
            if (!m_lines->hasField(f))
                continue;
            if (!formats[i].isEmpty())
                m_grid->SetColumnFormat(f, formats[i]);
            // Index 1 is the price list, which gets a format but no footer, as a sum of unit
            // prices means nothing.
            if (i != 1)
                footers << f;
        }
    }
    m_grid->SetFooterSums(footers);
}

bool Tfrm_Base_Entry_Body::LoadLines(const QString &noid)
{
    if (BP(2).trimmed().isEmpty()) {
        m_lines->clear();
        return true;
    }
    zarvo::Dataset read;
    // A failed read does not return at once: whatever came back is still loaded, and the callers
    // RefreshData and OpenNoid abort on the false result.
    const bool ok = opensql(read, ModuleKey(), fillPlaceholder(BP(2), noid));
    zarvo::ResultSet rs = read.toResultSet();
    // Extra columns go into the result set before the load, since the dataset takes its fields
    // from it.
    AddCalcFields(rs);
    m_lines->load(std::move(rs));
    // AdoQry_MainCalcFields works on the current row only, so each row is made current in turn.
    // That leaves the last row current; RefreshData goes back to the first.
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        m_lines->setCurrentRow(r);
        AdoQry_MainCalcFields();
        if (m_lines->isEditing())
            m_lines->post();
    }
    // Comes after the loop, so that the totals just posted count as loaded data and not as changes
    // by the user.
    m_lines->mergeChangeLog();
    ApplyFormats();
    m_modified = false;
    return ok;
}

void Tfrm_Base_Entry_Body::AddColumn(zarvo::ResultSet &lines, const QString &name,
                                     zarvo::FieldType type, const QVariant &value)
{
    // A column the query already delivers keeps its values. Otherwise every row gets one more
    // value below, which keeps row and column counts equal.
    if (lines.indexOf(name) >= 0)
        return;
    zarvo::ResultColumn c;
    c.name = name;
    c.type = type;
    lines.columns.append(c);
    for (auto &row : lines.rows)
        row.append(value);
}

void Tfrm_Base_Entry_Body::AddCalcFields(zarvo::ResultSet &lines)
{
    if (listOf(BP(10)).contains(QStringLiteral("STOT"), Qt::CaseInsensitive))
        AddColumn(lines, QStringLiteral("STOT"), zarvo::FieldType::Integer, qint64(0));
}

void Tfrm_Base_Entry_Body::RefreshData()
{
    // Only "Add" starts with no lines. "CopyAdd" loads those of the list row's document, to be
    // saved under the new one.
    const bool add = Mode() == ModeAdd;
    if (!LoadLines(add ? QString() : DocumentNumber()))
        abortAction();
    m_grid->SetEditable(!IsReadOnlyMode());
    for (const QString &name : {QStringLiteral("Act_Save"), QStringLiteral("Act_LineAdd"),
                                QStringLiteral("Act_LineCopy"), QStringLiteral("Act_LineDelete")}) {
        if (QAction *a = Action(name))
            a->setEnabled(!IsReadOnlyMode());
    }
    if (!m_lines->isEmpty())
        m_lines->first();
    TFrm_Base_Editor::RefreshData();
    // Taken after the base's refresh, so texts put into the edits by then count as loaded. The
    // search is recursive and also finds edits nested in other controls of the head panel.
    m_headTexts.clear();
    for (QLineEdit *edit : m_head->findChildren<QLineEdit *>())
        m_headTexts.insert(edit, edit->text());
}

bool Tfrm_Base_Entry_Body::HeadModified() const
{
    for (QLineEdit *edit : m_head->findChildren<QLineEdit *>()) {
        auto it = m_headTexts.constFind(edit);
        // Edits the user cannot type into are ignored. An editable one missing from the snapshot,
        // for example created after RefreshData, counts as modified.
        if (edit->isEnabled() && !edit->isReadOnly()
            && (it == m_headTexts.constEnd() || it.value() != edit->text()))
            return true;
    }
    return false;
}

void Tfrm_Base_Entry_Body::AllCheck()
{
    TFrm_Base_Editor::AllCheck();
    // A line still being edited is posted first, so the loop below sees its values.
    if (m_lines->isEditing())
        m_lines->post();
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        // One line that is not blank is enough to accept the document.
        if (!IsBlankLine(r))
            return;
    }
    DISPINFO(QStringLiteral("單據沒有明細,不能保存!"), 5);
    m_grid->setFocus(Qt::OtherFocusReason);
    abortAction();
}

void Tfrm_Base_Entry_Body::OpenNoid(const QString &noid)
{
    EnsureFormCreated();
    // A mode set earlier by InitForm is kept; "ReadOnly" is only the default.
    if (Mode().isEmpty())
        SetMode(ModeReadOnly);
    if (!LoadLines(noid))
        abortAction();
    m_grid->SetEditable(false);
    ApplyLocks();
}

void Tfrm_Base_Entry_Body::AddLine()
{
    if (!m_lines->isActive() && m_lines->fieldCount() == 0)
        return;
    if (m_lines->isEditing())
        m_lines->post();
    // Posted at once, so the new row exists in the grid when its cell is selected below. Insert on
    // the grid also ends here, so it adds at the end and not above the current line.
    m_lines->append();
    m_lines->post();
    m_modified = true;
    const QStringList fields = m_grid->ColumnFields();
    for (const QString &f : fields) {
        if (m_grid->IsColumnEditable(f) && m_grid->IsColumnVisible(f)) {
            m_grid->SetCurrentCell(m_lines->rowCount() - 1, f);
            break;
        }
    }
    m_grid->setFocus(Qt::OtherFocusReason);
}

void Tfrm_Base_Entry_Body::DeleteLine()
{
    if (m_lines->currentRow() < 0)
        return;
    m_lines->deleteRow();
    m_modified = true;
}

void Tfrm_Base_Entry_Body::CopyLine()
{
    const int row = m_lines->currentRow();
    if (row < 0)
        return;
    // The values are read before the append changes the current row. Every field is copied, the
    // calculated ones too, so STOT needs no new calculation.
    QVector<QVariant> values;
    for (int c = 0; c < m_lines->fieldCount(); ++c)
        values << m_lines->value(row, c);
    m_lines->append();
    for (int c = 0; c < values.size(); ++c)
        m_lines->setFieldValue(c, values.at(c));
    m_lines->post();
    m_modified = true;
}

void Tfrm_Base_Entry_Body::SetFloatText(const QString &field, const QString &text)
{
    QString t = text.trimmed();
    // Thousands separators are dropped, so "1,250.5" is read as 1250.5. A blank text skips the
    // parsing and stores the default value.
    t.remove(QLatin1Char(','));
    zarvo::Decimal value;
    if (!t.isEmpty() && !zarvo::Decimal::parse(t, &value)) {
        DISPINFO(QStringLiteral("「") + text + QStringLiteral("」不是有效的數字!"), 5);
        abortAction();
    }
    const int f = m_lines->fieldIndex(field);
    if (f < 0)
        return;
    // Size columns and STOT take whole numbers even where the query returns them with another
    // type.
    if (m_lines->field(f).type == FieldType::Integer || isSizeField(field)
        || field.compare(QLatin1String("STOT"), Qt::CaseInsensitive) == 0) {
        // "3.00" equals its rounded value and passes; "2.5" does not and is refused.
        const zarvo::Decimal whole = value.rounded(0);
        if (!(whole == value)) {
            DISPINFO(QStringLiteral("數量必須是整數!"), 5);
            abortAction();
        }
        // Through the digits, not a double: a count beyond 64 bits is refused, not wrapped.
        bool fits = false;
        const qint64 count = whole.toString(0).toLongLong(&fits);
        if (!fits) {
            DISPINFO(QStringLiteral("「") + text + QStringLiteral("」不是有效的數字!"), 5);
            abortAction();
        }
        m_lines->setFieldValue(field, count);
    } else {
        // Stored as decimal text, so a price does not pass through a double.
        m_lines->setFieldValue(field, value.toString());
    }
}

void Tfrm_Base_Entry_Body::SetLineText(const QString &field, const QString &text)
{
    m_lines->setFieldValue(field, text);
}

void Tfrm_Base_Entry_Body::AdoQry_MainCalcFields()
{
    if (!m_lines->hasField(QStringLiteral("STOT")) || m_lines->currentRow() < 0)
        return;
    qint64 total = 0;
    // Lines without size columns keep the STOT that was typed; otherwise it would be overwritten
    // with 0.
    bool any = false;
    for (int i = 0; i < 10; ++i) {
        const QString f = QStringLiteral("S") + QString::number(i);
        if (m_lines->hasField(f)) {
            total += m_lines->asInteger(f);
            any = true;
        }
    }
    // Written only on a difference, so a correct line is not changed for nothing. With S0 = 2 and
    // S3 = 5 and the other sizes zero, STOT becomes 7.
    if (any && m_lines->asInteger(QStringLiteral("STOT")) != total)
        m_lines->setFieldValue(QStringLiteral("STOT"), total);
}

void Tfrm_Base_Entry_Body::SaveData()
{
    m_grid->setFocus(Qt::OtherFocusReason);   // an open cell editor commits on losing focus
    if (m_lines->isEditing())
        m_lines->post();
}

void Tfrm_Base_Entry_Body::SaveHeadData()
{
    zarvo::Dataset *ds = ListData();
    // The read-only view's own head is no list row and must not be opened for editing.
    if (!ds || ds == m_headData)
        return;
    if (Mode() == ModeAdd || Mode() == ModeCopyAdd)
        ds->append();
    else
        ds->edit();
}

zarvo::Dataset *Tfrm_Base_Entry_Body::ListHeadRow() const
{
    zarvo::Dataset *row = ListData();
    return row == m_headData ? nullptr : row;
}

void Tfrm_Base_Entry_Body::ShowReadOnlyBody(const QString &head, const QString &lines)
{
    TBodyParams bp = BodyParams();
    // The array counts from 0 and BP from 1: bp[0] is BP1 and bp[9] is BP10. Entries not set here
    // keep what BodyParams returned.
    bp[0] = head;
    bp[1] = lines;
    bp[2].clear();
    bp[3] = QStringLiteral("noid");
    bp[4] = QStringLiteral("wl_id");
    bp[5].clear();
    bp[9] = QStringLiteral("sl,SL_RETURN,DW_L,DW_J,DW_ZH");
    bp[10] = QStringLiteral("dj");
    bp[11] = QStringLiteral("money");
    SetBodyParam(bp);
    InitForm(ModeReadOnly, HeadData(), true, true, true, 0);
    for (const char *name : {"Act_Save", "Act_LineAdd", "Act_LineCopy", "Act_LineDelete"})
        HideAction(QLatin1String(name));
}

void ListRowWriter::operator()(const char *field, const QVariant &value) const
{
    const QString f = QLatin1String(field);
    if (m_row->hasField(f))
        m_row->setFieldValue(f, value);
}

void Tfrm_Base_Entry_Body::Act_QuitExecute()
{
    if (!IsReadOnlyMode() && (m_modified || HeadModified())) {
        const QChar answer = DISPINFO(QStringLiteral("單據已修改,是否保存?"), 1);
        // 'y' hands over to the save cycle, 'n' goes on to close, and any other answer keeps the
        // window open with its changes.
        if (answer == QLatin1Char('y')) {
            ClickOk();
            return;
        }
        if (answer != QLatin1Char('n'))
            return;
    }
    m_modified = false;
    // The qualified call is needed: this class's btn_CancelClick calls Act_QuitExecute, so a
    // virtual call would come straight back here.
    TFrm_Base_Dialog::btn_CancelClick();
}

} // namespace zarvo::ui
