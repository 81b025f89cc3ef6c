#pragma once
// The updater's window: downloads the update, installs it, starts the shell again, repairs the
// desktop shortcuts and opens the restore tool. Started by the shell with an update code and
// "AUTO", which runs download and install by itself; the address box also takes "NET=0"/"NET=1".

#include "updater/updaterun.h"

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QTimer;

namespace zarvo::update {

// The address the window starts with: for the code "server" the own update server's
// "<updatehost>:<updateport>/update", otherwise <UpdateUrl>/Downloads/update<digit><code>.rar.
QString startAddress(const QString &updateUrl, const QString &code, const QString &digit,
                     const QString &updateHost, int updatePort);
// What the download button puts into an empty address box.
QString emptyBoxAddress(const QString &updateUrl, const QString &code, const QString &digit);

} // namespace zarvo::update

class TForm6 : public QWidget {
    Q_OBJECT

public:
    explicit TForm6(const QString &programFolder, QWidget *parent = nullptr);

    void SetRunParams(const QString &Code, const QString &Mode, const QString &Third);

    QString code() const { return m_code; }
    QString mode() const { return m_mode; }
    bool downloaded() const { return m_downloaded; }
    QLineEdit *addressBox() const { return m_address; }
    QPushButton *downloadButton() const { return m_download; }
    QCheckBox *updateCheck() const { return m_check; }

    // Tests: how programs are started, how long the waits last (1.0 real, 0 none), where the
    // desktop is.
    void setLauncher(zarvo::update::Launcher launch) { m_launch = std::move(launch); }
    void setWaitScale(double scale) { m_waitScale = scale; }
    void setDesktopFolder(const QString &folder) { m_desktop = folder; }

public slots:
    bool Download();           // "開始下載"; true when something was downloaded
    bool Update();             // "開始更新"; true when installed (and the shell started, not for "99")
    void RepairShortcuts();
    void OpenRestore();

signals:
    // The automatic run of the timer is over (whether it ran, stopped or failed).
    void autoRunDone();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void timerFired();
    void pause(int ms);
    QString settingsPath() const;

    QString m_folder;
    QString m_code;
    QString m_mode;
    QString m_third;
    QString m_digit;
    bool m_downloaded = false;
    bool m_timerStarted = false;
    double m_waitScale = 1.0;
    QString m_desktop;
    zarvo::update::Launcher m_launch;

    QLabel *m_title = nullptr;
    QLineEdit *m_address = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_update = nullptr;
    QCheckBox *m_check = nullptr;
    QTimer *m_timer = nullptr;
    QPoint m_dragFrom;
};
