/*
 * Shows one frameless waiting message for any number of nested waits: the first beginWait puts it
 * up and the endWait that matches it takes it down.
 */
#include "dataop.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

Tfrm_sys_DataOp::Tfrm_sys_DataOp(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frm_sys_DataOp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("正在處理數據,請稍候....."), this);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    setFrameStyle();
    resize(300, 80);
}

void Tfrm_sys_DataOp::setFrameStyle()
{
    setStyleSheet(QStringLiteral("Tfrm_sys_DataOp { border: 1px solid gray; }"));
}

void Tfrm_sys_DataOp::setText(const QString &text) { m_label->setText(text); }

QString Tfrm_sys_DataOp::text() const { return m_label->text(); }

void Tfrm_sys_DataOp::beginWait()
{
    if (m_depth++ == 0) {
        if (QWidget *w = QApplication::activeWindow()) {
            const QRect r = w->frameGeometry();
            // Centres the window on the active one: at 300 by 80, rect().center() is (149, 39),
            // which is taken off the target's centre.
            move(r.center() - rect().center());
        }
        show();
        raise();
    }
}

void Tfrm_sys_DataOp::endWait()
{
    // An endWait without a beginWait leaves the depth at 0, so the next wait still shows the
    // window.
    if (m_depth > 0 && --m_depth == 0)
        hide();
}

QPointer<Tfrm_sys_DataOp> &U_DataOptionFrm()
{
    static QPointer<Tfrm_sys_DataOp> form;
    return form;
}
