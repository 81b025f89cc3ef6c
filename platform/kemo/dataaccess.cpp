/*
 * Carries the client's database calls to the installed DataChannel, in process or over TCP, while
 * the GUI stays alive. The public functions fill a DataRequest and pass it to callServer, which
 * runs the channel on a worker thread through runPumping, waits in a local event loop and records
 * the byte counts. Reads share readInto, batches share runBatch, and ApplyUpdate turns a dataset's
 * change log into such a batch. A channel has to be installed before the first call; until then
 * callServer answers with a channel failure.
 */
#include "dataaccess.h"

#include "dataop.h"
#include "globals.h"
#include "internal/bridge.h"
#include "utils.h"

#include "common/session_globals.h"
#include "platform/server/dmserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

namespace zarvo {

namespace {

// The mutex guards the pointer, not the channel's work. A caller copies the shared_ptr under the
// lock, so a call in progress keeps its channel alive even when another one is installed
// meanwhile.
struct ChannelHolder {
    QMutex mutex;
    std::shared_ptr<DataChannel> channel;
};

ChannelHolder &holder()
{
    static ChannelHolder h;
    return h;
}

// Each count is atomic by itself, but the four are not updated as one unit.
struct Counters {
    std::atomic<qint64> lastRequest{0}, lastAnswer{0}, totalRequest{0}, totalAnswer{0};
};

Counters &counters()
{
    static Counters c;
    return c;
}

// Roughly the bytes of the serialized answer, without serializing it again.
qint64 estimateSize(const DataReply &reply)
{
    // UTF-16 text counts two bytes per character: a reply "Y" without columns or rows gives 16 + 2
    // = 18.
    qint64 n = 16 + reply.answer.size() * 2;
    for (const ResultColumn &c : reply.data.columns)
        n += 16 + c.name.size() * 2 + c.declaredType.size() * 2;
    for (const auto &row : reply.data.rows) {
        for (const QVariant &v : row) {
            n += 5;
            // On top of the 5 bytes per cell, a text "abc" adds 4 + 6 for 15 in all, an integer
            // adds 8 for 13, and an invalid variant adds nothing.
            switch (v.typeId()) {
            case QMetaType::QString:
                n += 4 + v.toString().size() * 2;
                break;
            case QMetaType::QByteArray:
                n += 4 + v.toByteArray().size();
                break;
            case QMetaType::UnknownType:
                break;
            default:
                n += 8;
                break;
            }
        }
    }
    return n;
}

} // namespace

namespace kemo {

namespace {
struct PumpState {
    std::atomic<bool> done{false};
    // The worker reads `loop` and posts its wake-up under `lock`; the caller clears `loop` under it
    // before returning, so a late worker never posts to an application that is going away.
    std::mutex lock;
    QEventLoop *loop = nullptr;
};
} // namespace

// Runs `work` on a worker thread while a local event loop keeps the GUI thread alive; shows the
// wait window when the work outlasts the delay. `work` must own everything it touches: after
// `guardMs` the caller gives up and the worker finishes on its own. True when the work finished.
bool runPumping(std::function<void()> work, int guardMs)
{
    // Without an application, or on another thread than its own, there is no GUI to keep alive:
    // the work runs right here and guardMs does not apply.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return true;
    }
    // Shared with the worker, which may outlive this call; a local variable would be gone by then.
    auto state = std::make_shared<PumpState>();
    QEventLoop loop;
    state->loop = &loop;
    std::thread([state, work = std::move(work)]() mutable {
        work();
        // Its captures (the channel, the server behind it) go before the caller hears of it.
        work = nullptr;
        const std::lock_guard<std::mutex> hold(state->lock);
        // Set before the wake-up is posted, so the waiting loop below finds its condition met as
        // soon as quit() ends exec().
        state->done.store(true);
        if (!state->loop)
            return;
        if (QCoreApplication *a = QCoreApplication::instance()) {
            // Queued to the application object, so the lambda runs on the GUI thread. If the
            // worker finishes just before exec() starts, the event waits and ends the loop then; a
            // direct quit() at that moment would be lost.
            QMetaObject::invokeMethod(
                a, [state] {
                    // Null once the caller has given up, and then a late event does nothing. No
                    // lock is needed, as `loop` is cleared on this same thread.
                    if (state->loop)
                        state->loop->quit();
                },
                Qt::QueuedConnection);
        }
    }).detach();

    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(guardMs);
    bool waitShown = false;
    // A QPointer, because the events handled while waiting may destroy the form.
    QPointer<Tfrm_sys_DataOp> waitForm = U_DataOptionFrm();
    QTimer waitTimer;
    waitTimer.setSingleShot(true);
    if (waitForm) {
        // With the loop as context the connection ends with it, so the captured locals are not
        // used after this function returns.
        QObject::connect(&waitTimer, &QTimer::timeout, &loop, [&] {
            if (waitForm && !state->done.load()) {
                waitForm->beginWait();
                waitShown = true;
            }
        });
        waitTimer.start(WaitWindowDelayMs);
    }
    // exec() can end for other reasons than the wake-up, so it is entered again until the work is
    // done or the guard has run out. A single-shot timer is inactive once it has fired.
    while (!state->done.load() && guard.isActive())
        loop.exec();
    {
        const std::lock_guard<std::mutex> hold(state->lock);
        state->loop = nullptr;
    }
    if (waitShown && waitForm)
        waitForm->endWait();
    // Read again, so a worker that finished just after the guard fired still counts as finished.
    return state->done.load();
}

} // namespace kemo

