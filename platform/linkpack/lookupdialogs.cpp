/*
 * Shows a searchable list of codes and names for a link edit and writes the chosen row back into
 * it. An init call ties the dialog to one edit; ShowLookup then loads the rows through Reload and
 * opens the window below the edit, and Choose copies the result and returns the focus. The edit
 * and the dialog point at each other, so both init and the destructor undo an earlier tie.
 */
#include "lookupdialogs.h"

#include "platform/kemo/dataaccess.h"
#include "platform/kemo/ui/grid.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/lookupcodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zarvo::linkpack {

using zarvo::ui::TLinkEdit;

TFrm_Sys_LINK::TFrm_Sys_LINK(QWidget *owner, int defaultCode)
    : QDialog(owner, Qt::Tool), m_default(defaultCode)
{
    setObjectName(QStringLiteral("TFrm_Sys_LINK"));
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edt_Search"));
    m_search->setPlaceholderText(QStringLiteral("代號/名稱/拼音"));
    layout->addWidget(m_search);
    m_grid = new zarvo::ui::TDBGridEh(this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_grid, 1);
    m_rows = new zarvo::Dataset(this);
    m_grid->SetDataset(m_rows);
    m_grid->SetColumnTitle(QStringLiteral("CODE"), QStringLiteral("代號"));
    m_grid->SetColumnTitle(QStringLiteral("NAME"), QStringLiteral("名稱"));
    // textEdited fires on typing but not on setText, so the text that ShowLookup puts in does not
    // start a second query.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &t) { zarvo::ui::guarded([this, t] { Reload(t); }); });
    connect(m_grid, &zarvo::ui::TDBGridEh::EnterPressed, this,
            [this] { Choose(m_rows->currentRow()); });
    connect(m_grid, &zarvo::ui::TDBGridEh::RowDoubleClicked, this,
            [this](int row) { Choose(row); });
}

TFrm_Sys_LINK::~TFrm_Sys_LINK()
{
    // Cleared just when the edit still points here, as another lookup may have taken it over.
    // Otherwise the edit would keep a pointer to a destroyed dialog.
    if (m_edit && m_edit->Lookup() == this)
        m_edit->SetLookup(nullptr);
}

void TFrm_Sys_LINK::init(TLinkEdit *edit, const QString &filter)
{
    if (m_edit && m_edit->Lookup() == this)
        m_edit->SetLookup(nullptr);
    m_edit = edit;
    m_filter = filter;
    if (!edit)
        return;
    // Zero means the edit has no lookup code of its own, so it takes the dialog's default.
    // Likewise, an empty filter leaves the edit's CheckFilter alone.
    if (edit->CheckParam1 == 0)
        edit->CheckParam1 = m_default;
    if (!filter.isEmpty())
        edit->CheckFilter = filter;
    edit->SetLookup(this);
    if (const zarvo::ui::TLookupCode *e = zarvo::ui::LookupCode(LookupCodeValue()))
        setWindowTitle(e->title);
}

int TFrm_Sys_LINK::LookupCodeValue() const
{
    return m_edit && m_edit->CheckParam1 ? m_edit->CheckParam1 : m_default;
}

bool TFrm_Sys_LINK::Reload(const QString &search)
{
    const zarvo::ui::TLookupCode *e = zarvo::ui::LookupCode(LookupCodeValue());
    if (!e)
        return false;
    // A module key set on the dialog comes before that of the edit's window.
    const QString key = !m_key.isEmpty() ? m_key : (m_edit ? m_edit->WindowModuleKey() : QString());
    const bool ok = opensql(*m_rows, key, zarvo::ui::LookupListSql(*e, m_filter, search));
    m_grid->SetColumnTitle(QStringLiteral("CODE"), QStringLiteral("代號"));
    m_grid->SetColumnTitle(QStringLiteral("NAME"), QStringLiteral("名稱"));
    // The first row is made current, so Enter straight after a search picks the top match.
    if (ok && !m_rows->isEmpty())
        m_grid->SetCurrentCell(0, QStringLiteral("CODE"));
    return ok;
}

void TFrm_Sys_LINK::ShowLookup(const QString &search)
{
    m_search->setText(search);
    // If the list cannot be loaded, the window stays as it was and is not opened.
    if (!Reload(search))
        return;
    if (m_edit) {
        const QPoint below = m_edit->mapToGlobal(QPoint(0, m_edit->height()));
        move(below);
    }
    show();
    raise();
    activateWindow();
    m_search->setFocus();
}

// Returns false and changes nothing without a valid row or a tied edit, so Enter on an empty list
// leaves the dialog open.
bool TFrm_Sys_LINK::Choose(int row)
{
    if (row < 0 || row >= m_rows->rowCount() || !m_edit)
        return false;
    const QString code = m_rows->value(row, QStringLiteral("CODE")).toString().trimmed();
    const QString name = m_rows->value(row, QStringLiteral("NAME")).toString();
    m_edit->setText(code);
    if (m_edit->NameLabel)
        m_edit->NameLabel->setText(name);
    m_edit->Tag = 1;
    hide();
    if (m_edit->window())
        m_edit->window()->activateWindow();
    m_edit->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFrm_Sys_LINK::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        hide();
        if (m_edit)
            m_edit->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(m_rows->currentRow());
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (m_search->hasFocus()) {
            m_grid->setFocus();
            // The arrow key is passed on to the grid after the focus moves, so the press that
            // leaves the search box also acts on the list.
            QApplication::sendEvent(m_grid, event);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Sys_LINK_CK::init(zarvo::Dataset *, const QString &editName, const QString &,
                            const QString &key, const QString &, const QString &)
{
    SetModuleKey(key);
    // The edit is looked up by object name among the owner's children. If it is not found, init
    // receives null and the dialog stays untied.
    TLinkEdit *edit = parentWidget() ? parentWidget()->findChild<TLinkEdit *>(editName) : nullptr;
    TFrm_Sys_LINK::init(edit, QString());
}

void TFrm_Sys_LINK_KH::init(TLinkEdit *edit, const QString &filter, bool entryMode)
{
    EntryMode = entryMode;
    TFrm_Sys_LINK::init(edit, filter);
}

// Closes the first showing lookup in the given order, so one Escape closes one list. True tells
// the caller that the key is used up; null entries are skipped.
bool CloseShowingLookup(QKeyEvent *event, std::initializer_list<TFrm_Sys_LINK *> lookups)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    for (TFrm_Sys_LINK *l : lookups) {
        if (l && l->isShowing()) {
            l->CloseLookup();
            event->accept();
            return true;
        }
    }
    return false;
}

} // namespace zarvo::linkpack
