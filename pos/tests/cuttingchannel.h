#pragma once
// Between the till and the server: cuts call k before it reaches the server, or after the server
// answered it (the answer is lost), as a broken connection would. `afterAnswer` sees every call
// the server answered, before the till does.

#include "platform/kemo/dataaccess.h"
#include "platform/server/channel.h"

#include <functional>
#include <memory>

namespace postest {

class CuttingChannel final : public zarvo::DataChannel {
public:
    CuttingChannel(std::shared_ptr<zarvo::DataChannel> inner, int cutAt, bool afterCommit)
        : m_inner(std::move(inner)), m_cutAt(cutAt), m_after(afterCommit)
    {
    }
    zarvo::DataReply call(const zarvo::DataRequest &request, int timeoutMs) override
    {
        const int n = ++calls;
        if (n == m_cutAt && !m_after)
            return cut();
        zarvo::DataReply reply = m_inner->call(request, timeoutMs);
        if (afterAnswer)
            afterAnswer(n);
        if (n == m_cutAt)
            return cut();
        return reply;
    }
    bool isNetwork() const override { return true; }
    int calls = 0;
    std::function<void(int)> afterAnswer;

private:
    static zarvo::DataReply cut()
    {
        zarvo::DataReply r;
        r.answer = zarvo::channelFailureText(QStringLiteral("connection cut by the test"));
        return r;
    }
    std::shared_ptr<zarvo::DataChannel> m_inner;
    int m_cutAt;
    bool m_after;
};

} // namespace postest
