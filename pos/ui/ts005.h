#pragma once
// The synchronisation dialog TS005 over TSyncPass: interactive (F5 on the screen) or automatic
// (after an online log-in), progress, elapsed time, traffic, the result texts and the bills set
// aside with their reasons.

#include "pos/core/sync.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zarvo::pos {

// The dialog's result when the cashier chose to work offline (the Part's "Ignore").
constexpr int kWorkOffline = 5;

class TS005 : public QDialog {
    Q_OBJECT
public:
    TS005(TSyncPass &pass, QWidget *parent = nullptr);

    // Interactive: the buttons on, the caller shows the dialog. Automatic: runs the pass at once.
    void RunSync(bool interactive);
    void start();          // "開始 F5"
    void workOffline();    // "轉成離線 (F3)": closes with Ignore when local data exists
    SyncResult result;

    QLabel *Heading = nullptr, *Summary = nullptr, *Traffic = nullptr, *Error1 = nullptr,
           *Error2 = nullptr;
    QProgressBar *Progress = nullptr;
    QListWidget *SetAside = nullptr;
    QPushButton *btn_start = nullptr, *btn_close = nullptr, *btn_offline = nullptr;
    std::function<void(const QString &, int)> showMessage;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TSyncPass &m_pass;
};

} // namespace zarvo::pos
