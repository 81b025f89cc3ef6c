/*
 * Builds the password dialog and sends the change to the server on OK. SetUserId supplies the
 * account that btn_okClick puts into the command, so it has to be called before the user confirms.
 * Both failure paths show a message, put the focus on the box to correct and end in abortAction;
 * success shows its message and returns normally.
 */
#include "setpassword.h"

#include "guard.h"

#include "common/dispinfo.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/utils.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zarvo::ui {

QString passwordsDifferText() { return QStringLiteral("輸入的新密碼不相同，請重新輸入!"); }
QString passwordChangeFailedText() { return QStringLiteral("密碼更改錯誤!"); }
QString passwordChangedText() { return QStringLiteral("密碼更改成功，請記住新密碼!"); }

tset_password::tset_password(bool inputMethodOff, QWidget *parent) : TFrm_Base_Dialog(parent)
{
    setObjectName(QStringLiteral("set_password"));
    setWindowTitle(QStringLiteral("密碼更改"));
    auto *form = new QFormLayout(Panel());
    userBox = new QLineEdit(Panel());
    userBox->setReadOnly(true);
    userBox->setMaxLength(100);
    form->addRow(QStringLiteral("用戶："), userBox);
    // Gives the three password boxes the same rules: hidden text, at most 12 characters and lower
    // case.
    auto passwordBox = [&](const QString &caption) {
        auto *box = new QLineEdit(Panel());
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(12);
        if (inputMethodOff)
            box->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Lower case, as typed.
        connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
            // setText raises textChanged but not textEdited, so this handler does not call itself.
            // It also moves the cursor to the end, hence the saved position, which keeps typing in
            // the middle of the text working.
            if (text != text.toLower()) {
                const int at = box->cursorPosition();
                box->setText(text.toLower());
                box->setCursorPosition(at);
            }
        });
        form->addRow(caption, box);
        return box;
    };
    oldBox = passwordBox(QStringLiteral("舊密碼："));
    newBox = passwordBox(QStringLiteral("新密碼："));
    againBox = passwordBox(QStringLiteral("確認新密碼："));
}

void tset_password::SetUserId(const QString &userId)
{
    EnsureFormCreated();
    userBox->setText(userId);
}

void tset_password::btn_okClick()
{
    // Outer blanks and case do not count here: "ab1 " and "ab1" agree. The digest below is
    // likewise taken from the trimmed text.
    if (newBox->text().trimmed().toUpper() != againBox->text().trimmed().toUpper()) {
        DISPINFO(passwordsDifferText(), 3);
        newBox->setFocus();
        abortAction();
    }
    // The stored hash is checked on the server; only digests travel.
    DataRequest request;
    request.call = QStringLiteral("opensql");
    request.sql = QStringLiteral("EXEC SYS_SETPWD @user_id=") + quoted(userBox->text())
                  + QStringLiteral(",@pwd=") + quoted(GetMD5(newBox->text().trimmed()))
                  + QStringLiteral(",@old=") + quoted(GetMD5(oldBox->text().trimmed()));
    bool transportFailed = false;
    const DataReply reply = callServer(request, ShortCallTimeoutMs, &transportFailed);
    // Success needs a first row whose first value is exactly "Y"; a failed call, an empty result
    // or another value ends in the same failure message.
    const bool ok = reply.ok && !reply.data.rows.isEmpty()
                    && reply.data.rows.first().value(0).toString() == QLatin1String("Y");
    if (!ok) {
        DISPINFO(passwordChangeFailedText(), 4);
        oldBox->setFocus();
        abortAction();
    }
    DISPINFO(passwordChangedText(), 3);
}

} // namespace zarvo::ui
