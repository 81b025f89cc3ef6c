#pragma once
// What every base window holds: the module key and six user strings (SetUserParam), the 17 body
// strings BP1..BP17 (SetBodyParam), the rights of the call record, and its actions by name.

#include "platform/kemo/globals.h"

#include <QAction>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QWidget;

namespace zarvo::ui {

using TBodyParams = std::array<QString, 17>;   // [0] is BP1

class TKemoWindow {
public:
    explicit TKemoWindow(QWidget *self);
    virtual ~TKemoWindow();
    TKemoWindow(const TKemoWindow &) = delete;
    TKemoWindow &operator=(const TKemoWindow &) = delete;

    // The six user strings; the first is the module key of the window's data calls.
    virtual void SetUserParam(const QString &p1, const QString &p2 = {}, const QString &p3 = {},
                              const QString &p4 = {}, const QString &p5 = {},
                              const QString &p6 = {});
    QString UserParam(int n) const;            // 1..6
    QString ModuleKey() const { return m_user[0]; }
    void SetModuleKey(const QString &key) { m_user[0] = key; }

    // BP1..BP17 in call order. The list form takes up to 17 strings (the rest stay empty).
    virtual void SetBodyParam(const TBodyParams &params);
    void SetBodyParam(const QStringList &params);
    QString BP(int n) const;                   // 1..17
    void SetBP(int n, const QString &value);
    const TBodyParams &BodyParams() const { return m_bp; }

    // Rights of the call record; the actions they enable are set in EnableActionsByRights.
    const TQsRecord &Rights() const { return m_rights; }
    void SetRights(const TQsRecord &rights);

    // Actions by name ("Act_Add", "Act_Locate" ...). A missing name answers nullptr.
    QAction *Action(const QString &name) const;
    QStringList ActionNames() const;
    // Disables, hides and frees an action (the filterless lists drop their locate action).
    void RemoveAction(const QString &name);
    void HideAction(const QString &name);     // disabled and hidden, still there

    // The base window that holds `widget` (its window or a parent); nullptr when none.
    static TKemoWindow *Of(const QWidget *widget);

protected:
    // Creates an action; its trigger runs `handler` through guarded(). The rights byte chosen
    // by `right` ("New", "modify", "deleted", "printed", "excel", "" none) enables it.
    QAction *AddAction(const QString &name, const QString &text, const QKeySequence &key,
                       std::function<void()> handler, const QString &right = {});
    // Applies the rights to the actions registered with a right.
    virtual void EnableActionsByRights();

private:
    QWidget *m_self;
    std::array<QString, 6> m_user;
    TBodyParams m_bp;
    TQsRecord m_rights;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QString> m_actionRight;
    QStringList m_order;
    bool m_rightsSet = false;
};

// Mode texts of the editors.
inline const QString ModeAdd = QStringLiteral("Add");
inline const QString ModeCopyAdd = QStringLiteral("CopyAdd");
inline const QString ModeEdit = QStringLiteral("Edit");
inline const QString ModeReadOnly = QStringLiteral("ReadOnly");

} // namespace zarvo::ui
