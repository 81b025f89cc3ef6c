/*
 * Shows a window with one fixed line of text; InitForm ignores its dataset, and frm_sys_msg hands
 * out a reference to the shared pointer without creating a window, so the caller fills it.
 */
#include "sysmsg.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zarvo::ui {

TFrm_SYS_Msg::TFrm_SYS_Msg(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("Frm_SYS_Msg"));
    setWindowTitle(QStringLiteral("短信群發繫統"));
    auto *layout = new QVBoxLayout(this);
    m_info = new QLabel(QStringLiteral("未設定短信網關，暫不能發送短信。"), this);
    m_info->setObjectName(QStringLiteral("lbl_Info"));
    layout->addWidget(m_info);
}

void TFrm_SYS_Msg::InitForm(zarvo::Dataset *)
{
}

QPointer<TFrm_SYS_Msg> &frm_sys_msg()
{
    static QPointer<TFrm_SYS_Msg> instance;
    return instance;
}

} // namespace zarvo::ui
