/*
 * Line edits that check their content when the focus leaves them, plus small factories for code
 * fields and their name labels. A focus change leads to DoExit, which runs the added exit handlers
 * and then the edit's own checks inside guarded; a failed check brings the focus back. TLinkEdit
 * looks its code up in the database and fills the name label, TDateEdit checks a masked date. A
 * nesting counter shared by all edits keeps these checks from starting each other.
 */
#include "edits.h"

#include "baseform.h"
#include "guard.h"
#include "lookupcodes.h"

#include "common/dispinfo.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QValidator>

namespace zarvo::ui {

namespace {

// Exit checks do not run while another edit's exit handler moves the focus around.
int &exitDepth()
{
    // A counter and not a flag, because pauses nest: a DoExit inside a TExitCheckPause goes from 1
    // to 2 and back to 1, and the checks stay paused.
    static int depth = 0;
    return depth;
}

// Accepts any input and only rewrites it, so capitals appear while typing.
class UpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QIcon ellipsisIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    // The dots are centred at x = 3.5, 8 and 12.5 in the 16 pixel wide icon.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(3.5 + i * 4.5, 11.5), 1.4, 1.4);
    return QIcon(pm);
}

} // namespace

TExitCheckPause::TExitCheckPause()
{
    ++exitDepth();
}

TExitCheckPause::~TExitCheckPause()
{
    --exitDepth();
}

TZarvoEdit::TZarvoEdit(QWidget *parent) : QLineEdit(parent)
{
    // textEdited comes from the user's typing only; a setText from code leaves Tag as it is.
    connect(this, &QLineEdit::textEdited, this, [this] { Tag = 0; });
}

void TZarvoEdit::SetUpperCase(bool on)
{
    m_upper = on;
    // QLineEdit does not own its validator, so the edit is made its parent.
    setValidator(on ? new UpperValidator(this) : nullptr);
}

void TZarvoEdit::AddExitHandler(std::function<void()> handler)
{
    m_exitHandlers.push_back(std::move(handler));
}

// True means the focus may go on. The cancel button is let through first, so that a window with a
// wrong entry can still be closed.
bool TZarvoEdit::DoExit(QWidget *next)
{
    if (next && next->objectName().compare(QLatin1String("btn_Cancel"), Qt::CaseInsensitive) == 0)
        return true;
    if (isReadOnly() || !isEnabled())
        return true;
    // Handlers may open messages or move the focus; the raised counter keeps those moves from
    // starting further checks. An abort in one handler skips the later ones and the own checks.
    ++exitDepth();
    const bool ok = guarded([this] {
        for (const auto &h : m_exitHandlers)
            h();
        RunOwnChecks();
    });
    --exitDepth();
    // A check may have put the focus back already, as the lookup check of TLinkEdit does.
    if (!ok && QApplication::focusWidget() != this)
        setFocus(Qt::OtherFocusReason);
    return ok;
}

void TZarvoEdit::RunOwnChecks()
{
    if (CheckBlank)
        ::CheckBlank(this);
}

QString TZarvoEdit::WindowModuleKey() const
{
    const TKemoWindow *w = TKemoWindow::Of(this);
    return w ? w->ModuleKey() : QString();
}

void TZarvoEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason r = event->reason();
    // Switching windows or opening a popup or menu is not leaving the field, so nothing is checked
    // then.
    if (exitDepth() > 0 || r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason
        || r == Qt::MenuBarFocusReason)
        return;
    QWidget *next = QApplication::focusWidget();
    // Focus that went to another window, such as a dialog, does not count as an exit either. With
    // no focus widget at all the checks do run.
    if (next == this || (next && next->window() != window()))
        return;
    DoExit(next);
}

TLinkEdit::TLinkEdit(QWidget *parent) : TZarvoEdit(parent)
{
    CheckBlank = true;
    QAction *button = addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("ellipsis"));
    connect(button, &QAction::triggered, this, [this] { emit ButtonClick(); });
    // The button, F2 and Ctrl+Enter all arrive here through the signal, and the lookup opens with
    // an empty search text.
    connect(this, &TLinkEdit::ButtonClick, this, [this] {
        if (m_lookup)
            guarded([this] { m_lookup->ShowLookup({}); });
    });
}

// Gives an empty name for a blank code, an unknown lookup, a failed read or no match, without the
// message and abort of RunOwnChecks.
QString TLinkEdit::LookupName() const
{
    const TLookupCode *entry = LookupCode(CheckParam1);
    const QString code = text().trimmed();
    if (!entry || code.isEmpty())
        return {};
    zarvo::Dataset ds;
    if (!opensql(ds, WindowModuleKey(), LookupCodeSql(*entry, CheckFilter, code)) || ds.isEmpty())
        return {};
    return ds.text(QStringLiteral("NAME"));
}

