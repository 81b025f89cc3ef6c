#pragma once
// Windows of the administration package: users, rights per module, log-in log.

#include "platform/kemo/ui/basedialog.h"
#include "platform/kemo/ui/baseeditor.h"   // baselist.h holds QPointers of these
#include "platform/kemo/ui/sysfilter.h"
#include "platform/kemo/ui/baselist.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zarvo::admin {

// Users: add, edit, disable or enable, set a password.
class TFrmSysUser : public zarvo::ui::TFrm_Base_List {
    Q_OBJECT
public:
    explicit TFrmSysUser(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    void Act_AddExecute();
    void Act_ModifyExecute();
    void Act_DisableExecute();
    void Act_PasswordExecute();

protected:
    void DBGridEhDblClick() override { Act_ModifyExecute(); }
};

// The editor of one user (mode "Add" or "Edit").
class TFrmSysUser_1 : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TFrmSysUser_1(QWidget *parent = nullptr);
    void InitForm(const QString &mode, const zarvo::Dataset *list);
    using TFrm_Base_Dialog::InitForm;

    QLineEdit *Edt_Id = nullptr;
    QLineEdit *Edt_Name = nullptr;
    QLineEdit *Edt_Bm = nullptr;
    QLineEdit *Edt_Pass = nullptr;   // "Add" only: the first password (may stay empty)
    QCheckBox *Chk_T = nullptr;
    QCheckBox *Chk_Pos = nullptr;
    // The till's rights POS_QS, one box per character (1 sell ... 17 repair the local store).
    QVector<QCheckBox *> Chk_PosQs;
    QString posRightsText() const;   // "1"/"0" per box
    QString SavedId;

protected:
    void btn_okClick() override;

private:
    QString m_mode;
};

// Sets a user's password: twice, stored by the server as its hash.
class TFrmSysPassword : public zarvo::ui::TFrm_Base_Dialog {
    Q_OBJECT
public:
    explicit TFrmSysPassword(const QString &userId, QWidget *parent = nullptr);
    QLineEdit *Edt_New = nullptr;
    QLineEdit *Edt_Again = nullptr;

protected:
    void btn_okClick() override;

private:
    QString m_user;
};

// Stores `password` for `userId` through the server's SYS_SETPWD; "Y", or a failure text after
// the data call has shown the server's refusal.
QString setUserPassword(const QString &key, const QString &userId, const QString &password);

// Rights of one user per module (the columns MAINGetUserRight answers), edited in the grid.
class TFrmSysUserRight : public zarvo::ui::TFrm_Base_List {
    Q_OBJECT
public:
    explicit TFrmSysUserRight(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;

    QComboBox *Cmb_User = nullptr;
    void ShowUser(const QString &userId);
    // Adds the missing modules (all rights "0"), writes the grid's changes.
    void Act_AddModulesExecute();
    void Act_SaveExecute();
    // The rights columns that are texts "1"/"0".
    static QStringList flagColumns();

private:
    void loadUsers();
};

// The log-in log, newest first.
class TFrmSysLoginLog : public zarvo::ui::TFrm_Base_List {
    Q_OBJECT
public:
    explicit TFrmSysLoginLog(QWidget *parent = nullptr);
    void InitForm(const Trecord &record) override;
};

} // namespace zarvo::admin
