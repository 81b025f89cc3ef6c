#pragma once
// The splash window of the start-up: background picture, step text, "正在裝入：" and a progress
// bar of ">>" that grows with each step.

#include <QSize>
#include <QWidget>

class QLabel;

namespace zarvo::ui {

class TFrm_Sys_Loading : public QWidget {
    Q_OBJECT
public:
    // `resourceFile`: zarvores.dll; no picture when it cannot be loaded. `picture` names the
    // picture in it ("LOAD" of the back office, "load_pos" of the till), `size` the window.
    explicit TFrm_Sys_Loading(const QString &resourceFile, QWidget *parent = nullptr,
                              const QString &picture = QStringLiteral("LOAD"),
                              QSize size = QSize(480, 280));

    // Shows `text` as the step text and adds ">>" to the progress. `step` is for the reader.
    void SetStep(int step, const QString &text);
    // Turns the window into the About box.
    void ShowAbout(const QString &versionText);

    QString stepText() const;
    QString progressText() const;
    bool hasPicture() const { return m_hasPicture; }

private:
    QLabel *m_picture = nullptr;
    QLabel *m_step = nullptr;
    QLabel *m_loading = nullptr;
    QLabel *m_bar = nullptr;
    QLabel *m_progress = nullptr;
    bool m_hasPicture = false;
};

} // namespace zarvo::ui
