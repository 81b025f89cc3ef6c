#pragma once
// The log-in dialog tlogin: account set, server, user and password; the log-in itself.

#include "accountsets.h"
#include "commandline.h"
#include "shellsettings.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zarvo::ui {
class TFrm_Net;
}

namespace zarvo::shell {

using ui::TFrm_Net;

class TMainForm;

class tlogin : public QDialog {
    Q_OBJECT
public:
    // `arguments`: the command line (argument 0 is the program).
    tlogin(TMainForm *mainForm, const QStringList &arguments, QWidget *parent = nullptr);
    ~tlogin() override;

    QTableWidget *accountList() const { return m_list; }
    QLineEdit *serverBox() const { return m_server; }
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *setButton() const { return m_set; }
    QLabel *picture() const { return m_picture; }

    const QVector<AccountSetEntry> &accountSets() const { return m_entries; }
    int currentAccountSet() const;            // index into accountSets(), -1 when none
    void selectAccountSet(int index);
    void selectAccountSetById(const QString &id);
    QString captionText() const { return m_caption; }   // "-CAPTION=" of the last OK

    // The OK button's work.
    void btn_okClick();
    void Btn_setClick();

    // Runs the network settings dialog in place of exec (tests); answers whether it ended OK.
    std::function<bool(TFrm_Net &)> netDialogHook;

    // Forgets the account sets read at the first creation (tests).
    static void resetCache();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void readSettings();          // creation steps 3 to 5
    void writeChoice();
    bool serverBoxIsEditable() const;
    bool tryLogin();

    TMainForm *m_main;
    QStringList m_arguments;
    ShellSettings m_settings;
    QVector<AccountSetEntry> m_entries;   // shown rows (after hidetest)
    QTableWidget *m_list = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_set = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_picture = nullptr;
    QString m_caption;
    bool m_busy = false;
    bool m_filled = false;
};

// Shows the log-in dialog modally; true when a user logged in. `caption` gets "-CAPTION=".
bool ShowLogin(TMainForm *mainForm, const QStringList &arguments, QString *caption);

} // namespace zarvo::shell