// A null server removes the channel instead of installing one.
void useInProcessServer(TDmServer *server)
{
    if (!server) {
        resetDataChannel();
        return;
    }
    setDataChannel(std::make_shared<InProcessChannel>(*server));
}

// The in-process channel needs both g_net() and a server; if either is missing, calls go over TCP.
void chooseDataChannel(TDmServer *server)
{
    if (g_net() && server)
        useInProcessServer(server);
    else
        useTcpServer();
}

void useTcpServer() { setDataChannel(std::make_shared<TcpChannel>(G_DBTCP())); }

void setDataChannel(std::shared_ptr<DataChannel> channel)
{
    QMutexLocker lock(&holder().mutex);
    holder().channel = std::move(channel);
}

std::shared_ptr<DataChannel> dataChannel()
{
    QMutexLocker lock(&holder().mutex);
    return holder().channel;
}

void resetDataChannel() { setDataChannel(nullptr); }

DataReply callServer(const DataRequest &request, int timeoutMs, bool *transportFailed)
{
    bool failedDummy = false;
    // With this alias the code below can write the flag whether or not the caller asked for it.
    bool &failed = transportFailed ? *transportFailed : failedDummy;
    failed = false;
    const std::shared_ptr<DataChannel> channel = dataChannel();
    auto result = std::make_shared<DataReply>();
    const qint64 requestBytes = request.serialize().size();
    if (!channel) {
        result->answer = channelFailureText(QStringLiteral("沒有連接服務器"));
    } else {
        // A data call counts as traffic on the data channel: no re-announcement while calls go.
        if (channel->isNetwork())
            G_JMPTIME().touch();
        // Request and result live on the heap and are shared with the worker, since both must stay
        // valid if the wait is given up.
        auto req = std::make_shared<DataRequest>(request);
        req->timeoutMs = timeoutMs;
        // The guard is 10 seconds longer than the channel's own timeout, so the channel normally
        // reports first: with 30000 ms the wait ends at 40000 ms at the latest. GUI events run
        // meanwhile, so another call can start before this one returns.
        const bool finished = kemo::runPumping(
            [channel, req, result, timeoutMs] { *result = channel->call(*req, timeoutMs); },
            timeoutMs + 10000);
        // The worker may still be writing to *result, so it is not touched here and a separate
        // reply is returned. The running totals stay as they were.
        if (!finished) {
            DataReply late;
            late.answer = channelFailureText(QStringLiteral("服務器沒有回應"));
            kemo::setSizeTags(requestBytes, 0);
            failed = true;
            return late;
        }
    }
    DataReply reply = std::move(*result);
    // Separates a server that refused from one that was not reached, by the text of the answer.
    // Callers use this to decide whether to show a message.
    failed = !reply.ok && isChannelFailure(reply.answer);
    // A failure text is made on this side, so it does not count as received bytes; the request's
    // size is counted either way.
    const qint64 answerBytes = failed ? 0 : estimateSize(reply);
    Counters &c = counters();
    c.lastRequest = requestBytes;
    c.lastAnswer = answerBytes;
    c.totalRequest += requestBytes;
    c.totalAnswer += answerBytes;
    kemo::setSizeTags(requestBytes, answerBytes);
    return reply;
}

