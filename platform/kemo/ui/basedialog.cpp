/*
 * Gives dialogs a common frame: a content panel above an OK and Cancel row, with clicks, keys and
 * close requests run through guarded(). InitForm, SetUserParam, SetBodyParam and showing the
 * window each make sure FormCreate has run, so the form exists before it receives parameters. OK
 * calls btn_okClick and then accept(), while closing and reject() ask FormCloseQuery first.
 */
#include "basedialog.h"

#include "guard.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zarvo::ui {

TFrm_Base_Dialog::TFrm_Base_Dialog(QWidget *parent) : QDialog(parent), TKemoWindow(this)
{
    auto *layout = new QVBoxLayout(this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    layout->addWidget(m_panel, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    btn_ok = new QPushButton(QStringLiteral("確定(&O)"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_Cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    for (QPushButton *b : {btn_ok, btn_Cancel}) {
        // With both properties off, Enter is not taken by a default button and reaches
        // FormKeyDown, which moves the focus instead.
        b->setAutoDefault(false);
        b->setDefault(false);
        m_buttons->addWidget(b);
    }
    layout->addLayout(m_buttons);
    connect(btn_ok, &QPushButton::clicked, this, [this] { ClickOk(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { ClickCancel(); });
}

TFrm_Base_Dialog::~TFrm_Base_Dialog() = default;

void TFrm_Base_Dialog::InitForm(const Trecord &record)
{
    EnsureFormCreated();
    TKemoWindow::SetUserParam(record.moduleText, record.Param2, record.Param3, record.Param4,
                              record.Param5, record.Param6);
    SetRights(record.rights);
}

void TFrm_Base_Dialog::SetUserParam(const QString &p1, const QString &p2, const QString &p3,
                                    const QString &p4, const QString &p5, const QString &p6)
{
    EnsureFormCreated();
    TKemoWindow::SetUserParam(p1, p2, p3, p4, p5, p6);
}

void TFrm_Base_Dialog::SetBodyParam(const TBodyParams &params)
{
    EnsureFormCreated();
    TKemoWindow::SetBodyParam(params);
}

void TFrm_Base_Dialog::EnsureFormCreated()
{
    if (m_created)
        return;
    // Set before the call, so a nested request during FormCreate does not start it again, and a
    // failed one is not repeated.
    m_created = true;
    guarded([this] { FormCreate(); });
}

void TFrm_Base_Dialog::ClickOk()
{
    // A message box inside the OK handling runs its own event loop, so a second click could arrive
    // before the first has finished.
    if (!btn_ok->isEnabled() || m_okRunning)
        return;
    m_okRunning = true;
    guarded([this] { OkHandling(); });
    m_okRunning = false;
}

void TFrm_Base_Dialog::ClickCancel()
{
    guarded([this] { btn_CancelClick(); });
}

void TFrm_Base_Dialog::OkHandling()
{
    // An exception thrown here skips accept(), so the dialog stays open with the user's input.
    btn_okClick();
    accept();
}

void TFrm_Base_Dialog::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        ClickCancel();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the focused button, or moves to the next field when the focus is
        // elsewhere.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
        } else {
            focusNextChild();
        }
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFrm_Base_Dialog::keyPressEvent(QKeyEvent *event)
{
    guarded([this, event] { FormKeyDown(event); });
}

void TFrm_Base_Dialog::showEvent(QShowEvent *event)
{
    EnsureFormCreated();
    QDialog::showEvent(event);
}

void TFrm_Base_Dialog::closeEvent(QCloseEvent *event)
{
    bool can = true;
    guarded([this, &can] { FormCloseQuery(can); });
    if (can)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFrm_Base_Dialog::reject()
{
    // Closing is allowed unless FormCloseQuery clears the flag.
    bool can = true;
    guarded([this, &can] { FormCloseQuery(can); });
    if (can)
        QDialog::reject();
}

int RunModal(QDialog *dialog)
{
    return dialog->exec();
}

} // namespace zarvo::ui
