/*
 * Extends an SQLite connection with the scalar functions getdate, adddays, datepart and raiserror
 * and the table function GetUserGrant. registerFunctions must run on each connection whose SQL
 * uses them. The FunctionState passed to it is shared with raiserror and must outlive its use on
 * that connection. For GetUserGrant, SQLite connects the table, lets the planner hand the argument
 * to the filter, and the filter runs a query on the same connection and stores its rows in the
 * cursor, from which they are then stepped through.
 */
#include "platform/server/engine/sqlfunctions.h"


#include <QDateTime>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace zarvo::sqlite {

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` is destroyed on
// return.
void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void getdateFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, localDateTimeText());
}

// adddays(date, n): the day n days after the first ten characters "YYYY-MM-DD" of date; NULL
// for a date that is no date.
void adddaysFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *raw = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // Only the date part counts: adddays('2024-02-28 10:00:00', 2) gives '2024-03-01', without the
    // time.
    const QDate day = raw ? QDate::fromString(QString::fromUtf8(raw).left(10), Qt::ISODate) : QDate();
    if (!day.isValid() || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, day.addDays(sqlite3_value_int64(argv[1])).toString(Qt::ISODate));
}

// datepart(kind, datetime): 'hh' the hour 0..23, 'dw' the weekday 1 (Sunday) .. 7 (Saturday), 'wk'
// the week of the year (weeks begin on Sunday, 1 January in week 1) of a
// text "YYYY-MM-DD[ hh:mm:ss]"; NULL for another kind or a text that is no date.
void datepartFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *kindRaw = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *raw = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    if (!kindRaw || !raw) {
        sqlite3_result_null(ctx);
        return;
    }
    // The kind is matched without regard to case or surrounding blanks, so ' DW ' works like 'dw'.
    const QString kind = QString::fromUtf8(kindRaw).trimmed().toLower();
    const QString text = QString::fromUtf8(raw).trimmed();
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    if (!day.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (kind == QLatin1String("dw")) {
        // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0, so Sunday gives
        // 1 and Saturday 7.
        sqlite3_result_int(ctx, day.dayOfWeek() % 7 + 1);
        return;
    }
    if (kind == QLatin1String("wk")) {
        // Weeks begin on Sunday; the week holding 1 January is week 1.
        const int jan1 = QDate(day.year(), 1, 1).dayOfWeek() % 7;   // 0 Sunday
        // Shifting by the weekday of 1 January aligns the division to Sundays. In 2024 that day is
        // a Monday, so jan1 is 1: 6 January gives (5 + 1) / 7 + 1 = 1 and Sunday 7 January gives
        // (6 + 1) / 7 + 1 = 2.
        sqlite3_result_int(ctx, (day.dayOfYear() - 1 + jan1) / 7 + 1);
        return;
    }
    if (kind == QLatin1String("hh")) {
        // The hour is read from characters 11 and 12, so '2024-05-01 09:30:00' gives 9. A bare
        // date counts as midnight and gives 0, while '2024-05-01 9' is too short and gives NULL.
        bool ok = text.size() >= 13;
        const int hour = ok ? text.mid(11, 2).toInt(&ok) : 0;
        if (text.size() == 10)
            sqlite3_result_int(ctx, 0);
        else if (ok)
            sqlite3_result_int(ctx, hour);
        else
            sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_null(ctx);
}

// Ends the running statement with an SQL error that carries the given text. The state keeps the
// same text, so its holder can tell a deliberate raise from another SQL error.
void raiserrorFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *state = static_cast<FunctionState *>(sqlite3_user_data(ctx));
    QString text;
    if (argc > 0) {
        const auto *raw = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        // The byte count is asked for after the text, so that it measures the UTF-8 form.
        text = raw ? QString::fromUtf8(raw, sqlite3_value_bytes(argv[0])) : QString();
    }
    // Without a state the error is still raised, only not recorded.
    if (state) {
        state->raised = true;
        state->raisedText = text;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// GetUserGrant(user): the table function of the department data scope. One column, bm_id, that
// holds user ids: the user and every user of the user's department (SYS_USER.BM_ID). An
// eponymous virtual table, so "select bm_id from GetUserGrant('01')" runs as the scope text has it.
struct GrantTable {
    // Must stay the first member: SQLite knows only this base, and the grant functions cast its
    // address back to the whole struct. The same holds for GrantCursor.
    sqlite3_vtab base{};
    // Borrowed: the connection the table belongs to, used by grantFilter for its query.
    sqlite3 *db = nullptr;
};

struct GrantCursor {
    sqlite3_vtab_cursor base{};
    // The complete result of one grantFilter call, with `at` as the current position in it.
    std::vector<std::string> rows;
    size_t at = 0;
};

constexpr int kGrantUserColumn = 1;   // the hidden argument column

// A HIDDEN column is what SQLite treats as a function argument; its position in this declaration
// must match kGrantUserColumn.
int grantConnect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **out, char **)
{
    const int rc = sqlite3_declare_vtab(
        db, "CREATE TABLE x(bm_id varchar(12) COLLATE NOCASE, user_id HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    // Created only after the declaration succeeded, so the error path has nothing to free.
    // grantDisconnect deletes it.
    auto *table = new GrantTable;
    table->db = db;
    *out = &table->base;
    return SQLITE_OK;
}

int grantDisconnect(sqlite3_vtab *vtab)
{
    delete reinterpret_cast<GrantTable *>(vtab);
    return SQLITE_OK;
}

// GetUserGrant('01') arrives here as the constraint user_id = '01'. `argvIndex` 1 makes that value
// argv[0] of grantFilter, and `idxNum` 1 tells the filter that it is there.
int grantBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.iColumn == kGrantUserColumn && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            // Asks SQLite not to test the constraint again: grantColumn returns NULL for user_id,
            // so a second test would drop the rows.
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 10;
            info->estimatedRows = 10;
            return SQLITE_OK;
        }
    }
    // Without its argument the function has no rows; a plan that needs it must be chosen.
    info->idxNum = 0;
    // When the argument comes from another table of a join, this cost steers the planner to read
    // that table first, which makes the constraint usable.
    info->estimatedCost = 1e12;
    return SQLITE_OK;
}

int grantOpen(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    auto *cursor = new GrantCursor;
    *out = &cursor->base;
    return SQLITE_OK;
}

int grantClose(sqlite3_vtab_cursor *cur)
{
    delete reinterpret_cast<GrantCursor *>(cur);
    return SQLITE_OK;
}

// May run several times on one cursor, once per outer row of a join, so the old rows and position
// are cleared first. A missing or NULL argument gives an empty result, not an error.
int grantFilter(sqlite3_vtab_cursor *cur, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *cursor = reinterpret_cast<GrantCursor *>(cur);
    auto *table = reinterpret_cast<GrantTable *>(cur->pVtab);
    cursor->rows.clear();
    cursor->at = 0;
    if (idxNum != 1 || argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return SQLITE_OK;
    // The first half keeps the user even without a department; the second adds everyone in the
    // same one, and UNION removes duplicates. The blank test stops users without a department from
    // forming a group: if 01 has an empty BM_ID, only 01 is returned.
    static const char *sql =
        "SELECT USER_ID FROM SYS_USER WHERE USER_ID = ?1 "
        "UNION SELECT U.USER_ID FROM SYS_USER ME INNER JOIN SYS_USER U ON U.BM_ID = ME.BM_ID "
        "WHERE ME.USER_ID = ?1 AND coalesce(ME.BM_ID, '') <> ''";
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(table->db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite frees zErrMsg itself, so an older message is released first and the new one must
        // come from sqlite3_mprintf.
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("GetUserGrant: %s", sqlite3_errmsg(table->db));
        return rc;
    }
    sqlite3_bind_value(stmt, 1, argv[0]);
    // Copies every row, because the column text is valid only until the next step. The statement
    // can thus be finalized before the cursor is read.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        cursor->rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int grantNext(sqlite3_vtab_cursor *cur)
{
    ++reinterpret_cast<GrantCursor *>(cur)->at;
    return SQLITE_OK;
}

// With no rows this is true at once, which keeps grantColumn from indexing an empty vector.
int grantEof(sqlite3_vtab_cursor *cur)
{
    auto *cursor = reinterpret_cast<GrantCursor *>(cur);
    return cursor->at >= cursor->rows.size();
}

int grantColumn(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int column)
{
    auto *cursor = reinterpret_cast<GrantCursor *>(cur);
    if (column == 0) {
        const std::string &row = cursor->rows.at(cursor->at);
        sqlite3_result_text(ctx, row.data(), int(row.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

// The row's position in the current result, not a lasting identifier of a user.
int grantRowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *rowid)
{
    *rowid = sqlite3_int64(reinterpret_cast<GrantCursor *>(cur)->at);
    return SQLITE_OK;
}

sqlite3_module grantModule()
{
    // Zeroing leaves the other callbacks null; without an xUpdate the table is read-only.
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;   // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = grantConnect;
    m.xBestIndex = grantBestIndex;
    m.xDisconnect = grantDisconnect;
    m.xOpen = grantOpen;
    m.xClose = grantClose;
    m.xFilter = grantFilter;
    m.xNext = grantNext;
    m.xEof = grantEof;
    m.xColumn = grantColumn;
    m.xRowid = grantRowid;
    return m;
}

} // namespace

// Local time, not UTC. The fixed-width format makes the texts sort in time order.
QString localDateTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Stops at the first failure and returns false; what was registered before it stays on the
// connection. `state` may be null.
bool registerFunctions(sqlite3 *db, FunctionState *state)
{
    // getdate() changes from call to call: not deterministic.
    const int textFlags = SQLITE_UTF8;
    // Static because SQLite keeps the pointer to the module instead of copying it.
    static const sqlite3_module grant = grantModule();
    return sqlite3_create_module_v2(db, "GetUserGrant", &grant, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "getdate", 0, textFlags, nullptr, getdateFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "adddays", 2, textFlags | SQLITE_DETERMINISTIC, nullptr,
                                      adddaysFunction, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "datepart", 2, textFlags | SQLITE_DETERMINISTIC, nullptr,
                                      datepartFunction, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "raiserror", 1, textFlags, state, raiserrorFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace zarvo::sqlite
