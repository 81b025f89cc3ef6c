/*
 * A dialog that edits two ports and a server lock flag kept in an ini file. The constructor only
 * builds the controls; init loads the values and has to run before the dialog is shown, or the
 * ports would stand at 1 and OK would store that. OK saves first and closes the dialog when the
 * save succeeded.
 */
#include "netsettings.h"

#include "common/dispinfo.h"
#include "common/inifile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace zarvo::ui {

TFrm_Net::TFrm_Net(const QString &settingsFile, QWidget *parent)
    : QDialog(parent), m_file(settingsFile)
{
    setObjectName(QStringLiteral("Frm_Net"));
    setWindowTitle(QStringLiteral("網絡連接設定"));
    auto *form = new QFormLayout(this);
    Edt_DataPort = new QSpinBox(this);
    Edt_DataPort->setRange(1, 65535);
    Edt_MsgPort = new QSpinBox(this);
    // 2 switches the message channel off.
    Edt_MsgPort->setRange(1, 65535);
    Chk_LockServer = new QCheckBox(QStringLiteral("鎖定服務器地址"), this);
    form->addRow(QStringLiteral("數據端口"), Edt_DataPort);
    form->addRow(QStringLiteral("消息端口"), Edt_MsgPort);
    form->addRow(QString(), Chk_LockServer);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this reaches TFrm_Net::accept and with it the save.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TFrm_Net::init(int left, int top)
{
    move(left, top);
    const IniFile ini(m_file);
    // The spin boxes clamp to their range: a stored 70000 shows as 65535, and 0 as 1.
    Edt_DataPort->setValue(ini.readInteger(QStringLiteral("Login"), QStringLiteral("DATAPORT"), 8601));
    Edt_MsgPort->setValue(ini.readInteger(QStringLiteral("Login"), QStringLiteral("MSGPORT"), 8602));
    Chk_LockServer->setChecked(ini.readBool(QStringLiteral("login"), QStringLiteral("getipadd3"), false));
}

bool TFrm_Net::save()
{
    IniFile ini(m_file);
    // The chain stops at the first write that fails, so the keys after it are not attempted.
    const bool ok =
        ini.writeInteger(QStringLiteral("Login"), QStringLiteral("DATAPORT"), Edt_DataPort->value())
        && ini.writeInteger(QStringLiteral("Login"), QStringLiteral("MSGPORT"), Edt_MsgPort->value())
        && ini.writeInteger(QStringLiteral("login"), QStringLiteral("getipadd3"),
                            Chk_LockServer->isChecked() ? 1 : 0);
    if (!ok)
        DISPINFO(QStringLiteral("保存設置失敗: ") + m_file, 4);
    return ok;
}

void TFrm_Net::accept()
{
    // After a failed save the dialog stays open with its entries, ready for another try or Cancel.
    if (save())
        QDialog::accept();
}

} // namespace zarvo::ui