void TLinkEdit::RunOwnChecks()
{
    const QString code = text().trimmed();
    if (code.isEmpty()) {
        // Cleared before the blank check, which may abort, so that no old name stays beside an
        // empty code.
        if (NameLabel)
            NameLabel->clear();
        TZarvoEdit::RunOwnChecks();
        return;
    }
    const TLookupCode *entry = LookupCode(CheckParam1);
    if (!entry)
        return;
    zarvo::Dataset ds;
    if (!opensql(ds, WindowModuleKey(), LookupCodeSql(*entry, CheckFilter, code)))
        abortAction();
    if (ds.isEmpty()) {
        // A code that exists but is barred by rights gets that text; only when it is empty is the
        // code reported as not existing.
        const QString rights = LookupRightsText(*entry, CheckFilter, code, WindowModuleKey());
        DISPINFO(rights.isEmpty()
                     ? widgetCaption(this) + QStringLiteral("「") + code + QStringLiteral("」不存在!")
                     : rights,
                 5);
        setFocus(Qt::OtherFocusReason);
        abortAction();
    }
    // Codes compare without regard to case: show the code as it is stored.
    const QString stored = ds.text(QStringLiteral("CODE"));
    // Only a difference in case is corrected: "ab01" becomes "AB01" when stored so. As this is
    // setText, Tag is kept.
    if (!stored.isEmpty() && stored != code && stored.compare(code, Qt::CaseInsensitive) == 0)
        setText(stored);
    if (NameLabel)
        NameLabel->setText(ds.text(QStringLiteral("NAME")));
}

void TLinkEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2
        || ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & Qt::ControlModifier))) {
        emit ButtonClick();
        return;
    }
    const QString typed = event->text();
    // Keys without a printable character, such as Backspace, and Ctrl or Alt combinations do not
    // open the lookup.
    const bool typing = SearchOnType && m_lookup && !isReadOnly() && event->key() != Qt::Key_F3
                        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                        && !typed.isEmpty() && typed.at(0).isPrint();
    TZarvoEdit::keyPressEvent(event);
    if (typing && m_lookup && !m_lookup->isShowing()) {
        // Read after the base has handled the key, so the search text includes the new character:
        // typing "a" into an empty edit searches for it.
        const QString search = text();
        guarded([this, search] { m_lookup->ShowLookup(search); });
    }
}

TDateEdit::TDateEdit(QWidget *parent) : TZarvoEdit(parent)
{
    setInputMask(QStringLiteral("9999-99-99"));
    CheckBlank = true;
}

QDate TDateEdit::Date() const
{
    // An incomplete or impossible entry such as 2024-13-01 gives an invalid QDate, so callers must
    // test isValid().
    return QDate::fromString(text(), QStringLiteral("yyyy-MM-dd"));
}

void TDateEdit::SetDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

bool TDateEdit::IsBlank() const
{
    // text() drops the mask's blanks but keeps its separators, so an empty edit returns "--" and
    // not an empty string; displayText() shows the blanks.
    return displayText() == QLatin1String("    -  -  ");
}

void TDateEdit::RunOwnChecks()
{
    // An optional date may stay empty, but a partly filled one still goes to CheckDate.
    if (IsBlank() && !CheckBlank)
        return;
    ::CheckDate(this);
}

// The edit is a required field, as the constructor sets CheckBlank. Its code is compared with the
// database only if LookupCode knows the number `code`.
TLinkEdit *NewLinkEdit(const char *name, int code, const QString &caption, QWidget *parent)
{
    auto *e = new TLinkEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->CheckParam1 = code;
    e->SetCaption(caption);
    return e;
}

TLinkEdit *NewFilterCodeEdit(const char *name, int length, int code, const QString &caption,
                             QWidget *parent)
{
    TLinkEdit *e = NewLinkEdit(name, code, caption, parent);
    e->setMaxLength(length);
    // A filter field may be left empty; a code typed into it is still looked up on exit.
    e->CheckBlank = false;
    return e;
}

QLabel *NewNameLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(80);
    return l;
}

QWidget *CodeWithName(TLinkEdit *edit, QLabel *name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(90);
    row->addWidget(edit);
    row->addWidget(name, 1);
    // This link lets the exit check write the name found into the label, or clear it for a blank
    // code.
    edit->NameLabel = name;
    return box;
}

} // namespace zarvo::ui
