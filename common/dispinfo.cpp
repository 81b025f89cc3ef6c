/*
 * Shows a message box chosen by a kind number and returns the answer as one character. DISPINFO
 * moves the call to the application's thread when needed; there showBox prefers an installed
 * handler, falls back to the log without a QApplication, and otherwise runs the real box. The
 * handler is the only shared state and is guarded by a mutex.
 */
#include "common/dispinfo.h"

#include <QApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace zarvo {

namespace {

struct HandlerSlot {
    QMutex mutex;
    MessageBoxHandler handler;
};

HandlerSlot &handlerSlot()
{
    static HandlerSlot slot;
    return slot;
}

// Returns a copy, so the handler runs with the mutex released and may itself call
// setMessageBoxHandler without deadlock.
MessageBoxHandler currentHandler()
{
    HandlerSlot &slot = handlerSlot();
    QMutexLocker locker(&slot.mutex);
    return slot.handler;
}

QChar showBox(const QString &text, int kind)
{
    const MessageBoxStyle style = messageBoxStyle(kind);
    if (const MessageBoxHandler handler = currentHandler())
        return handler(text, kind, style.caption);
    // A question that only reaches the log is answered ' ', neither yes nor no.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        // No widgets in this program (the server): the text goes to the log instead.
        qWarning().noquote() << "DISPINFO" << kind << text;
        return QLatin1Char(' ');
    }
    QMessageBox box(style.icon, style.caption, text, style.buttons,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    if (style.buttons.testFlag(QMessageBox::Yes))
        box.setDefaultButton(QMessageBox::Yes);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
    // Cancel, Ok and no button at all become ' ' in answerOf, so for kind 1 a cancelled save
    // differs from 'n'.
    return answerOf(box.standardButton(box.clickedButton()));
}

} // namespace

MessageBoxStyle messageBoxStyle(int kind)
{
    switch (kind) {
    case 1:
        return {QStringLiteral("保存提示"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Question};
    case 2:
        return {QStringLiteral("系統提示"), QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Question};
    case 3:
        return {QStringLiteral("信息提示"), QMessageBox::Ok, QMessageBox::Information};
    case 4:
        return {QStringLiteral("錯誤提示"), QMessageBox::Ok, QMessageBox::Critical};
    case 5:
        return {QStringLiteral("系統提示"), QMessageBox::Ok, QMessageBox::Warning};
    default:
        return {QString(), QMessageBox::Ok, QMessageBox::Information};
    }
}

QChar answerOf(QMessageBox::StandardButton button)
{
    if (button == QMessageBox::Yes)
        return QLatin1Char('y');
    if (button == QMessageBox::No)
        return QLatin1Char('n');
    return QLatin1Char(' ');
}

void setMessageBoxHandler(MessageBoxHandler handler)
{
    HandlerSlot &slot = handlerSlot();
    QMutexLocker locker(&slot.mutex);
    slot.handler = std::move(handler);
}

} // namespace zarvo

QChar DISPINFO(const QString &Text, int Kind)
{
    QCoreApplication *app = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock, so that case runs
    // directly, as does a call made before the application object exists.
    if (app == nullptr || QThread::currentThread() == app->thread())
        return zarvo::showBox(Text, Kind);
    // A worker thread: the user-interface thread shows it while this one waits.
    QChar answer = QLatin1Char(' ');
    // The lambda may write to the local answer because this call returns only after it has run;
    // the application's thread needs a running event loop for that.
    QMetaObject::invokeMethod(
        app, [&answer, Text, Kind] { answer = zarvo::showBox(Text, Kind); },
        Qt::BlockingQueuedConnection);
    return answer;
}
