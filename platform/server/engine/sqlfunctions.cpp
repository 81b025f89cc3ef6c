#include "platform/server/engine/sqlfunctions.h"

#include <QDateTime>

#include <sqlite3.h>

namespace zarvo::sqlite {

namespace {

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void getdateFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, localDateTimeText());
}

void raiserrorFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *state = static_cast<FunctionState *>(sqlite3_user_data(ctx));
    QString text;
    if (argc > 0) {
        const auto *raw = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        text = raw ? QString::fromUtf8(raw, sqlite3_value_bytes(argv[0])) : QString();
    }
    if (state) {
        state->raised = true;
        state->raisedText = text;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

} // namespace

QString localDateTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool registerFunctions(sqlite3 *db, FunctionState *state)
{
    // getdate() changes from call to call: not deterministic.
    const int textFlags = SQLITE_UTF8;
    return sqlite3_create_function_v2(db, "getdate", 0, textFlags, nullptr, getdateFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "raiserror", 1, textFlags, state, raiserrorFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace zarvo::sqlite
