#pragma once
// The wait window of long data calls. The programs create it at start (U_DataOptionFrm() =
// new Tfrm_sys_DataOp); the data calls show it when a call outlasts WaitWindowDelayMs and hide it
// when the call ends. Without it (tests, tools) nothing is shown.

#include <QPointer>
#include <QWidget>

class QLabel;

class Tfrm_sys_DataOp : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_sys_DataOp(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

    // Shown by the data calls (nested calls count: hidden when the last one ends).
    void beginWait();
    void endWait();
    int waitDepth() const { return m_depth; }

private:
    void setFrameStyle();

    QLabel *m_label = nullptr;
    int m_depth = 0;
};

QPointer<Tfrm_sys_DataOp> &U_DataOptionFrm();
