#pragma once
// The message box by kind: the kind fixes caption, buttons and icon.
//   1 "保存提示" Yes/No/Cancel question   2 "系統提示" Yes/No question
//   3 "信息提示" OK information           4 "錯誤提示" OK error
//   5 "系統提示" OK warning               other: empty caption, OK, information
// Answers 'y' (Yes), 'n' (No), ' ' (anything else). The box is modal, top-most and owned by the
// active window. A call from another thread is carried out on the user-interface thread while
// the caller waits (so that thread must not be waiting for the caller).

#include <QChar>
#include <QMessageBox>
#include <QString>

#include <functional>

QChar DISPINFO(const QString &Text, int Kind);

namespace zarvo {

struct MessageBoxStyle {
    QString caption;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
};

MessageBoxStyle messageBoxStyle(int kind);
QChar answerOf(QMessageBox::StandardButton button);

// Replaces the real box (tests, programs without a screen). The handler runs on the
// user-interface thread like the box would, and its answer is DISPINFO's answer.
// An empty function brings the real box back.
using MessageBoxHandler =
    std::function<QChar(const QString &text, int kind, const QString &caption)>;
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace zarvo
