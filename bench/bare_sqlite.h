/*
 * Stores documents through SQLite's C interface with as little around it as possible. Construction
 * opens the file, creates the head table, the line table and the index on the lines if absent,
 * then compiles the four statements that later saves reuse. Because a constructor cannot return a
 * failure, the outcome is kept in a flag, and isValid() has to be true before save() is called. A
 * save runs begin, one head insert, one insert per line and commit in that order, and the first
 * step that fails ends it with false.
 */
#pragma once
// The true limit of a document save, for the benchmarks' bare sides: one connection, the same
// WAL journal and SQLite's default synchronous setting, plain tables of the head's and the lines'
// columns without triggers, every statement prepared once and every value bound.

#include "platform/testutil/documentbatch.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace zarvo::bench {

class BarePreparedWriter {
public:
    // Stops at the first failure and leaves m_ok false. The handle is kept even when opening
    // fails, since SQLite normally still hands one out, and the destructor closes it.
    explicit BarePreparedWriter(const QString &path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            return;
        // Waits up to 10 seconds for another connection's lock before a statement gives up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 10000);
        const char *setup =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS D8101 (T SMALLINT, NOID VARCHAR(12) PRIMARY KEY, "
            "KH_GYS_ID VARCHAR(10), CK_ID VARCHAR(4), BDATE VARCHAR(19), SEND_ID VARCHAR(4), "
            "send_no VARCHAR(20), YW_ID VARCHAR(4), JY_ID VARCHAR(2), USER_ID VARCHAR(10), NOTE "
            "VARCHAR(100), TOLMONEY NUMERIC(18,2));"
            "CREATE TABLE IF NOT EXISTS D8101A (NOID VARCHAR(12), WL_ID VARCHAR(20), K_ID "
            "VARCHAR(17), COL_ID VARCHAR(3), CK_ID VARCHAR(4), S0 INTEGER, S1 INTEGER, S2 "
            "INTEGER, S3 INTEGER, S4 INTEGER, S5 INTEGER, S6 INTEGER, S7 INTEGER, S8 INTEGER, S9 "
            "INTEGER, DJ NUMERIC(18,4), MONEY NUMERIC(18,2), NOTE VARCHAR(50));"
            "CREATE INDEX IF NOT EXISTS IX_D8101A_NOID ON D8101A (NOID);";
        if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        // Compiled after the tables exist, because SQLite resolves table and column names while
        // preparing. The chain stops at the first failure and the later pointers stay null.
        // IMMEDIATE takes the write lock at the begin, not at the first insert.
        m_ok = prepare("BEGIN IMMEDIATE", &m_begin) && prepare("COMMIT", &m_commit)
               && prepare("INSERT INTO D8101 (T, NOID, KH_GYS_ID, CK_ID, BDATE, SEND_ID, send_no, "
                          "YW_ID, JY_ID, USER_ID, NOTE, TOLMONEY) VALUES (?1, ?2, ?3, ?4, ?5, "
                          "'01', '', '01', '1', 'admin', '', ?6)",
                          &m_head)
               && prepare("INSERT INTO D8101A (NOID, WL_ID, K_ID, COL_ID, CK_ID, S0, S1, S2, S3, "
                          "S4, S5, S6, S7, S8, S9, DJ, MONEY, NOTE) VALUES (?1, ?2, ?3, ?4, ?5, "
                          "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, '')",
                          &m_line);
    }
    ~BarePreparedWriter()
    {
        // Statements go before the connection: sqlite3_close refuses to close while one is still
        // open. Finalizing a null pointer does nothing.
        for (sqlite3_stmt *st : {m_begin, m_commit, m_head, m_line})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    // A copy would finalize the statements and close the connection a second time.
    BarePreparedWriter(const BarePreparedWriter &) = delete;
    BarePreparedWriter &operator=(const BarePreparedWriter &) = delete;

    bool isValid() const { return m_ok; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // One transaction: the head and its lines.
    bool save(const testutil::Document &doc)
    {
        if (!step(m_begin))
            return false;
        const QByteArray noid = doc.noid.toUtf8();
        const QByteArray partner = doc.partner.toUtf8();
        const QByteArray ck = doc.ckId.toUtf8();
        const QByteArray bdate = doc.bdate.toUtf8();
        // The head's total is needed before the lines are written, so it is summed in a pass of
        // its own. A line with total() 9 at price 12.5 adds 112.5.
        double total = 0;
        for (const testutil::DocumentLine &l : doc.lines)
            total += l.total() * l.price.toDouble();
        sqlite3_bind_int(m_head, 1, doc.state.toInt());
        text(m_head, 2, noid);
        text(m_head, 3, partner);
        text(m_head, 4, ck);
        text(m_head, 5, bdate);
        sqlite3_bind_double(m_head, 6, total);
        bool ok = step(m_head);
        for (int i = 0; ok && i < doc.lines.size(); ++i) {
            const testutil::DocumentLine &l = doc.lines.at(i);
            const QByteArray wl = l.wlId().toUtf8();
            const QByteArray k = l.kId.toUtf8();
            const QByteArray col = l.colId.toUtf8();
            text(m_line, 1, noid);
            text(m_line, 2, wl);
            text(m_line, 3, k);
            text(m_line, 4, col);
            text(m_line, 5, ck);
            // S0 to S9 are parameters 6 to 15. Five quantities fill 6 to 10 and zeros go to 11 to
            // 15; the zeros must be bound, because a reset keeps the previous line's values.
            // Quantities past the tenth are not stored.
            for (int s = 0; s < 10; ++s)
                sqlite3_bind_int(m_line, 6 + s, s < l.qty.size() ? l.qty.at(s) : 0);
            const double price = l.price.toDouble();
            sqlite3_bind_double(m_line, 16, price);
            sqlite3_bind_double(m_line, 17, l.total() * price);
            ok = step(m_line);
        }
        if (ok && step(m_commit))
            return true;
        // Reached after a failed insert or a failed commit; it ends the open transaction so that
        // the next BEGIN is not refused as nested.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

private:
    bool prepare(const char *sql, sqlite3_stmt **st)
    {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr)
               == SQLITE_OK;
    }
    static void text(sqlite3_stmt *st, int i, const QByteArray &v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a line's byte arrays may go out of
        // scope while their bindings remain.
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static bool step(sqlite3_stmt *st)
    {
        const int rc = sqlite3_step(st);
        // The reset makes the statement ready for its next run, so the step's result is taken
        // first. These statements return no rows, which is why only SQLITE_DONE counts as success.
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    sqlite3 *m_db = nullptr;
    bool m_ok = false;
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_commit = nullptr;
    sqlite3_stmt *m_head = nullptr;
    sqlite3_stmt *m_line = nullptr;
};

} // namespace zarvo::bench
