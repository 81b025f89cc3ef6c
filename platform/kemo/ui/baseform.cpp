/*
 * Holds the parameters, rights and named actions that a base window carries beside its QWidget.
 * Action names are stored in lower case, so lookup ignores case, while m_order keeps them as
 * given. The rights can come before or after the actions: SetRights applies them to the actions
 * already there, and AddAction applies them again once they are set. Each trigger runs through
 * guarded.
 */
#include "baseform.h"

#include "guard.h"

#include <QWidget>

#include <memory>

namespace zarvo::ui {

namespace {
const char *const kWindowProperty = "zarvoKemoWindow";
}

// The address of this part of the object goes into a widget property, so that Of can get from a
// plain QWidget to its TKemoWindow, which is not a QObject. Under multiple inheritance it may
// differ from the widget's own address.
TKemoWindow::TKemoWindow(QWidget *self) : m_self(self)
{
    self->setProperty(kWindowProperty,
                      QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

TKemoWindow::~TKemoWindow() = default;

void TKemoWindow::SetUserParam(const QString &p1, const QString &p2, const QString &p3,
                               const QString &p4, const QString &p5, const QString &p6)
{
    m_user = {p1, p2, p3, p4, p5, p6};
}

QString TKemoWindow::UserParam(int n) const
{
    return n >= 1 && n <= 6 ? m_user[n - 1] : QString();
}

void TKemoWindow::SetBodyParam(const TBodyParams &params)
{
    m_bp = params;
}

void TKemoWindow::SetBodyParam(const QStringList &params)
{
    TBodyParams bp;
    for (int i = 0; i < 17 && i < params.size(); ++i)
        bp[i] = params.at(i);
    // Goes through the virtual overload, so a window that overrides it also gets the list form.
    SetBodyParam(bp);
}

QString TKemoWindow::BP(int n) const
{
    return n >= 1 && n <= 17 ? m_bp[n - 1] : QString();
}

void TKemoWindow::SetBP(int n, const QString &value)
{
    if (n >= 1 && n <= 17)
        m_bp[n - 1] = value;
}

void TKemoWindow::SetRights(const TQsRecord &rights)
{
    m_rights = rights;
    m_rightsSet = true;
    EnableActionsByRights();
}

QAction *TKemoWindow::Action(const QString &name) const
{
    return m_actions.value(name.toLower());
}

QStringList TKemoWindow::ActionNames() const
{
    return m_order;
}

void TKemoWindow::RemoveAction(const QString &name)
{
    QAction *a = m_actions.take(name.toLower());
    if (!a)
        return;
    // m_order holds the name as registered, so the object name is used here and not the caller's
    // spelling.
    m_order.removeAll(a->objectName());
    a->setEnabled(false);
    a->setVisible(false);
    delete a;
}

void TKemoWindow::HideAction(const QString &name)
{
    if (QAction *a = Action(name)) {
        a->setEnabled(false);
        a->setVisible(false);
        // Without its right entry, a later SetRights can't enable the hidden action again.
        m_actionRight.remove(name.toLower());
    }
}

TKemoWindow *TKemoWindow::Of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kWindowProperty);
        if (v.isValid())
            return reinterpret_cast<TKemoWindow *>(v.value<quintptr>());
    }
    return nullptr;
}

QAction *TKemoWindow::AddAction(const QString &name, const QString &text,
                                const QKeySequence &key, std::function<void()> handler,
                                const QString &right)
{
    auto *a = new QAction(text, m_self);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcut works only while the focus is in this window or its children, so two open
        // windows can share a key.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // An action pressed again while its own handler still runs (a data call keeps the GUI
    // alive) is ignored.
    auto running = std::make_shared<bool>(false);
    QObject::connect(a, &QAction::triggered, m_self, [h = std::move(handler), running] {
        const std::shared_ptr<bool> flag = running;   // the handler may end the action
        if (*flag)
            return;
        *flag = true;
        guarded(h);
        *flag = false;
    });
    m_self->addAction(a);
    m_actions.insert(name.toLower(), a);
    m_order << name;
    if (!right.isEmpty())
        m_actionRight.insert(name.toLower(), right);
    if (m_rightsSet)
        EnableActionsByRights();
    return a;
}

void TKemoWindow::EnableActionsByRights()
{
    if (!m_rightsSet)
        return;
    for (auto it = m_actionRight.cbegin(); it != m_actionRight.cend(); ++it) {
        QAction *a = m_actions.value(it.key());
        // RemoveAction leaves the right entry behind, so the action may be gone.
        if (!a)
            continue;
        const QString &r = it.value();
        // A right name not listed below leaves the action enabled.
        bool on = true;
        if (r == QLatin1String("New"))
            on = m_rights.New;
        else if (r == QLatin1String("modify"))
            on = m_rights.modify;
        else if (r == QLatin1String("deleted"))
            on = m_rights.deleted;
        else if (r == QLatin1String("printed"))
            on = m_rights.printed;
        else if (r == QLatin1String("excel"))
            on = m_rights.excel;
        a->setEnabled(on);
    }
}

} // namespace zarvo::ui
