#pragma once
// TFrm_Base_Dialog: the plain dialog base. A client panel for the window's controls, OK
// (btn_ok) and Cancel (btn_Cancel) buttons; Escape cancels, Enter moves to the next control
// (on a button it presses the button). OK runs btn_okClick guarded: a silent abort keeps the
// dialog open; otherwise it closes with OK.
//
// FormCreate runs once, before the first InitForm, SetBodyParam, SetUserParam or show
// (EnsureFormCreated), so overrides see the fully built window; call the inherited one first.

#include "baseform.h"

#include <QDialog>

class QPushButton;
class QHBoxLayout;

namespace zarvo::ui {

class TFrm_Base_Dialog : public QDialog, public TKemoWindow {
    Q_OBJECT
public:
    explicit TFrm_Base_Dialog(QWidget *parent = nullptr);
    ~TFrm_Base_Dialog() override;

    // Modal windows opened from a module entry (242, 901, 932): the module key and rights.
    virtual void InitForm(const Trecord &record);

    void SetUserParam(const QString &p1, const QString &p2 = {}, const QString &p3 = {},
                      const QString &p4 = {}, const QString &p5 = {},
                      const QString &p6 = {}) override;
    using TKemoWindow::SetBodyParam;
    void SetBodyParam(const TBodyParams &params) override;

    void EnsureFormCreated();

    QWidget *Panel() const { return m_panel; }          // the window's controls go here
    QHBoxLayout *ButtonRow() const { return m_buttons; }

    QPushButton *btn_ok = nullptr;
    QPushButton *btn_Cancel = nullptr;

    // The OK and Cancel handling (also for tests and keyboard paths).
    void ClickOk();
    void ClickCancel();

protected:
    virtual void FormCreate() {}
    virtual void FormKeyDown(QKeyEvent *event);
    virtual void FormCloseQuery(bool &canClose) { canClose = true; }
    // The window's OK work; the base's own is empty. Abort to keep the dialog open.
    virtual void btn_okClick() {}
    virtual void btn_CancelClick() { reject(); }
    // What OK does: btn_okClick, then close with OK. Editors replace it with their save cycle.
    virtual void OkHandling();

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QWidget *m_panel = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    bool m_created = false;
    bool m_okRunning = false;   // OK's handling runs (its data calls keep the GUI alive)
    bool m_rejecting = false;
};

// Runs a dialog modally (exec). Tests drive the dialog from a timer.
int RunModal(QDialog *dialog);

} // namespace zarvo::ui
