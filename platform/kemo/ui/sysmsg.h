#pragma once
// TFrm_SYS_Msg ("短信群發繫統"): the text-message window of the framework, one per process
// (frm_sys_msg), shown non-modally and reused. No text-message gateway is configured here, so
// the window only says that sending is not available.

#include <QPointer>
#include <QWidget>

namespace zarvo {
class Dataset;
}

class QLabel;

namespace zarvo::ui {

class TFrm_SYS_Msg : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_SYS_Msg(QWidget *owner = nullptr);
    // dataset: the members to write to (unused while sending is not available).
    void InitForm(zarvo::Dataset *dataset);
    QLabel *InfoLabel() const { return m_info; }

private:
    QLabel *m_info = nullptr;
};

// The process-wide instance (null until first created; cleared when the window is deleted).
QPointer<TFrm_SYS_Msg> &frm_sys_msg();

} // namespace zarvo::ui
