#include "platform/server/engine/sessionscope.h"

#include <QByteArrayView>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>

namespace zarvo {

namespace sqlite {

namespace {

bool named(const char *name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    }
    return false;
}

} // namespace

bool pragmaAllowedInDataCall(const char *name, const char *value)
{
    if (!name)
        return false;
    // Listing and checking: they change nothing, whatever their argument.
    if (named(name, {"table_info", "table_xinfo", "table_list", "index_list", "index_info",
                     "index_xinfo", "foreign_key_list", "foreign_key_check", "integrity_check",
                     "quick_check", "collation_list", "database_list", "function_list",
                     "module_list", "pragma_list", "compile_options"}))
        return true;
    // Settings that reports may read, but not set.
    if (value)
        return false;
    return named(name, {"user_version", "schema_version", "application_id", "data_version",
                        "page_count", "page_size", "max_page_count", "freelist_count", "encoding",
                        "journal_mode", "foreign_keys", "synchronous", "auto_vacuum",
                        "cache_size", "busy_timeout", "query_only", "recursive_triggers"});
}

bool createsTemporaryObject(int action, const char *database)
{
    switch (action) {
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
        return true;
    case SQLITE_CREATE_VTABLE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
        return database && sqlite3_stricmp(database, "temp") == 0;
    default:
        return false;
    }
}

bool mentionsTemporaryObjects(const QString &sql)
{
    // Every save passes here: a plain scan for "temp" in any case first (the case-blind search
    // of QString costs as much as a whole small save), the word test only where it is found.
    const auto *p = reinterpret_cast<const char16_t *>(sql.utf16());
    const qsizetype n = sql.size();
    bool found = false;
    for (qsizetype i = 0; i + 3 < n && !found; ++i) {
        found = (p[i] | 0x20) == u't' && (p[i + 1] | 0x20) == u'e' && (p[i + 2] | 0x20) == u'm'
                && (p[i + 3] | 0x20) == u'p';
    }
    if (!found)
        return false;
    static const QRegularExpression word(QStringLiteral("\\btemp(orary)?\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(sql).hasMatch();
}

} // namespace sqlite

QString refusedPragmaText(const QString &name)
{
    return QStringLiteral("數據請求不能設定連接參數 (PRAGMA %1)").arg(name.left(40));
}

QString refusedTemporaryObjectText()
{
    return QStringLiteral("共用連接上不能建立臨時對象");
}

} // namespace zarvo
