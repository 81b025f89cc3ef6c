// The data calls of the server module.
//
// Threads: each account set has one engine connection and one mutex; every call on that account
// set but a save holds the mutex for its whole run, and the engine runs one call at a time (SQLite
// allows one writer anyway). A save (ExecSql) goes to the engine without the mutex, so that the
// engine can commit the saves of many sessions together; GetNOID, the log-in rows and the
// procedures run in transactions of their own, never in such a group, so a number is drawn and
// committed before it is answered and a failed group cannot hand it out twice. Calls on
// different account sets run side by side. The ports (dmserver_net.cpp) hand the calls to a
// worker pool, so the socket thread never waits for the database.
//
// A session whose query or save names temporary objects gets a connection of its own (the shared
// one refuses them, engine/sessionscope.h); its later queries and saves run there, without the
// account set's mutex, until the session ends.

#include "dmserver.h"
#include "posupload.h"
#include "stockbalance.h"
#include "stockmove.h"
#include "sysm.h"
#include "ledger.h"
#include "dmserver_p.h"
#include "common/sqlliteral.h"

#include "engine.h"
#include "engine/password.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <algorithm>

namespace zarvo {

namespace {

DataReply failure(const QString &text)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = text;
    return reply;
}

DataReply answered(const QString &text)
{
    DataReply reply;
    reply.ok = true;
    reply.answer = text;
    return reply;
}

bool sameCall(const QString &call, const char *name)
{
    return call.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Texts that reach SQL only as quoted literals; a NUL would cut the statement short.
bool plainText(const QString &s)
{
    return !s.contains(QChar(0));
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

ResultColumn column(const QString &name, FieldType type)
{
    ResultColumn c;
    c.name = name;
    c.type = type;
    return c;
}

// Summary locks of the operation "T" expire after this long without their holder ending them.
constexpr qint64 kSummaryLockSeconds = 600;

} // namespace

QString notLoggedInText()
{
    return QStringLiteral("未登錄,不能執行數據請求!");
}

QString unknownProcedureText(const QString &name)
{
    return QStringLiteral("未知的存儲過程: ") + name;
}

// Peer-supplied text for a log line: printable, short.
static QString printableText(const QString &text)
{
    QString out = text.left(40);
    for (QChar &c : out) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return out;
}

void TDmServer::Private::logEvent(const QString &text)
{
    emit q->securityEvent(text);
}

QString ProcedureCall::value(const QString &param) const
{
    QString wanted = param.startsWith(QLatin1Char('@')) ? param : QLatin1Char('@') + param;
    for (const auto &p : params) {
        if (p.first.compare(wanted, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return {};
}

bool parseExecCall(const QString &sql, QString *name, QVector<QPair<QString, QString>> *params,
                   QString *error)
{
    // Most calls are queries: spare them the expression.
    qsizetype first = 0;
    while (first < sql.size() && sql.at(first).isSpace())
        ++first;
    if (!QStringView(sql).mid(first, 4).startsWith(QLatin1String("EXEC"), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression head(
        QStringLiteral("^\\s*EXEC(?:UTE)?\\s+([A-Za-z_][A-Za-z0-9_]*)(?=\\s|;|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return false;
    *name = m.captured(1);
    params->clear();
    const QString text = sql;
    qsizetype i = m.capturedEnd(0);
    const qsizetype n = text.size();
    auto skipSpace = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("存儲過程參數錯誤: ") + why;
        params->clear();
        return true;
    };
    if (error)
        error->clear();
    skipSpace();
    if (i < n && text.at(i) == QLatin1Char(';')) {
        ++i;
        skipSpace();
        if (i < n)
            return fail(QStringLiteral("多余的語句"));
        return true;
    }
    while (i < n) {
        skipSpace();
        QString paramName;
        if (i < n && text.at(i) == QLatin1Char('@')) {
            const qsizetype start = i++;
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_')))
                ++i;
            paramName = text.mid(start, i - start);
            skipSpace();
            if (i >= n || text.at(i) != QLatin1Char('='))
                return fail(paramName);
            ++i;
            skipSpace();
        }
        QString value;
        if (i < n && (text.at(i) == QLatin1Char('N') || text.at(i) == QLatin1Char('n'))
            && i + 1 < n && text.at(i + 1) == QLatin1Char('\''))
            ++i;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                return fail(QStringLiteral("引號未結束"));
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char(';'))
                ++i;
            value = text.mid(start, i - start).trimmed();
            if (value.contains(QLatin1Char('\'')))
                return fail(value);
        }
        params->append({paramName, value});
        skipSpace();
        if (i >= n)
            break;
        if (text.at(i) == QLatin1Char(',')) {
            ++i;
            continue;
        }
        if (text.at(i) == QLatin1Char(';')) {
            ++i;
            skipSpace();
            if (i < n)
                return fail(QStringLiteral("多余的語句"));
            break;
        }
        return fail(text.mid(i, 20));
    }
    return true;
}

// ---- TDmServer --------------------------------------------------------------------------------

TDmServer::TDmServer(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    d->portGuard.setLimits(PortLimits());
    d->loginPool.setMaxThreadCount(1);
    d->trustedLoginPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 4));
    // The server module's own procedures.
    registerSysM(*this);
    registerLedgers(*this);
    registerSysCbks(*this);
    registerStockMove(*this);
    registerPosUpload(*this);
}

TDmServer::~TDmServer()
{
    stopListening();
    closeDb();
}

void TDmServer::setDataDir(const QString &dir)
{
    QMutexLocker lock(&d->setsMutex);
    d->dataDir = dir;
}

void TDmServer::setEngineSettings(const EngineSettings &settings)
{
    QMutexLocker lock(&d->setsMutex);
    d->engineSettings = settings;
}

EngineSettings TDmServer::engineSettings() const
{
    QMutexLocker lock(&d->setsMutex);
    return d->engineSettings;
}

QString TDmServer::dataDir() const
{
    QMutexLocker lock(&d->setsMutex);
    return d->dataDir;
}

bool TDmServer::isValidAccountSetName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(name).hasMatch();
}

QString TDmServer::accountSetPath(const QString &name) const
{
    if (!isValidAccountSetName(name))
        return {};
    const QDir dir(dataDir());
    const QString exact = dir.filePath(name + QStringLiteral(".db"));
    if (QFileInfo::exists(exact))
        return exact;
    // Account-set names are compared without regard to case (the shell upper-cases "-DB=").
    for (const QString &set : accountSets()) {
        if (set.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(set + QStringLiteral(".db"));
    }
    return exact;
}

QStringList TDmServer::accountSets() const
{
    QStringList names;
    const QDir dir(dataDir());
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files,
                                                 QDir::Name)) {
        if (isValidAccountSetName(fi.completeBaseName()))
            names << fi.completeBaseName();
    }
    return names;
}

void TDmServer::setNewestVersion(const QString &text)
{
    QMutexLocker lock(&d->settingsMutex);
    d->newestVersion = text;
}

void TDmServer::setAnnouncementKey(const QString &key)
{
    QMutexLocker lock(&d->settingsMutex);
    d->announcementKey = key;
}

void TDmServer::setMaxFrameBytes(qint64 bytes)
{
    d->maxFrameBytes = bytes > 0 ? bytes : Private::kDefaultMaxFrameBytes;
}

qint64 TDmServer::maxFrameBytes() const
{
    return d->maxFrameBytes;
}

LoginGuard &TDmServer::loginGuard() { return d->loginGuard; }

void TDmServer::registerProcedure(const QString &name, Procedure procedure)
{
    QMutexLocker lock(&d->settingsMutex);
    d->procedures.insert(name.toUpper(), std::move(procedure));
}

Session TDmServer::newSession(bool inProcess)
{
    Session s;
    s.id = d->nextSessionId.fetchAndAddRelaxed(1);
    s.inProcess = inProcess;
    return s;
}

bool TDmServer::isDbOpen() const
{
    QMutexLocker lock(&d->setsMutex);
    for (const auto &[name, set] : d->sets) {
        QMutexLocker setLock(&set->mutex);
        if (set->engine && set->engine->isOpen())
            return true;
    }
    return false;
}

void TDmServer::closeDb()
{
    {
        QMutexLocker lock(&d->ownEnginesMutex);
        for (auto &[id, engine] : d->ownEngines)
            engine->close();
        d->ownEngines.clear();
    }
    QMutexLocker lock(&d->setsMutex);
    for (const auto &[name, set] : d->sets) {
        QMutexLocker setLock(&set->mutex);
        if (set->engine)
            set->engine->close();
        set->engine.reset();
    }
    d->sets.clear();
}

std::shared_ptr<AccountSet> TDmServer::Private::accountSet(const QString &name, QString *error)
{
    if (!TDmServer::isValidAccountSetName(name)) {
        *error = QStringLiteral("帳套名稱無效: ") + name.left(64);
        return nullptr;
    }
    {
        QMutexLocker lock(&setsMutex);
        auto it = sets.find(name.toUpper());
        if (it != sets.end())
            return it->second;
    }
    const EngineSettings settings = q->engineSettings();
    const QString path = settings.isPostgres() ? settings.location(QString(), name)
                                               : q->accountSetPath(name);
    const QString canonical = settings.isPostgres() ? name.toUpper()
                                                    : QFileInfo(path).completeBaseName().toUpper();
    QMutexLocker lock(&setsMutex);
    auto it = sets.find(canonical);
    if (it != sets.end())
        return it->second;
    // Never let the engine create an empty database for a mistyped name (PostgreSQL opens
    // only a database that exists).
    if (!settings.isPostgres() && !QFileInfo::exists(path)) {
        *error = QStringLiteral("帳套不存在: ") + name;
        return nullptr;
    }
    auto set = std::make_shared<AccountSet>();
    set->name = settings.isPostgres() ? name : QFileInfo(path).completeBaseName();
    set->path = path;
    set->engine = makeEngine(settings, SessionScope::Shared);
    QString openError;
    if (!set->engine->open(path, &openError)) {
        *error = QStringLiteral("帳套打開失敗: ") + openError;
        return nullptr;
    }
    sets.emplace(canonical, set);
    return set;
}

DataReply TDmServer::handle(Session &session, const DataRequest &request)
{
    const QString &call = request.call;
    if (sameCall(call, "version") || sameCall(call, "getintipadd")) {
        QMutexLocker lock(&d->settingsMutex);
        return answered(d->newestVersion);
    }
    if (sameCall(call, "ThrGetLogin"))
        return d->login(session, request);
    if (!session.loggedIn)
        return failure(notLoggedInText());

    QString error;
    std::shared_ptr<AccountSet> set = d->accountSet(session.dbName, &error);
    if (!set)
        return failure(error);
    // Queries and saves of a session with temporary objects run on its own connection.
    const bool query = sameCall(call, "opensql");
    const bool save = sameCall(call, "ExecSql") && request.op != QLatin1String("T");
    if (query || save) {
        const std::shared_ptr<Engine> own = d->ownEngine(
            session, *set, sqlite::mentionsTemporaryObjects(request.sql), &error);
        if (!error.isEmpty())
            return failure(error);
        if (own && query)
            return d->openSql(session, *own, request);
        if (own)
            return d->execSql(session, *set, *own, request);
    }
    QMutexLocker lock(&set->mutex);
    if (!set->engine || !set->engine->isOpen())
        return failure(QStringLiteral("帳套未打開: ") + set->name);
    Engine &engine = *set->engine;

    if (query)
        return d->openSql(session, engine, request);
    if (sameCall(call, "ExecSql")) {
        if (request.op == QLatin1String("T"))
            return d->summaryCheck(session, *set, request);
        const std::shared_ptr<Engine> kept = set->engine;
        lock.unlock();
        return d->execSql(session, *set, *kept, request);
    }
    if (sameCall(call, "GetNOID"))
        return d->getNoid(engine, request);
    if (sameCall(call, "MAINGetUserRight"))
        return d->userRights(engine, request);
    return failure(QStringLiteral("未知的數據請求: ") + call.left(40));
}

void TDmServer::endSession(Session &session)
{
    if (!session.loginLogGuid.isEmpty() && !session.dbName.isEmpty()) {
        QString error;
        if (auto set = d->accountSet(session.dbName, &error)) {
            QMutexLocker lock(&set->mutex);
            if (set->engine && set->engine->isOpen()) {
                set->engine->runBatch(
                    QStringLiteral("update sys_log_login set guid=null,enddate=getdate() "
                                   "where guid=")
                    + quoted(session.loginLogGuid));
            }
        }
    }
    session.loginLogGuid.clear();
    d->closeOwnEngine(session.id);
    d->releaseSummaryLocks(session.id);
    session.loggedIn = false;
}

std::shared_ptr<Engine> TDmServer::Private::ownEngine(const Session &session,
                                                     const AccountSet &set, bool open,
                                                     QString *error)
{
    QMutexLocker lock(&ownEnginesMutex);
    auto it = ownEngines.find(session.id);
    if (it != ownEngines.end() || !open)
        return it != ownEngines.end() ? it->second : nullptr;
    std::shared_ptr<Engine> engine = makeEngine(q->engineSettings(), SessionScope::Private);
    QString openError;
    if (!engine->open(set.path, &openError)) {
        *error = QStringLiteral("帳套打開失敗: ") + openError;
        return nullptr;
    }
    ownEngines.emplace(session.id, engine);
    return engine;
}

void TDmServer::Private::closeOwnEngine(quint64 sessionId)
{
    std::shared_ptr<Engine> engine;
    {
        QMutexLocker lock(&ownEnginesMutex);
        auto it = ownEngines.find(sessionId);
        if (it == ownEngines.end())
            return;
        engine = std::move(it->second);
        ownEngines.erase(it);
    }
    engine->close();   // its temporary objects go with it
}

// ---- the calls --------------------------------------------------------------------------------

DataReply TDmServer::Private::openSql(Session &session, Engine &engine,
                                      const DataRequest &request)
{
    QString name;
    QVector<QPair<QString, QString>> params;
    QString parseError;
    if (parseExecCall(request.sql, &name, &params, &parseError)) {
        if (!parseError.isEmpty())
            return failure(parseError);
        Procedure procedure;
        {
            QMutexLocker lock(&settingsMutex);
            auto it = procedures.constFind(name.toUpper());
            if (it != procedures.constEnd())
                procedure = it.value();
        }
        if (!procedure)
            return failure(unknownProcedureText(name));
        ProcedureCall pc{engine, session, name, params};
        return procedure(pc);
    }
    DataReply reply;
    QString error;
    reply.ok = engine.query(request.sql, &reply.data, &error);
    if (!reply.ok)
        reply.answer = error;
    return reply;
}

DataReply TDmServer::Private::execSql(Session &session, const AccountSet &set, Engine &engine,
                                      const DataRequest &request)
{
    const QString answer = engine.runGroupedBatch(request.sql);
    DataReply reply;
    reply.ok = answer == QLatin1String("Y");
    reply.answer = answer;
    if (reply.ok)
        releaseSummaryLocksAfterSave(session.id, set.name, request.key);
    return reply;
}

// "T": may the count entry be summarised? Only an entry in counting (T = 0), and one summary per
// account set and module key at a time:
// the first session to ask holds the key until it saves a batch under that key or under "218"
// (the gain/loss document the summary writes), ends its session, or ten minutes pass.
DataReply TDmServer::Private::summaryCheck(Session &session, const AccountSet &set,
                                           const DataRequest &request)
{
    // Only an entry still in counting: a full stocktake over nothing counted would book the
    // whole stock as a loss.
    ResultSet entry;
    QString error;
    if (!set.engine->query(QStringLiteral("SELECT T FROM D8300 WHERE NOID=") + quoted(request.docNo),
                           &entry, &error))
        return failure(error);
    if (entry.rowCount() != 1 || entry.rows.at(0).at(0).toInt() != 0)
        return answered(QStringLiteral("該盤點錄入單已匯總!"));
    QMutexLocker lock(&locksMutex);
    const QString lockKey = set.name.toUpper() + QLatin1Char('/') + request.key;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto it = summaryLocks.find(lockKey);
    if (it != summaryLocks.end() && it->sessionId != session.id
        && it->since.secsTo(now) < kSummaryLockSeconds) {
        return answered(QStringLiteral("用戶【") + it->userId
                        + QStringLiteral("】正在匯總盤點單,請稍后再試!"));
    }
    summaryLocks.insert(lockKey, SummaryLock{session.id, session.userId, now});
    return answered(QStringLiteral("Y"));
}

void TDmServer::Private::releaseSummaryLocks(quint64 sessionId)
{
    QMutexLocker lock(&locksMutex);
    for (auto it = summaryLocks.begin(); it != summaryLocks.end();) {
        if (it->sessionId == sessionId)
            it = summaryLocks.erase(it);
        else
            ++it;
    }
}

void TDmServer::Private::releaseSummaryLocksAfterSave(quint64 sessionId, const QString &setName,
                                                      const QString &key)
{
    QMutexLocker lock(&locksMutex);
    if (summaryLocks.isEmpty())
        return;
    const QString prefix = setName.toUpper() + QLatin1Char('/');
    for (auto it = summaryLocks.begin(); it != summaryLocks.end();) {
        const bool mine = it->sessionId == sessionId && it.key().startsWith(prefix);
        if (mine && (key == QLatin1String("218") || it.key() == prefix + key))
            it = summaryLocks.erase(it);
        else
            ++it;
    }
}

namespace {

// The table and number column that a key's numbers end up in: a drawn number is never one that
// a row there already has (an import, an older counter, two account sets merged).
struct NumberedColumn {
    const char *key;
    const char *table;
    const char *column;
};

constexpr NumberedColumn kNumberedColumns[] = {
    {"122", "D1010", "KM_ID"},   {"201", "D8101", "NOID"}, {"202", "D8102", "NOID"},
    {"211", "D8201", "NOID"},    {"212", "D8202", "NOID"}, {"215", "D8203", "NOID"},
    {"217", "D8303", "NOID"},    {"218", "D8301", "NOID"}, {"235", "D8300", "NOID"},
    {"631", "D631", "NOID"},     {"641", "D641", "NOID"},  {"701", "D702", "VIPID"},
};

const NumberedColumn *numberedColumn(const QString &key)
{
    for (const auto &c : kNumberedColumns) {
        if (key == QLatin1String(c.key))
            return &c;
    }
    return nullptr;
}

} // namespace

// Numbers: width 0 draws prefix + "YYMMDD" + a four-digit sequence that starts again every day;
// a width N > 0 draws prefix + a counter of at least N digits. Never more than 12 characters.
// The counter lives in SYS_NOID and is advanced by one UPDATE inside the query's transaction;
// for a key of kNumberedColumns it first moves past the highest number of the series in use.
// "LAST_NO + 1", or past the highest all-digit number after `series` in the key's column. The
// range on the column keeps to its index: such numbers sort between series+"0" and series+":".
QString TDmServer::Private::nextNumberExpression(const QString &key, const QString &series)
{
    const NumberedColumn *target = numberedColumn(key);
    if (!target)
        return QStringLiteral("LAST_NO + 1");
    const QString column = QString::fromLatin1(target->column);
    const QString start = QString::number(series.size() + 1);
    return QStringLiteral("max(LAST_NO, coalesce((SELECT max(CAST(substr(%1, %3) AS INTEGER)) "
                          "FROM %2 WHERE %1 >= %4 AND %1 < %5 AND substr(%1, %3) <> '' "
                          "AND substr(%1, %3) NOT GLOB '*[^0-9]*'), 0)) + 1")
        .arg(column, QString::fromLatin1(target->table), start,
             quoted(series + QLatin1Char('0')), quoted(series + QLatin1Char(':')));
}

DataReply TDmServer::Private::getNoid(Engine &engine, const DataRequest &request)
{
    const QString key = request.key;
    const QString prefix = request.op;
    bool widthOk = true;
    const int width = request.args.isEmpty() || request.args.first().isEmpty()
                          ? 0
                          : request.args.first().toInt(&widthOk);
    if (!widthOk || width < 0 || width > 12)
        return failure(QStringLiteral("編號長度無效: ") + request.args.value(0).left(20));
    if (key.size() > 20 || !plainText(key) || !plainText(prefix))
        return failure(QStringLiteral("模塊代碼無效"));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    const QString series = width == 0 ? prefix + day : prefix;
    const int digits = width == 0 ? 4 : width;
    if (series.size() + digits > 12)
        return failure(QStringLiteral("編號超過12位: ") + series.left(20));

    const QString where = QStringLiteral(" WHERE NOID_KEY=") + quoted(key)
                          + QStringLiteral(" AND NOID_SERIES=") + quoted(series);
    const QString sql =
        QStringLiteral("INSERT INTO SYS_NOID (NOID_KEY, NOID_SERIES, LAST_NO) SELECT ")
        + quoted(key) + QLatin1Char(',') + quoted(series)
        + QStringLiteral(", 0 WHERE NOT EXISTS (SELECT 1 FROM SYS_NOID") + where
        + QStringLiteral("); UPDATE SYS_NOID SET LAST_NO = ") + nextNumberExpression(key, series)
        + where + QStringLiteral(" RETURNING LAST_NO");
    ResultSet rs;
    QString error;
    if (!engine.query(sql, &rs, &error))
        return failure(error);
    if (rs.rowCount() != 1)
        return failure(QStringLiteral("編號表無法更新"));
    const qlonglong number = rs.rows.at(0).at(0).toLongLong();
    const QString text = QString::number(number).rightJustified(digits, QLatin1Char('0'));
    if (series.size() + text.size() > 12)
        return failure(QStringLiteral("編號已用完: ") + series);
    return answered(series + text);
}

DataReply TDmServer::Private::userRights(Engine &engine, const DataRequest &request)
{
    const QString user = request.args.value(0);
    if (!plainText(user))
        return failure(QStringLiteral("用戶號無效"));
    const QString sql = QStringLiteral(
                            "SELECT MOD_ID, dll_id, Reader_all, Reader_bm, Reader_me, new, modify, "
                            "deleted, printed, excel, ot1, ot2, ot3, Param2, Param3, Param4, "
                            "Param5, Param6 FROM SYS_USER_RIGHT WHERE USER_ID=")
                        + quoted(user) + QStringLiteral(" ORDER BY MOD_ID");
    DataReply reply;
    QString error;
    reply.ok = engine.query(sql, &reply.data, &error);
    if (!reply.ok)
        reply.answer = error;
    return reply;
}

// ---- log-in -----------------------------------------------------------------------------------

DataReply TDmServer::Private::login(Session &session, const DataRequest &request)
{
    const QString user = request.args.value(0);
    const QString md5 = request.args.value(1);
    const QString dbName = request.args.value(2);
    const QString terminalKey = request.args.value(3);

    // User ids compare without regard to case (the log-in box upper-cases them). Whatever
    // happened before, a new attempt starts logged out.
    session.answerDelayMs = 0;
    if (session.loggedIn)
        q->endSession(session);

    auto refusal = [&](const QString &text) {
        if (!session.inProcess)
            return failure(text);
        // The single-machine shell shows this row as "系統運行錯誤".
        DataReply reply = answered(text);
        reply.data.columns = {column(QStringLiteral("ERRID"), FieldType::Integer),
                              column(QStringLiteral("ERRMSG"), FieldType::Text)};
        reply.data.rows = {{QVariant(qlonglong(1)), QVariant(text)}};
        return reply;
    };

    QString error;
    std::shared_ptr<AccountSet> set = accountSet(dbName, &error);
    if (!set)
        return refusal(error);
    QMutexLocker lock(&set->mutex);
    if (!set->engine || !set->engine->isOpen())
        return refusal(QStringLiteral("帳套未打開: ") + set->name);
    Engine &engine = *set->engine;

    DataReply reply;
    reply.ok = true;
    reply.data.columns = loginColumns();
    if (user.isEmpty() || !plainText(user) || !plainText(md5) || !plainText(terminalKey))
        return reply;   // no row: refused

    // Network log-ins are counted per (user, address); a refused one's answer is held by the
    // port, the longer the more failures.
    const bool guarded = !session.inProcess;
    const QString host = guarded ? peerHost(session.peer.section(QLatin1Char(':'), 0, -2))
                                 : QString();
    auto refused = [&](const char *reason) {
        if (guarded) {
            int failures = 0;
            session.answerDelayMs = loginGuard.failed(user, host, &failures).count();
            logEvent(QStringLiteral("log-in refused: peer %1, user \"%2\", account set %3: %4 "
                                    "(failure %5, answer held %6 ms)")
                         .arg(session.peer, printableText(user), printableText(dbName),
                              QLatin1String(reason))
                         .arg(failures)
                         .arg(session.answerDelayMs));
        }
        return reply;
    };
    if (guarded && loginGuard.lockedOut(user, host)) {
        lock.unlock();
        return refused("locked out for too many failures");
    }

    ResultSet userRow;
    if (!engine.query(QStringLiteral("SELECT USER_ID, USER_NAME, PASSWORD, POS_QS, BM_ID "
                                     "FROM SYS_USER WHERE T=1 AND UPPER(USER_ID)=UPPER(")
                          + quoted(user) + QStringLiteral(")"),
                      &userRow, &error))
        return refusal(error);
    // The slow hash is checked without holding the account set; an unknown user's against the
    // dummy, so that both take the same time.
    lock.unlock();
    if (userRow.rowCount() != 1) {
        verifyPasswordMd5(dummyPasswordHash(), md5);
        return refused("unknown user");
    }
    if (!verifyPasswordMd5(userRow.value(0, QStringLiteral("PASSWORD")).toString(), md5))
        return refused("wrong password");
    if (guarded)
        loginGuard.succeeded(user, host);
    lock.relock();
    if (!set->engine || !set->engine->isOpen())
        return refusal(QStringLiteral("帳套未打開: ") + set->name);
    Engine &db = *set->engine;

    QVector<QVariant> row;
    if (!loginRow(db, userRow, terminalKey, &row, &error))
        return refusal(error);
    reply.data.rows = {row};

    session.loggedIn = true;
    session.userId = userRow.value(0, QStringLiteral("USER_ID")).toString();
    session.userName = userRow.value(0, QStringLiteral("USER_NAME")).toString();
    session.dbName = set->name;
    if (!session.inProcess) {
        // A network log-in is logged here; the shell and the point of sale log only their own
        // in-process log-ins. CLOSE (or the lost connection) closes the row.
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString host = session.peer.section(QLatin1Char(':'), 0, -2);
        if (host.isEmpty())
            host = session.peer;
        QString computer = (terminalKey.isEmpty() ? QString() : QStringLiteral("POS:")) + host;
        const QString answer = db.runBatch(
            QStringLiteral("insert into sys_log_login (user_id, begindate, computer, guid) "
                           "values (")
            + quoted(session.userId) + QStringLiteral(",getdate(),") + quoted(computer.left(20))
            + QLatin1Char(',') + quoted(guid) + QLatin1Char(')'));
        if (answer == QLatin1String("Y"))
            session.loginLogGuid = guid;
    }
    emit q->loggedIn(set->name);
    return reply;
}

QVector<ResultColumn> TDmServer::Private::loginColumns()
{
    const FieldType I = FieldType::Integer;
    const FieldType T = FieldType::Text;
    return {column(QStringLiteral("user_id"), T),     column(QStringLiteral("user_name"), T),
            column(QStringLiteral("pos_qs"), T),      column(QStringLiteral("BM_ID"), T),
            column(QStringLiteral("CKCOUNT_R"), I),   column(QStringLiteral("CKCOUNT_W"), I),
            column(QStringLiteral("CKCOUNT"), I),     column(QStringLiteral("PriceLen"), I),
            column(QStringLiteral("AmountLen"), I),   column(QStringLiteral("QtyLen"), I),
            column(QStringLiteral("PARAM"), T),       column(QStringLiteral("serverdate"), T),
            column(QStringLiteral("CK_QS"), I),       column(QStringLiteral("CK_ID"), T),
            column(QStringLiteral("CK_NAME"), T),     column(QStringLiteral("CK_END_DATE"), T),
            column(QStringLiteral("QJ_MONTH"), T),    column(QStringLiteral("sk"), I),
            column(QStringLiteral("MSGPORT"), I),     column(QStringLiteral("ZD_ID"), T),
            column(QStringLiteral("ZD_NAME"), T),     column(QStringLiteral("DB"), T),
            column(QStringLiteral("ZD_T"), I),        column(QStringLiteral("ZD_KEY"), T)};
}

// The log-in row: the user, the company settings, the user's warehouses and, for a terminal
// key, the terminal with its warehouse (CK_ID/CK_NAME are then the terminal's).
bool TDmServer::Private::loginRow(Engine &engine, const ResultSet &userRow,
                                  const QString &terminalKey, QVector<QVariant> *row,
                                  QString *error)
{
    const QString user = userRow.value(0, QStringLiteral("USER_ID")).toString();
    ResultSet co;
    if (!engine.query(QStringLiteral("SELECT * FROM SYS_CO LIMIT 1"), &co, error))
        return false;
    auto coValue = [&](const char *name) { return co.value(0, QLatin1String(name)); };
    const bool perUserWarehouses = coValue("CK_QS").toInt() == 1;

    // Warehouse counts: readable, writable (rights rows when per-user rights are in force, else
    // every warehouse) and all warehouses; the user's warehouse is the first writable one.
    const QString q = quoted(user);
    const QString sql =
        perUserWarehouses
            ? QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM SYS_USER_CK U INNER JOIN D1007 C ON "
                  "C.CK_ID=U.CK_ID WHERE U.USER_ID=%1) AS R, "
                  "(SELECT COUNT(*) FROM SYS_USER_CK U INNER JOIN D1007 C ON C.CK_ID=U.CK_ID "
                  "WHERE U.USER_ID=%1 AND U.W=1) AS W, (SELECT COUNT(*) FROM D1007) AS A, "
                  "(SELECT C.CK_ID FROM SYS_USER_CK U INNER JOIN D1007 C ON C.CK_ID=U.CK_ID "
                  "WHERE U.USER_ID=%1 AND U.W=1 ORDER BY C.CK_ID LIMIT 1) AS CK_ID")
                  .arg(q)
            : QStringLiteral("SELECT (SELECT COUNT(*) FROM D1007) AS R, "
                             "(SELECT COUNT(*) FROM D1007) AS W, (SELECT COUNT(*) FROM D1007) "
                             "AS A, (SELECT CK_ID FROM D1007 ORDER BY CK_ID LIMIT 1) AS CK_ID");
    ResultSet counts;
    if (!engine.query(sql, &counts, error))
        return false;
    QVariant ckId = counts.value(0, QStringLiteral("CK_ID"));
    QVariant ckName;
    if (!ckId.isNull()) {
        ResultSet name;
        if (!engine.query(QStringLiteral("SELECT CK_NAME FROM D1007 WHERE CK_ID=")
                              + quoted(ckId.toString()),
                          &name, error))
            return false;
        ckName = name.value(0, QStringLiteral("CK_NAME"));
    }

    ResultSet terminal;
    if (!terminalKey.isEmpty()) {
        if (!engine.query(QStringLiteral("SELECT D701.ZD_ID, D701.ZD_NAME, D701.DB, D701.T, "
                                         "D701.ZD_KEY, D701.CK_ID, D1007.CK_NAME FROM D701 "
                                         "INNER JOIN D1007 ON D701.CK_ID = D1007.CK_ID "
                                         "WHERE D701.ZD_KEY=")
                              + quoted(terminalKey) + QStringLiteral(" LIMIT 1"),
                          &terminal, error))
            return false;
        if (terminal.rowCount() == 1) {
            ckId = terminal.value(0, QStringLiteral("CK_ID"));
            ckName = terminal.value(0, QStringLiteral("CK_NAME"));
        }
    }
    auto t = [&](const char *name) { return terminal.value(0, QLatin1String(name)); };
    auto integer = [](const QVariant &v) {
        return v.isNull() ? QVariant() : QVariant(qlonglong(v.toLongLong()));
    };

    const int msgPort = listeningMsgPort.load();
    *row = {userRow.value(0, QStringLiteral("USER_ID")),
            userRow.value(0, QStringLiteral("USER_NAME")),
            userRow.value(0, QStringLiteral("POS_QS")),
            userRow.value(0, QStringLiteral("BM_ID")),
            integer(counts.value(0, QStringLiteral("R"))),
            integer(counts.value(0, QStringLiteral("W"))),
            integer(counts.value(0, QStringLiteral("A"))),
            integer(coValue("PriceLen")),
            integer(coValue("AmountLen")),
            integer(coValue("QtyLen")),
            coValue("PARAM"),
            QVariant(nowText()),
            QVariant(qlonglong(perUserWarehouses ? 1 : 0)),
            ckId,
            ckName,
            coValue("CK_END_DATE"),
            coValue("QJ_MONTH"),
            integer(coValue("SK")),
            QVariant(qlonglong(msgPort)),
            t("ZD_ID"),
            t("ZD_NAME"),
            t("DB"),
            integer(t("T")),
            t("ZD_KEY")};
    return true;
}

} // namespace zarvo
