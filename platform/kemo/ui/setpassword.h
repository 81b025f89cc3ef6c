#pragma once
// tset_password ("密碼更改"): the logged-in user changes his own password. One server call,
// EXEC SYS_SETPWD with the MD5 texts of the new and the old password; the server checks the old
// one against its stored hash and replaces it in the same step. Both programs carry it.

#include "basedialog.h"

class QLineEdit;

namespace zarvo::ui {

class tset_password : public TFrm_Base_Dialog {
    Q_OBJECT
public:
    // inputMethodOff: the back office switches the input method off in the password boxes.
    explicit tset_password(bool inputMethodOff = true, QWidget *parent = nullptr);
    void SetUserId(const QString &userId);

    QLineEdit *userBox = nullptr;
    QLineEdit *oldBox = nullptr;
    QLineEdit *newBox = nullptr;
    QLineEdit *againBox = nullptr;

protected:
    void btn_okClick() override;
};

QString passwordsDifferText();   // "輸入的新密碼不相同，請重新輸入!"
QString passwordChangeFailedText();
QString passwordChangedText();

} // namespace zarvo::ui