qint64 lastRequestBytes() { return counters().lastRequest.load(); }
qint64 lastAnswerBytes() { return counters().lastAnswer.load(); }
qint64 totalRequestBytes() { return counters().totalRequest.load(); }
qint64 totalAnswerBytes() { return counters().totalAnswer.load(); }

} // namespace zarvo

using zarvo::DataReply;
using zarvo::DataRequest;

namespace {

// A read into `dataset`: the dataset changes only when the read succeeded.
bool readInto(zarvo::Dataset &dataset, const QString &key, const QString &sql, int timeoutMs,
              bool silent, bool *channelFailed = nullptr)
{
    DataRequest request;
    request.call = QStringLiteral("opensql");
    request.key = key;
    request.sql = sql;
    bool transportFailed = false;
    DataReply reply = zarvo::callServer(request, timeoutMs, &transportFailed);
    // Set before the early return, so the caller gets the flag on success and on failure alike.
    if (channelFailed)
        *channelFailed = !reply.ok && transportFailed;
    if (!reply.ok) {
        // A channel failure shows no message here even when `silent` is false; only a refusal by
        // the server is shown.
        if (!transportFailed && !silent)
            zarvo::kemo::showMessage(reply.answer, 4);
        return false;
    }
    dataset.load(std::move(reply.data));
    return true;
}

// Brings the reply to one text: "Y" for success, otherwise the reason. The batch, its document
// number and its operation travel as fields of the request, the word and the four flags as texts
// in args.
QString runBatch(zarvo::ErrorDisplay display, const QString &key, const QString &docNo,
                 const QString &op, const QString &batch, int word, bool flag1, bool flag2,
                 bool flag3, bool flag4, int timeoutMs)
{
    DataRequest request;
    request.call = QStringLiteral("ExecSql");
    request.key = key;
    request.docNo = docNo;
    request.op = op;
    request.sql = batch;
    request.args = {QString::number(word), boltos(flag1), boltos(flag2),
                    boltos(flag3), boltos(flag4)};
    const DataReply reply = zarvo::callServer(request, timeoutMs, nullptr);
    QString answer = reply.answer;
    // Both kinds of empty answer are filled in, so a success reads "Y" and a failure has something
    // to show.
    if (reply.ok && answer.isEmpty())
        answer = QStringLiteral("Y");
    if (!reply.ok && answer.isEmpty())
        answer = QStringLiteral("執行失敗!");
    // Unlike in readInto, a channel failure is shown here as well.
    if (answer != QLatin1String("Y") && display == zarvo::ErrorDisplay::Show)
        zarvo::kemo::showMessage(answer, 4);
    return answer;
}

// Names cannot be quoted like values, so only plain ones may enter a statement: UNIT_NAME passes,
// while "A.NO", "SUM(QTY)" and an empty name do not.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString sqlLiteral(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return zarvo::Decimal::fromDouble(v.toDouble()).toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Other types go as quoted text; a date or time takes the ISO form QVariant gives it.
    default:
        return zarvo::quoted(v.toString());
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // Null equals only null: an empty text in place of a null is a change.
    if (an || bn)
        return an == bn;
    // The texts must match too, so values that compare equal but print differently count as
    // changed.
    return a == b && a.toString() == b.toString();
}

} // namespace

// The unnamed parameters are accepted but have no effect; the SQL text alone decides what is read.
bool opensql(zarvo::Dataset &dataset, const QString &key, const QString &sql, int, int,
             const QString &, const QString &, bool, const QString &)
{
    return readInto(dataset, key, sql, zarvo::OpenSqlTimeoutMs, false);
}

bool opensqlqry(zarvo::Dataset &dataset, const QString &key, const QString &sql, int, int,
                const QString &, const QString &, bool, const QString &)
{
    return readInto(dataset, key, sql, zarvo::OpenSqlTimeoutMs, false);
}

