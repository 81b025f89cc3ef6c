#pragma once
// The till's log-in dialog tlogin, the registration dialog TREG_ZD and the local store repair
// dialog TFrm_db. Their logic is in pos/core (PosLogin, TerminalRegistration, repairLocalStore).

#include "pos/core/poslogin.h"

#include "platform/kemo/dataset.h"
#include "platform/kemo/ui/basedialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zarvo::ui {
class TFrm_Net;
}

namespace zarvo::pos {

class PosApp;

class TREG_ZD : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    TREG_ZD(TFrm_Sys_Global &global, const QString &programFolder, QWidget *parent = nullptr);
    // PrepareRegistration: terminal list, warehouses, proposed number.
    bool PrepareRegistration(const ResultSet &warehouses);

    QLineEdit *Edt_Number = nullptr;
    QLineEdit *Edt_Name = nullptr;
    QLineEdit *Edt_Key = nullptr;
    QComboBox *Cmb_Warehouse = nullptr;
    QCheckBox *Chk_Shift = nullptr;
    QTableView *Grid = nullptr;
    TerminalRegistration &registration() { return m_registration; }

protected:
    void btn_okClick() override;
    void done(int result) override;

private:
    TerminalRegistration m_registration;
    Dataset m_list;
};

class TFrm_db : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    TFrm_db(TFrm_Sys_Global &global, QWidget *parent = nullptr);
    QLabel *Lbl_Pending = nullptr;
    // Ends the program after the replacement, whatever its outcome (replaceable in tests).
    std::function<void()> endApplication;
    bool replaced() const { return m_replaced; }

protected:
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    TFrm_Sys_Global &m_global;
    bool m_replaced = false;
};

class tlogin : public ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit tlogin(PosApp &app, QWidget *parent = nullptr);
    ~tlogin() override;

    QLineEdit *n_server = nullptr;
    QLineEdit *usercode = nullptr;
    QLineEdit *userpassword = nullptr;
    QLabel *ZD = nullptr;
    QLabel *DBDATETIME = nullptr;
    QLabel *Lbl_Pending = nullptr;
    QLabel *DB = nullptr;
    QPushButton *btn_offline = nullptr;
    QPushButton *btn_db = nullptr;
    QPushButton *btn_set = nullptr;

    // Runs a sub-dialog in place of exec (tests): registration, repair, network settings.
    std::function<int(QDialog &)> runDialog;
    QString titleText() const { return m_title; }

    // btn_okClick with the sender's tag: true when logged in (the dialog then closes with OK).
    bool login(bool offline);
    void btn_dbClick();
    void btn_setClick();

protected:
    void FormCreate() override;
    void btn_okClick() override;
    void FormKeyDown(QKeyEvent *event) override;
    void btn_CancelClick() override;

private:
    void readSettings();
    void n_serverChange();
    int run(QDialog &dialog);

    PosApp &m_app;
    PosLogin m_login;
    bool m_busy = false;
    bool m_resolved = false;
    QString m_title;
};

} // namespace zarvo::pos
