#pragma once
// The helper functions that every engine gives to the SQL of the account sets, kept in one place.
// Every SQL text of the programs, the schema and the procedures may use these and nothing else
// that only one engine has. A PostgreSQL engine defines the same names as SQL functions.
//
//   getdate()            local date and time of the database host, text "YYYY-MM-DD hh:mm:ss"
//                        (SQLite's CURRENT_TIMESTAMP is UTC, hence our own function).
//   adddays(date, n)     text "YYYY-MM-DD": the day n days after the date part of `date`
//                        (its first ten characters); NULL when that is no date. A PostgreSQL
//                        engine: to_char(CAST(left(date, 10) AS date) + n, 'YYYY-MM-DD').
//   datepart(kind, dt)   the part `kind` of a text date and time "YYYY-MM-DD[ hh:mm:ss]": 'hh' the
//                        hour 0..23 (0 for a bare date), 'dw' the weekday 1 = Sunday .. 7 =
//                        Saturday, 'wk' the week of the year (weeks begin on Sunday, the week
//                        of 1 January is 1: 2024-12-29 is week 53, 2025-01-01 week 1); NULL for
//                        another kind or no date. Call it with the kind quoted,
//                        datepart('hh', BDATE), which both engines parse (PostgreSQL: the
//                        function of schema/postgresql/000_functions.sql).
//   raiserror(text)      fails the statement, and so the whole batch; the batch's answer is
//                        exactly `text`. Use it as a guard:
//                        "SELECT raiserror('...') WHERE EXISTS (...)" or inside CASE.
//   GetUserGrant(user)   table function, one column bm_id: the user ids of the department data
//                        scope (the user and the users of the user's SYS_USER.BM_ID).
//
// Engine hooks that the schema may define (the engine works without them):
//   view V_STOCK_SHORT(MSG)   read before every COMMIT of a batch that changed rows: its first row
//                             fails the batch with the text in MSG (the negative-stock check).
//   table SYS_STOCK_TOUCH     emptied before every COMMIT (the rows the triggers noted for the
//                             check).
//   table SYS_CONSTRAINT(TABLE_NAME, COLUMNS, CONSTRAINT_NAME)
//                             names of keys, used to turn "UNIQUE constraint failed: D712.NOID"
//                             into "Violation of PRIMARY KEY constraint 'PK_D712'. UNIQUE ...".

#include <QString>

struct sqlite3;

namespace zarvo::sqlite {

// What the functions report back to the engine that runs the statement.
struct FunctionState {
    bool raised = false;   // raiserror() was called in the current statement
    QString raisedText;
};

// Registers the functions above on `db`; `state` must outlive the connection.
bool registerFunctions(sqlite3 *db, FunctionState *state);

QString localDateTimeText();   // "YYYY-MM-DD hh:mm:ss", what getdate() answers

} // namespace zarvo::sqlite