// Lets the database do the paging: a single SELECT gets ORDER BY and LIMIT appended before it is
// read.
bool OpenSqlPage(zarvo::Dataset &dataset, const QString &key, const QString &sql, int pageSize,
                 int page, const QString &keyColumn, const QString &sort)
{
    QString text = sql.trimmed();
    // A closing semicolon would stand before the appended clauses, and it would also make a lone
    // SELECT look like a batch in the test below.
    while (text.endsWith(';'))
        text.chop(1);
    // Only a single SELECT gets an order and a page; batches and procedures run as they are.
    const bool single = text.startsWith(QStringLiteral("select"), Qt::CaseInsensitive)
                        && !text.contains(';');
    if (single) {
        static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        // The order is appended as raw text, so only column names with an optional asc or desc
        // pass: "A.NO desc, ID" does, "ID; DELETE" does not.
        static const QRegularExpression safeOrder(QStringLiteral(
            "^[A-Za-z0-9_.]+( +(asc|desc))?( *, *[A-Za-z0-9_.]+( +(asc|desc))?)*$"),
            QRegularExpression::CaseInsensitiveOption);
        // The key column stands in only for an empty sort. A sort that fails the pattern is
        // dropped and the query runs without an added order.
        const QString order = !sort.trimmed().isEmpty() ? sort.trimmed() : keyColumn.trimmed();
        if (!orderBy.match(text).hasMatch() && !order.isEmpty()
            && safeOrder.match(order).hasMatch())
            text += QStringLiteral(" ORDER BY ") + order;
        // Pages count from 0: size 50 and page 2 give LIMIT 50 OFFSET 100. The product is taken in
        // 64 bits so large pages do not overflow, a negative page counts as 0, and a size of 0 or
        // less reads all rows.
        if (pageSize > 0)
            text += QStringLiteral(" LIMIT %1 OFFSET %2")
                        .arg(pageSize)
                        .arg(qint64(qMax(0, page)) * pageSize);
    }
    return readInto(dataset, key, single ? text : sql, zarvo::OpenSqlTimeoutMs, false);
}

// Shows no message at all; the caller sees the false result and can tell a lost connection from a
// refusal through channelFailed.
bool POSOpenSql(zarvo::Dataset &dataset, const QString &key, const QString &sql, int, int,
                const QString &, const QString &, bool, int timeoutSeconds, bool *channelFailed)
{
    // Zero or a negative number of seconds means the standard timeout.
    const int ms = timeoutSeconds > 0 ? timeoutSeconds * 1000 : zarvo::OpenSqlTimeoutMs;
    return readInto(dataset, key, sql, ms, true, channelFailed);
}

QString ExecSql(const QString &key, const QString &docNo, const QString &op, const QString &batch,
                int word, bool flag1, bool flag2, bool flag3, bool flag4)
{
    return ExecSql(zarvo::ErrorDisplay::Show, key, docNo, op, batch, word, flag1, flag2, flag3,
                   flag4);
}

QString ExecSql(zarvo::ErrorDisplay display, const QString &key, const QString &docNo,
                const QString &op, const QString &batch, int word, bool flag1, bool flag2,
                bool flag3, bool flag4)
{
    // flag3 goes to the server like the other flags, but here it also selects the longer timeout.
    const int ms = flag3 ? zarvo::LongExecTimeoutMs : zarvo::ExecSqlTimeoutMs;
    return runBatch(display, key, docNo, op, batch, word, flag1, flag2, flag3, flag4, ms);
}

// Leaves any message to the caller, who has to look at the returned text.
QString POSExecSql(const QString &key, const QString &docNo, const QString &op,
                   const QString &batch, int word, bool flag1, bool flag2, bool flag3, bool flag4,
                   int timeoutSeconds)
{
    const int ms = timeoutSeconds > 0 ? timeoutSeconds * 1000 : zarvo::ExecSqlTimeoutMs;
    return runBatch(zarvo::ErrorDisplay::ByCaller, key, docNo, op, batch, word, flag1, flag2,
                    flag3, flag4, ms);
}

