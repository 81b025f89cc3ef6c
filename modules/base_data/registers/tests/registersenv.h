#pragma once
// Fixture of the register window tests: the shared window-test fixture (fresh account set with
// the sample rows, server module in process, logged-in administrator, message boxes answered
// and recorded) behind a channel that keeps the batches it passed on.

#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include "platform/kemo/ui/basedialog.h"

#include <QApplication>
#include <QDir>
#include <QMutex>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zarvo::registerstest
{

// Passes every call to the channel it wraps and keeps the ExecSql batches.
class KeepingChannel : public zarvo::DataChannel
{
public:
    explicit KeepingChannel(std::shared_ptr<zarvo::DataChannel> inner) : m_inner(std::move(inner))
    {
    }
    zarvo::DataReply call(const zarvo::DataRequest &request, int timeoutMs) override
    {
        if (request.call.compare(QLatin1String("ExecSql"), Qt::CaseInsensitive) == 0) {
            QMutexLocker lock(&m_mutex);
            m_batches << request.sql;
        }
        return m_inner->call(request, timeoutMs);
    }
    bool isNetwork() const override { return false; }
    QStringList takeBatches()
    {
        QMutexLocker lock(&m_mutex);
        QStringList out = m_batches;
        m_batches.clear();
        return out;
    }

private:
    std::shared_ptr<zarvo::DataChannel> m_inner;
    QMutex m_mutex;
    QStringList m_batches;
};

class Env : public zarvo::testutil::UiTestEnv
{
public:
    using Shown = zarvo::testutil::UiShown;

    ~Env() { stop(); }

    bool start()
    {
        zarvo::testutil::UiTestOptions options;
        options.password = QStringLiteral("reg-test-pw");
        if (!UiTestEnv::start(options))
            return false;
        m_channel = std::make_shared<KeepingChannel>(zarvo::dataChannel());
        zarvo::setDataChannel(m_channel);
        return true;
    }

    void stop()
    {
        if (m_channel)
            zarvo::resetDataChannel();
        m_channel.reset();
        UiTestEnv::stop();
    }

    QStringList takeBatches() { return m_channel->takeBatches(); }
    // The texts of the boxes shown since the last call (without their kinds); clears them.
    QStringList takeShown()
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        shown.clear();
        return out;
    }

private:
    std::shared_ptr<KeepingChannel> m_channel;
};

inline Trecord record(int module)
{
    return zarvo::testutil::uiRecord(module, false);
}

// Runs `f` once `dialog` is showing.
inline void whenModal(QWidget *dialog, std::function<void()> f)
{
    zarvo::testutil::whenShowing(dialog, std::move(f));
}

// Presses OK on the next modal base dialog that opens (a list's filter shown from InitForm).
inline void acceptNextModal()
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto *dialog =
            qobject_cast<zarvo::ui::TFrm_Base_Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        dialog->ClickOk();
    });
    timer->start();
}

} // namespace zarvo::registerstest
