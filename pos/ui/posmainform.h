#pragma once
// The till's main window TMainForm: terminal, warehouse, cashier and the online state; the idle
// timer, log-out, closing and the handler of unhandled errors. The cashier keys come later.

#include <QMainWindow>

#include <functional>

class QLabel;
class QTimer;
class QTextEdit;

namespace zarvo::pos {

class PosApp;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(PosApp &app, QWidget *parent = nullptr);
    ~TMainForm() override;

    PosApp &app() { return m_app; }

    // The log-in dialog at start and after log-out; false when it was cancelled.
    bool ShowLogin();
    // Shows the session of the last log-in (InitAfterLogin's display part).
    void showSession();
    void logOut();                    // F2
    void idleTick();                  // the lock timer's second

    QLabel *Lbl_Terminal = nullptr;
    QLabel *Lbl_Warehouse = nullptr;
    QLabel *Lbl_Cashier = nullptr;
    QLabel *Lbl_Online = nullptr;     // "連線"
    QLabel *Lbl_Offline = nullptr;    // "離線"
    QLabel *Lbl_Welcome = nullptr;
    QLabel *Lbl_Version = nullptr;
    QTextEdit *LogView = nullptr;     // unhandled errors, hidden
    QTimer *LockTimer = nullptr;
    int IdleSeconds = 0;

    // Hooks of later parts: the bill has lines; the lock screen; the log-in dialog (tests).
    std::function<bool()> billHasLines;
    std::function<void()> lockScreen;
    std::function<bool(class tlogin &)> runLogin;

    // AppException: the handler of unhandled errors.
    void AppException(const QString &className, const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setOnline(bool online);

    PosApp &m_app;
    bool m_closed = false;
};

} // namespace zarvo::pos
