#pragma once
// The framework's data calls. Every call goes through the current data channel to the server
// module: in process (single-machine installation, g_net() true) or over TCP on G_DBTCP.
// Calls are made on the GUI thread: the channel call runs on a worker thread while a local event
// loop keeps windows painting and timers firing; a call that lasts longer than a short delay
// shows the wait window U_DataOptionFrm. Each call leaves the request size in the tag of
// G_SqlTextRich and the answer size in the tag of G_DBTCP.
//
// Answers: opensql-style calls give false when the server did not answer or the database
// refused the SQL (the refusal is shown as an error, DISPINFO kind 4; a lost connection is not
// shown: callers say "連接服務器失敗!" themselves). ExecSql gives "Y" or the refusal text and
// shows the refusal unless the caller handles it (ErrorDisplay::ByCaller).

#include "dataset.h"
#include "common/frame.h"
#include "platform/server/channel.h"
#include "platform/server/protocol.h"

#include <QString>

#include <memory>

namespace zarvo {

// ---- the current channel -------------------------------------------------------------------
// Single-machine: calls go straight to `server` (not owned; it must outlive the calls).
void useInProcessServer(TDmServer *server);
// Network: calls travel as frames on G_DBTCP (host and port as set there).
void useTcpServer();
// The installation's channel: in process on `server` when g_net() (single-machine) and a server
// is given, otherwise TCP on G_DBTCP.
void chooseDataChannel(TDmServer *server);
// Any channel (tests, the point-of-sale dual path).
void setDataChannel(std::shared_ptr<DataChannel> channel);
std::shared_ptr<DataChannel> dataChannel();      // null before one is chosen
void resetDataChannel();                         // no channel: calls answer false at once

// ---- time-outs (ms) ----------------------------------------------------------------------------
constexpr int OpenSqlTimeoutMs = 120000;
constexpr int ExecSqlTimeoutMs = 120000;
constexpr int LongExecTimeoutMs = 1800000;   // initialisation and backup batches (flag3 true)
constexpr int ShortCallTimeoutMs = 15000;    // GetNOID, log-in, rights, version
constexpr int WaitWindowDelayMs = 400;        // the wait window appears after this

// A failure that never reached the database answers channelFailureText(reason) of channel.h
// ("網絡錯誤: " + reason); isChannelFailure(answer) tells it from a refusal.

// The whole round trip of one call, as the data calls make it: worker thread, local event
// loop, wait window, size tags. `transportFailed` is set when no answer came from the server.
DataReply callServer(const DataRequest &request, int timeoutMs, bool *transportFailed);

// Sizes of the last call and totals since the start (the point of sale reports traffic).
qint64 lastRequestBytes();
qint64 lastAnswerBytes();
qint64 totalRequestBytes();
qint64 totalAnswerBytes();

enum class ErrorDisplay { Show, ByCaller };

} // namespace zarvo

// The two TCP client objects of the framework: data channel and message channel.
zarvo::TcpCommandClient &G_DBTCP();
zarvo::TcpCommandClient &G_IDTcpClient();

// ---- reads ------------------------------------------------------------------------------------
// (dataset, key, SQL, 0, 0, "", "", false, "1"): the further arguments are accepted as the
// callers pass them; they do not change the read.
bool opensql(zarvo::Dataset &dataset, const QString &key, const QString &sql, int n1 = 0,
             int n2 = 0, const QString &s1 = {}, const QString &s2 = {}, bool b1 = false,
             const QString &s3 = QStringLiteral("1"));
bool opensqlqry(zarvo::Dataset &dataset, const QString &key, const QString &sql, int n1 = 0,
                int n2 = 0, const QString &s1 = {}, const QString &s2 = {}, bool b1 = false,
                const QString &s3 = QStringLiteral("1"));
// Lists: a single SELECT without ORDER BY is ordered by `sort` (columns, "CK_ID,K_ID"), else by
// `keyColumn`; pageSize > 0 reads page `page` (from 0) of that many rows, 0 reads all rows.
// Batches and procedure calls run as they are.
bool OpenSqlPage(zarvo::Dataset &dataset, const QString &key, const QString &sql, int pageSize,
                 int page, const QString &keyColumn, const QString &sort);
// Point of sale: silent on every failure (the caller switches offline); time-out in seconds.
// `channelFailed` (may be null) tells a failure of the channel from a refusal of the server.
bool POSOpenSql(zarvo::Dataset &dataset, const QString &key, const QString &sql, int n1, int n2,
                const QString &s1, const QString &s2, bool b1, int timeoutSeconds,
                bool *channelFailed = nullptr);

// ---- batches --------------------------------------------------------------------------------
// "Y" once the whole batch committed, else the error text (a network failure gives
// channelFailureText). `word` 0 or 0xFFFF; flag2: one transaction (false only for batches the
// engine refuses inside one, e.g. a backup); flag3: long-running (long time-out).
QString ExecSql(const QString &key, const QString &docNo, const QString &op, const QString &batch,
                int word = 0xFFFF, bool flag1 = false, bool flag2 = true, bool flag3 = false,
                bool flag4 = true);
QString ExecSql(zarvo::ErrorDisplay display, const QString &key, const QString &docNo,
                const QString &op, const QString &batch, int word = 0xFFFF, bool flag1 = false,
                bool flag2 = true, bool flag3 = false, bool flag4 = true);
// Point of sale: never shows anything; time-out in seconds.
QString POSExecSql(const QString &key, const QString &docNo, const QString &op,
                   const QString &batch, int word, bool flag1, bool flag2, bool flag3, bool flag4,
                   int timeoutSeconds);

// ---- numbers, log-in, rights, server ----------------------------------------------------------
// The key's next free number; "" when the server did not answer (shown as kind 4 then).
QString GetNOID(const QString &key, const QString &prefix, int width);
// false: no answer. No row: refused. A first column ERRID: the server module could not start.
// A network log-in sets the server clock from `serverdate` (zarvo::today()/now() follow it);
// an in-process log-in clears it.
bool ThrGetLogin(zarvo::Dataset &dataset, const QString &userId, const QString &md5Password,
                 const QString &dbName, const QString &terminalKey);
bool MAINGetUserRight(zarvo::Dataset &dataset, const QString &userId);
// Resolves `host` (name or address) and, with `store`, puts the address into G_Server. Answers the
// address, or "" when nothing was resolved. "重新解析" re-resolves the last host.
QString getserver(const QString &host, bool store);
// Asks the server for version information: "<newest version>;..." or "" on failure.
QString getintipadd(const QString &code, const QString &s1, const QString &info,
                    const QString &kind);

// ---- grid edits -----------------------------------------------------------------------------
// Writes the changed values of `dataset` (its change log) to `table`, one UPDATE per changed
// row keyed by `keyColumn` (only changed columns when `changedOnly`), as one batch under `key`.
// "Y": the log is merged and true; otherwise the refusal is shown (kind 4), the grid keeps its
// values and the answer is false. Inserted and deleted rows are not written (grids of this
// system only change values).
bool ApplyUpdate(const QString &key, const QString &table, const QString &keyColumn,
                 zarvo::Dataset &dataset, bool changedOnly = true);
// Refuses (kind 5, then the silent abort) a value of `column` that occurs on two rows; blank
// values are not compared. `caption` names the column in the message (the field name if "").
void checkDatamore(const zarvo::Dataset &dataset, const QString &column, const QString &caption);