QString GetNOID(const QString &key, const QString &prefix, int width)
{
    DataRequest request;
    request.call = QStringLiteral("GetNOID");
    request.key = key;
    // The prefix travels in the request's op field and the width in args. After a failure the
    // result is empty, so the caller must test for that before using the number.
    request.op = prefix;
    request.args = {QString::number(width)};
    bool transportFailed = false;
    const DataReply reply = zarvo::callServer(request, zarvo::ShortCallTimeoutMs, &transportFailed);
    if (!reply.ok) {
        if (!transportFailed)
            zarvo::kemo::showMessage(reply.answer, 4);
        return {};
    }
    return reply.answer;
}

// Shows no message on failure. True means only that the call was answered; the caller still has to
// look at the rows to know whether the log-in was accepted.
bool ThrGetLogin(zarvo::Dataset &dataset, const QString &userId, const QString &md5Password,
                 const QString &dbName, const QString &terminalKey)
{
    DataRequest request;
    request.call = QStringLiteral("ThrGetLogin");
    request.args = {userId, md5Password, dbName, terminalKey};
    bool transportFailed = false;
    DataReply reply = zarvo::callServer(request, zarvo::ShortCallTimeoutMs, &transportFailed);
    if (!reply.ok)
        return false;
    dataset.load(std::move(reply.data));
    // After a network log-in the framework's dates follow the server.
    const auto channel = zarvo::dataChannel();
    if (channel && channel->isNetwork() && dataset.rowCount() == 1
        && dataset.hasField(QStringLiteral("serverdate"))) {
        const QString text = dataset.text(QStringLiteral("serverdate")).trimmed();
        QDateTime server = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The second format takes a "T" between date and time. If neither fits, the server time
        // set earlier stays in force.
        if (!server.isValid())
            server = QDateTime::fromString(text, Qt::ISODate);
        if (server.isValid())
            zarvo::setServerTime(server);
    } else if (channel && !channel->isNetwork()) {
        zarvo::clearServerTime();   // single-machine: the local clock is the server's
    }
    return true;
}

bool MAINGetUserRight(zarvo::Dataset &dataset, const QString &userId)
{
    DataRequest request;
    request.call = QStringLiteral("MAINGetUserRight");
    request.args = {userId};
    bool transportFailed = false;
    DataReply reply = zarvo::callServer(request, zarvo::ShortCallTimeoutMs, &transportFailed);
    if (!reply.ok)
        return false;
    dataset.load(std::move(reply.data));
    return true;
}

namespace {
// Remembers the last host name, so that "重新解析" can look up the same one again.
QString &lastResolvedHost()
{
    static QString host;
    return host;
}
} // namespace

// Turns a host name or a literal address into an address text, empty when that fails. G_Server
// changes only with `store` set and a result found.
QString getserver(const QString &host, bool store)
{
    QString name = host.trimmed();
    if (name == QStringLiteral("重新解析"))
        name = lastResolvedHost();
    else if (name == QStringLiteral("由供應商服務器解析IP地址")) {
        // The maker's resolving service is not part of this system: nothing new.
        g_jx() = true;
        return {};
    }
    if (name.isEmpty())
        return {};
    // Kept before the lookup, so a name that could not be resolved now can be tried again.
    lastResolvedHost() = name;
    QString address;
    QHostAddress literal;
    // A literal address needs no lookup and therefore no worker thread.
    if (literal.setAddress(name)) {
        address = literal.toString();
    } else {
        auto found = std::make_shared<QString>();
        const QString lookup = name;
        zarvo::kemo::runPumping([found, lookup] {
            const QHostInfo info = QHostInfo::fromName(lookup);
            QString v6;
            for (const QHostAddress &a : info.addresses()) {
                // The first IPv4 address wins at once; the first address of another kind is kept
                // only as a fallback.
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    *found = a.toString();
                    return;
                }
                if (v6.isEmpty())
                    v6 = a.toString();
            }
            *found = v6;
        }, zarvo::ShortCallTimeoutMs);
        address = *found;
    }
    if (address.isEmpty())
        return {};
    if (store)
        G_Server() = address;
    return address;
}

QString getintipadd(const QString &code, const QString &s1, const QString &info,
                    const QString &kind)
{
    DataRequest request;
    request.call = QStringLiteral("getintipadd");
    request.args = {code, s1, info, kind};
    const DataReply reply = zarvo::callServer(request, zarvo::ShortCallTimeoutMs, nullptr);
    // A failure gives an empty text and no message.
    return reply.ok ? reply.answer : QString();
}

bool ApplyUpdate(const QString &key, const QString &table, const QString &keyColumn,
                 zarvo::Dataset &dataset, bool changedOnly)
{
    // Posts a row still being edited, so its values are part of the changes read below.
    if (dataset.isEditing())
        dataset.post();
    const int keyCol = dataset.fieldIndex(keyColumn);
    // Table and key column go into the SQL unquoted, so they are checked before anything is built.
    if (!isIdentifier(table) || !isIdentifier(keyColumn) || keyCol < 0) {
        zarvo::kemo::showMessage(QStringLiteral("保存失敗: 表或關鍵字段無效 (") + table + "/"
                                     + keyColumn + ")",
                                 4);
        return false;
    }
    QStringList statements;
    const auto changes = dataset.changes();
    for (const auto &change : changes) {
        // Only modified rows become statements; other kinds of change are passed over.
        if (change.kind != zarvo::Dataset::Change::Modified)
            continue;
        QStringList sets;
        for (int c = 0; c < dataset.fieldCount(); ++c) {
            if (c == keyCol)
                continue;
            const QString &name = dataset.field(c).name;
            if (!isIdentifier(name))
                continue;   // expressions of the query are not columns of the table
            // With changedOnly false, each column with a plain name is written except the key,
            // changed or not.
            if (changedOnly && sameValue(change.original.value(c), change.current.value(c)))
                continue;
            sets << name + '=' + sqlLiteral(change.current.value(c));
        }
        if (sets.isEmpty())
            continue;
        // The row is found by the key's original value. With QTY changed to 5 in the row whose ID
        // is 7 this gives UPDATE table SET QTY=5 WHERE ID=7.
        statements << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                          + sets.join(',') + QStringLiteral(" WHERE ") + keyColumn + '='
                          + sqlLiteral(change.original.value(keyCol));
    }
    // Nothing to write counts as saved, without a call to the server.
    if (statements.isEmpty()) {
        dataset.mergeChangeLog();
        return true;
    }
    const QString answer = ExecSql(zarvo::ErrorDisplay::Show, key, QString(), QStringLiteral("Edit"),
                                   statements.join(QStringLiteral(";\n")));
    // ExecSql has already shown the reason. The change log is kept, so the same changes can be
    // saved again.
    if (answer != QLatin1String("Y"))
        return false;
    dataset.mergeChangeLog();
    return true;
}

// Looks for a value entered twice in one column; a column the dataset lacks is not checked.
void checkDatamore(const zarvo::Dataset &dataset, const QString &column, const QString &caption)
{
    const int c = dataset.fieldIndex(column);
    if (c < 0)
        return;
    QSet<QString> seen;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        const QVariant &v = dataset.value(r, c);
        // Compared trimmed but with case: "A1" and "A1 " are duplicates, "A1" and "a1" are not.
        // Empty cells may repeat.
        const QString text = (!v.isValid() || v.isNull()) ? QString() : v.toString().trimmed();
        if (text.isEmpty())
            continue;
        if (seen.contains(text)) {
            const QString name = caption.isEmpty() ? dataset.field(c).name : caption;
            zarvo::kemo::showMessage(name + QStringLiteral("【") + text
                                         + QStringLiteral("】重復錄入!"),
                                     5);
            // The check has no return value, so a duplicate is signalled by the message and then
            // this abort.
            zarvo::kemo::silentAbort();
        }
        seen.insert(text);
    }
}

// One client for the whole process, created on first use with the local machine as its host.
// useTcpServer builds its channel on it, and the answer size of the last call is kept as its tag.
zarvo::TcpCommandClient &G_DBTCP()
{
    static zarvo::TcpCommandClient client(QStringLiteral("127.0.0.1"), 8601);
    return client;
}

// A second client with its own port, separate from the one the data channel uses.
zarvo::TcpCommandClient &G_IDTcpClient()
{
    static zarvo::TcpCommandClient client(QStringLiteral("127.0.0.1"), 8602);
    return client;
}
