// The account-set scripts on a real SQLite database: every table and column the programs name,
// the keys and their recorded names, the defaults of quantities and amounts, the shipped rows
// and that running the shipped rows again changes nothing.

#include "platform/schema/schema.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <sqlite3.h>

using zarvo::schema::Script;

namespace {

// The two helper functions every engine gives the schema's SQL (see the server module).
void getdateFunction(sqlite3_context *context, int, sqlite3_value **)
{
    // Local time, written so that comparing two such texts as strings also compares them as times.
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy during the call; `now` is destroyed as soon
    // as the function returns, so a plain pointer to its buffer would dangle.
    sqlite3_result_text(context, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// Sets an error as the function's result, which makes the SQL statement that called it fail with
// the given text. exec() then returns that text to the test.
void raiserrorFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The pointer is null when the argument is SQL NULL, and the message is then empty. The text
    // belongs to SQLite and is valid only during the call; sqlite3_result_error copies it.
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_error(context, text ? text : "", -1);
}

// "S0..S9" stands for S0, S1, ... S9.
QStringList expandColumns(const QString &shorthand)
{
    // Items are separated by spaces and keep their order, which positionalOrder compares. "D0
    // S1..S3 NOTE" gives D0, S1, S2, S3, NOTE.
    QStringList columns;
    // The back reference \1 demands the same prefix on both sides, and each bound is a single
    // digit. "BS0..BS9" captures BS, 0 and 9; a mixed item such as "S0..K9" does not match and
    // would be taken as one plain column name.
    static const QRegularExpression range(QStringLiteral("^([A-Za-z_]+)(\\d)\\.\\.\\1(\\d)$"));
    // Single capital letters at both ends, with no digit, so an item can match this pattern or the
    // one above but not both.
    static const QRegularExpression letters(QStringLiteral("^([A-Z])\\.\\.([A-Z])$"));
    for (const QString &item : shorthand.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch l = letters.match(item);
        if (l.hasMatch()) {
            // Both ends are included: "A..P" gives sixteen names. The pattern admits only A to Z,
            // so toLatin1() loses nothing.
            for (char c = l.captured(1).at(0).toLatin1(); c <= l.captured(2).at(0).toLatin1(); ++c)
                columns.append(QString(QLatin1Char(c)));
            continue;
        }
        const QRegularExpressionMatch m = range.match(item);
        // Neither shorthand fits, so the item is a column name as it stands, for example POSFont1.
        if (!m.hasMatch()) {
            columns.append(item);
            continue;
        }
        for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
            columns.append(m.captured(1) + QString::number(i));
    }
    return columns;
}

// Pairs a table with its columns in the shorthand of expandColumns(). The pointers refer to string
// literals, so the entries own nothing. Spelling counts for the table name, which tableColumns
// compares exactly, while column names are compared without regard to case.
struct TableSpec {
    const char *table;
    const char *columns;
};

// Every table of the account set with the columns the programs name.
const TableSpec kTables[] = {
    {"D1002", "ADDR_ID ADDR_NAME addr_GL addr_TEL addr_ADDR addr_NOTE OID"},
    {"D1004", "CLASS_ID CLASS_NAME CLASS_NOTE OID PYM"},
    {"D1005", "COL_ID COL_NAME S PP_ID PYM"},
    {"D1006", "M_ID M_NAME PYM M0..M9 BS0..BS9"},
    {"D1007", "CK_ID CK_NAME PYM CK_GL CK_TEL CK_ADDR CK_NOTE OID KH_GYS_ID G1 G2 CS_DATE"},
    {"D1008", "BM_ID BM_NAME PYM BM_ZG BM_NOTE OID"},
    {"D1009", "PP_ID PP_NAME PYM"},
    {"D1010", "JY_ID JY_NAME PYM CLASSID YH_NUM YH_NAME KM_ID"},
    {"D1011", "SEND_ID SEND_NAME PYM"},
    {"D1012", "FF_ID FF_NAME PYM"},
    {"D1101", "YW_ID YW_NAME PYM BM_ID TEL FAX EMAIL ADDR TC BDATE EDATE T NOTE"},
    {"D1102", "KH_GYS_ID KG_NAME FULL_NAME PYM FZR TEL TEL1 FAX GRADE ADDR_ID SEND_ID KM_IDA "
              "KM_IDB BDATE EDATE ADDR EMAIL WEB NOTE BEGIN_MONEY"},
    {"D1103", "KH_GYS_ID KG_NAME FULL_NAME PYM FZR TEL TEL1 FAX GRADE ADDR_ID SEND_ID KM_IDA "
              "KM_IDB BDATE EDATE ADDR EMAIL WEB NOTE BEGIN_MONEY"},
    {"d601", "km_id km_name"},
    {"D1800", "K_ID PP_KID WL_NAME DW_NAME M_ID CLASS_ID PP_ID PP DYEAR JJ WL_YS CHECK_KC VIPF KC "
              "DJ MONEY CGJ PFJ GHS CL TMI COL_GROUP BDATE EDATE T USER_ID NOTE PYM PICT"},
    {"D1801", "WL_ID K_ID COL_ID"},
    {"D1802", "WL_ID CK_ID CHECK_KC K0..K9 B0..B9 BEGIN_DJ BEGIN_MONEY BEGIN_SL BDATE"},
    {"D1803", ""},
    {"D1804", "K_ID COL_ID"},
    {"D1809", "WL_ID M_INDEX K_ID TM"},
    {"D1801IMP", "A B C D E F G dyear djj col_id H I J K L M N O P Q R S T U V w x vipf check_kc"},
    {"D701", "ZD_ID ZD_NAME ZD_KEY CK_ID BDATE EDATE T DB POSTOP POSDE POSEND POSSIZE POSFont1 "
             "POSFont2"},
    {"D702", "VIPID VIPNAME PYM VIPNUM VIPTEL VIPFAX VIPEMAIL VIPADD BDATE EDATE BIRDATE VIPGRARD "
             "VIPZK VIPF VIPF_B VIPM VIPM_B VIPNOTE T"},
    {"D703", "NOID ZD_ID CLASSID USER_ID BDATE EDATE BMONEY EMONEY SL NUM S1..S7 BNOID ENOID T"},
    {"D704", "CK_ID I T FA CLA CLAZK F1 F2 F3 BDATE EDATE"},
    {"D704A", "I K_ID CK_ID DJ DJ_VIP"},
    {"D705", "ID VIPF VIPFM NOTE"},
    {"D711", "CLASSID CLASSNAME"},
    {"D712", "NOID CK_ID ZD_ID CLASSID VIPID VIPZK YW_ID BDATE USER_ID S1..S7 NOTE VIPF M T F TJ"},
    {"D712A", "NOID WL_ID XH CK_ID S0..S9 SJ SMONEY ODJ OMONEY ZK G FLAG1..FLAG3 NOTE VIPF DJ "
              "MONEY"},
    {"D713", ""},
    {"D8101", "NOID T KH_GYS_ID CK_ID BDATE EDATE SEND_ID SEND_NO YW_ID JY_ID USER_ID NOTE "
              "TOLMONEY SUMMONEY SK SDATE"},
    {"D8101A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8102", "NOID T KH_GYS_ID CK_ID BDATE EDATE SEND_ID YW_ID JY_ID USER_ID NOTE TOLMONEY SK "
              "SDATE"},
    {"D8102A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY SJ SMONEY NOTE"},
    {"D8201", "NOID T KH_GYS_ID CK_ID BDATE EDATE SEND_ID YW_ID JY_ID USER_ID NOTE TOLMONEY "
              "SUMMONEY SK SDATE"},
    {"D8201A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 SJ SMONEY ZK ODJ OMONEY NOTE DJ MONEY"},
    {"D8202", "NOID T KH_GYS_ID CK_ID BDATE EDATE SEND_ID YW_ID JY_ID USER_ID NOTE TOLMONEY SK "
              "SDATE"},
    {"D8202A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY SJ SMONEY NOTE"},
    {"D8203", "NOID CK_ID BDATE EDATE USER_ID NOTE"},
    {"D8203A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8300", "NOID T CK_ID BDATE EDATE STRPARAM1 USER_ID NOTE D8301NOID SK SDATE"},
    {"D8300A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8301", "NOID T CK_ID BDATE EDATE STRPARAM1 USER_ID NOTE SK SDATE"},
    {"D8301A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8303", "NOID T CK_ID CK_ID_IN BDATE EDATE STRPARAM1 USER_ID NOTE SK SDATE Y YNAME YDATE "
              "Y_WC Y_NOTE"},
    {"D8303A", "NOID WL_ID K_ID COL_ID CK_ID CK_ID_IN S0..S9 DJ MONEY SJ SMONEY NOTE Y0..Y9"},
    {"D631", "T NOID KH_GYS_ID JY_KM KM_ID JY_ID MONEY BDATE EDATE PH USER_ID"},
    {"D631A", "NOID D8102NOID KH_GYS_ID MONEY"},
    {"D641", "T NOID KH_GYS_ID JY_KM KM_ID JY_ID MONEY BDATE EDATE PH USER_ID"},
    {"D641A", "NOID D8202NOID KH_GYS_ID MONEY"},
    {"SYS_CO", "co fzr tel fax addr email note BACKPATH backday param PriceLen AmountLen QtyLen "
               "ck_date ck_qs CK_MENOY CK_END_DATE QJ_MONTH SK"},
    {"SYS_USER", "USER_ID USER_NAME PASSWORD T BM_ID PYM POS_QS POS"},
    {"SYS_USER_RIGHT", "USER_ID MOD_ID dll_id Reader_all Reader_bm Reader_me new modify deleted "
                       "printed excel ot1 ot2 ot3 Param2..Param6"},
    {"SYS_USER_CK", "USER_ID CK_ID W"},
    {"SYS_USER_CY", "USER_ID MOD_ID T"},
    {"sys_modul", "mod_id main_id chs_name Hint xh"},
    {"SYS_NOID", "NOID_KEY NOID_SERIES LAST_NO"},
    {"SYS_Msg", "ID SEND_FLAG USER_ID SEND_ID BDATE MSG"},
    {"SYS_BACK", "NOID BDATE PATH"},
    {"SYS_LOG_LOGIN", "user_id begindate enddate computer guid"},
    {"SYS_LOG_IUD", ""},
    {"SYS_LOG_ERR", ""},
    {"sys_GROUP", "group_id group_name group_sql group_class group_show SHOW_WIDTH A..P orderby"},
    {"SYS_WEB", "id field_table field_type field_name field_width field_show field_order"},
    {"SYS_CONSTRAINT", "TABLE_NAME COLUMNS CONSTRAINT_NAME"},
    {"SYS_SCHEMA", "NUMBER NAME APPLIED"},
};

// Column orders that positional inserts depend on.
const TableSpec kPositional[] = {
    {"D1004", "CLASS_ID CLASS_NAME CLASS_NOTE OID PYM"},
    {"D1006", "M_ID M_NAME PYM M0..M9 BS0..BS9"},
    {"D1801", "WL_ID K_ID COL_ID"},
    {"D704", "CK_ID I T FA CLA CLAZK F1 F2 F3 BDATE EDATE"},
    {"D711", "CLASSID CLASSNAME"},
    {"D8101A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8102A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY SJ SMONEY NOTE"},
    {"D8202A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY SJ SMONEY NOTE"},
    {"D8203A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8300A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8301A", "NOID WL_ID K_ID COL_ID CK_ID S0..S9 DJ MONEY NOTE"},
    {"D8303A", "NOID WL_ID K_ID COL_ID CK_ID CK_ID_IN S0..S9 DJ MONEY SJ SMONEY NOTE Y0..Y9"},
    {"SYS_USER_CK", "USER_ID CK_ID W"},
    {"SYS_USER_CY", "USER_ID MOD_ID T"},
};

// Module numbers the packages serve, with the package of their rights rows.
const int kModules[][2] = {
    {101, 100}, {102, 100}, {103, 100}, {104, 100}, {105, 100}, {107, 100}, {108, 100},
    {109, 100}, {111, 100}, {112, 100}, {113, 100}, {114, 100}, {122, 100}, {123, 100},
    {124, 100},
    {201, 200}, {202, 200}, {203, 200}, {204, 200}, {211, 200}, {212, 200}, {213, 200},
    {214, 200}, {215, 200}, {217, 200}, {218, 200}, {219, 200}, {235, 200}, {241, 200},
    {242, 200}, {252, 200}, {253, 200}, {254, 200}, {255, 200}, {256, 200}, {263, 200},
    {273, 200}, {281, 200}, {282, 200}, {283, 200}, {299, 200}, {901, 200}, {932, 200},
    {628, 600}, {629, 600}, {631, 600}, {632, 600}, {633, 600}, {641, 600}, {642, 600},
    {643, 600},
    {701, 700}, {704, 700}, {711, 700}, {712, 700}, {717, 700}, {718, 700}, {719, 700},
    {721, 700}, {722, 700}, {731, 700}, {781, 700},
    {902, 900}, {903, 900}, {904, 900}, {931, 900},
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share the one
// database that initTestCase fills. A test that adds rows therefore takes them out again, and
// shippedRowsRunTwice comes last because it executes scripts on the finished database. A slot
// ending in _data supplies the rows for the slot of the same name, which runs once per row.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scriptList();
    void tableColumns_data();
    void tableColumns();
    void positionalOrder_data();
    void positionalOrder();
    void keyNamesRecorded();
    void duplicateBillNumber();
    void quantitiesAndAmountsDefaultToZero();
    void defaultsOfNewRows_data();
    void defaultsOfNewRows();
    void moduleMenu();
    void administratorRights();
    void companySettings();
    void groupingMetadata_data();
    void groupingMetadata();
    void mobileViews();
    void shippedRowsRunTwice();

private:
    QString exec(const QString &sql);   // "" or the engine's error text
    QVector<QVector<QVariant>> rows(const QString &sql);
    QVariant scalar(const QString &sql);
    QStringList columnsOf(const QString &table);
    QString dump();   // every table's rows, for comparing two states

    // Opened by initTestCase and closed by cleanupTestCase; the helpers below expect it to be
    // open.
    sqlite3 *m_db = nullptr;
    // Filled once in initTestCase. scriptList checks the list and shippedRowsRunTwice executes
    // part of it again.
    QVector<Script> m_scripts;
};

// Takes any number of statements separated by ";" and stops at the first that fails; those before
// it keep their effect unless a transaction or savepoint undoes them. Result rows are dropped, so
// queries whose answer matters go through rows().
QString TestSchema::exec(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(message);
    // SQLite allocated the message, so it has to be released here, after the text has been copied.
    // On success the pointer is still null and the call does nothing.
    sqlite3_free(message);
    return text;
}

// Runs one query and collects its rows. Only the first statement in the text is compiled, so a
// list of statements belongs in exec().
QVector<QVector<QVariant>> TestSchema::rows(const QString &sql)
{
    QVector<QVector<QVariant>> result;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        // To the caller a query that does not compile looks the same as one without rows; this
        // warning is what tells the two apart in the test log.
        qWarning("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
        return result;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVector<QVariant> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // SQLite types each value rather than each column, so the type is asked for every
            // cell. NULL becomes an invalid QVariant, for which isNull() is true, and integers
            // become qlonglong, the type the expected values of scalar() are written in.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: row.append(QVariant()); break;
            case SQLITE_INTEGER: row.append(qlonglong(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: row.append(sqlite3_column_double(st, i)); break;
            default:
                row.append(QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            }
        }
        result.append(row);
    }
    // Releases the statement; sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(st);
    return result;
}

// First column of the first row. A query without rows and a SQL NULL both come back as a null
// QVariant.
QVariant TestSchema::scalar(const QString &sql)
{
    const auto r = rows(sql);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

// Names come in the order the table declares them, which positionalOrder relies on. A table that
// does not exist gives an empty list and no error, which is how tableColumns notices a missing
// one.
QStringList TestSchema::columnsOf(const QString &table)
{
    QStringList names;
    for (const auto &row : rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                    .arg(table)))
        names.append(row.at(0).toString());
    return names;
}

// Writes each table as a "== name" line followed by one line per row with the cells joined by "|".
// SYS_SCHEMA is left out: it records which scripts ran and is written by the test itself, not
// compared here.
QString TestSchema::dump()
{
    QString text;
    for (const auto &t : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                             "AND name <> 'SYS_SCHEMA' ORDER BY name"))) {
        const QString table = t.at(0).toString();
        text += QStringLiteral("== ") + table + QLatin1Char('\n');
        // Sorting by every column position, for instance "1,2,3" for a table of three columns,
        // makes the text independent of the order in which rows were stored. Two databases with
        // the same rows then give the same text.
        QStringList order;
        for (int i = 1; i <= columnsOf(table).size(); ++i)
            order.append(QString::number(i));
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2");
        // The two-argument arg() fills both places in a single pass.
        for (const auto &row : rows(sql.arg(table, order.join(QLatin1Char(','))))) {
            QStringList cells;
            // NULL gets its own mark because toString() gives an empty string for it; without the
            // mark a change between NULL and an empty text would not show in the comparison.
            for (const QVariant &v : row)
                cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            text += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}

// If a check fails here, Qt Test skips all the test slots, so they can count on a complete
// database.
void TestSchema::initTestCase()
{
    // ":memory:" creates a private database that disappears when the connection is closed, so each
    // run starts from nothing.
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    // Both functions have to be registered before the scripts run: the SYS_SCHEMA rows written
    // below already call getdate(). The number after the name is the argument count, so a call
    // with a different count is an error.
    sqlite3_create_function(m_db, "getdate", 0, SQLITE_UTF8, nullptr, getdateFunction, nullptr,
                            nullptr);
    sqlite3_create_function(m_db, "raiserror", 1, SQLITE_UTF8, nullptr, raiserrorFunction,
                            nullptr, nullptr);
    QCOMPARE(exec(QStringLiteral("PRAGMA foreign_keys = ON")), QString());
    m_scripts = zarvo::schema::scripts(QStringLiteral("sqlite"));
    QVERIFY(!m_scripts.isEmpty());
    // As an account set is made: each script once, in order, in one transaction.
    QString all = QStringLiteral("BEGIN;\n");
    // The leading ";" ends a script whose last statement has none; after a script that has one it
    // is just an empty statement. The two arg() calls bind to the literal alone, before the "+",
    // so a "%1" inside the script's own SQL is left untouched. The name can stand in quotes as it
    // is, since the file pattern admits only letters, digits and underscores. SYS_SCHEMA must
    // exist once the first script has run.
    for (const Script &s : std::as_const(m_scripts))
        all += s.sql + QStringLiteral(";\nINSERT INTO SYS_SCHEMA (NUMBER, NAME, APPLIED) VALUES "
                                      "(%1, '%2', getdate());\n")
                           .arg(s.number)
                           .arg(s.name);
    // On an error exec() stops before COMMIT, so nothing of the account set is committed.
    const QString error = exec(all + QStringLiteral("COMMIT;"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestSchema::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase failed. Closing rolls back a transaction that is
    // still open, and a null handle is accepted.
    sqlite3_close(m_db);
}

void TestSchema::scriptList()
{
    // "nosuch" passes the dialect pattern but has no folder, while "../sqlite" is turned away by
    // the pattern itself; both ways have to end in an empty list.
    QVERIFY(zarvo::schema::scripts(QStringLiteral("nosuch")).isEmpty());
    QVERIFY(zarvo::schema::scripts(QStringLiteral("../sqlite")).isEmpty());
    QSet<int> numbers;
    int last = 0;
    for (const Script &s : std::as_const(m_scripts)) {
        // Starting from 0 and demanding a strict rise also rules out a script numbered 0.
        QVERIFY2(s.number > last, qPrintable(s.name));   // ordered, no number twice
        last = s.number;
        numbers.insert(s.number);
        // Three digits with leading zeros: number 1 requires "001_" and number 10 requires "010_".
        // With this padding the order of the file names and the order of the numbers agree up to
        // 999.
        QVERIFY(s.name.startsWith(QStringLiteral("%1_").arg(s.number, 3, 10, QLatin1Char('0'))));
        QVERIFY(!s.sql.trimmed().isEmpty());
    }
    // One script from each side of the boundary that shippedRowsRunTwice uses: 1 lies below it, 10
    // is the first that it runs again.
    QVERIFY(numbers.contains(1));
    QVERIFY(numbers.contains(10));
    QCOMPARE(m_scripts.first().name, QStringLiteral("001_tables"));
}

void TestSchema::tableColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // The table name doubles as the name of the data row, so a failure report says which table is
    // concerned.
    for (const TableSpec &t : kTables)
        QTest::newRow(t.table) << QString::fromLatin1(t.table)
                               << expandColumns(QString::fromLatin1(t.columns));
}

// Checks in one direction only: each listed column must exist, and the table may have more. Where
// the exact set and order matter, the table is also in kPositional.
void TestSchema::tableColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    const QStringList actual = columnsOf(table);
    QVERIFY2(!actual.isEmpty(), qPrintable(table + QStringLiteral(" is missing")));
    // SQL column names are case-insensitive and the list mixes spellings such as ADDR_ID and
    // addr_GL, so both sides are compared in upper case.
    QSet<QString> upper;
    for (const QString &c : actual)
        upper.insert(c.toUpper());
    for (const QString &c : columns)
        QVERIFY2(upper.contains(c.toUpper()), qPrintable(table + QLatin1Char('.') + c));
    // Names are written as the programs spell them.
    const auto declared = rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                              "AND upper(name)=upper('%1')")
                                   .arg(table));
    // The lookup ignores case but the next comparison does not: a table created as "D601" would be
    // found for "d601" and then fail on its spelling.
    QCOMPARE(declared.size(), 1);
    QCOMPARE(declared.first().first().toString(), table);
}

void TestSchema::positionalOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    // These tables are in kTables too. There their columns only have to exist; here the complete
    // list is compared.
    for (const TableSpec &t : kPositional)
        QTest::newRow(t.table) << QString::fromLatin1(t.table)
                               << expandColumns(QString::fromLatin1(t.columns));
}

// An INSERT without column names assigns values by position, so a swapped, missing or added column
// would put values in the wrong place or make the statement fail. For this reason a new column at
// the end of one of these tables fails the test as well.
void TestSchema::positionalOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QStringList actual;
    for (const QString &c : columnsOf(table))
        actual.append(c.toUpper());
    // QFETCH made a local copy, so changing it in place leaves the test data alone.
    for (QString &c : columns)
        c = c.toUpper();
    QCOMPARE(actual, columns);
}

// Builds two sets of strings of the form "TABLE/COL1,COL2", one from SYS_CONSTRAINT and one from
// SQLite's own description of the tables, and requires them to be equal. The column lists in
// SYS_CONSTRAINT must therefore use commas without spaces. In the last query the escaped
// underscore is a literal one; unescaped, LIKE would accept any character there.
void TestSchema::keyNamesRecorded()
{
    // Every primary or unique key of every table is listed, with its columns in key order.
    QSet<QString> recorded;
    for (const auto &r : rows(QStringLiteral("SELECT upper(TABLE_NAME), upper(COLUMNS), "
                                             "CONSTRAINT_NAME FROM SYS_CONSTRAINT")))
        recorded.insert(r.at(0).toString() + QLatin1Char('/') + r.at(1).toString());
    QSet<QString> actual;
    for (const TableSpec &t : kTables) {
        const QString table = QString::fromLatin1(t.table);
        if (table == QLatin1String("SYS_SCHEMA"))
            continue;   // made by the account-set code, its key is not named
        QStringList pk;
        for (const auto &c : rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') "
                                                 "WHERE pk > 0 ORDER BY pk")
                                      .arg(table)))
            pk.append(c.at(0).toString().toUpper());
        // A table without a primary key adds nothing, so none may be recorded for it.
        if (!pk.isEmpty())
            actual.insert(table.toUpper() + QLatin1Char('/') + pk.join(QLatin1Char(',')));
        // Origin "u" selects the indexes SQLite makes for UNIQUE constraints. Those of primary
        // keys have origin "pk" and were handled above; those from CREATE INDEX have "c" and are
        // not expected in SYS_CONSTRAINT.
        for (const auto &index : rows(QStringLiteral("SELECT name FROM pragma_index_list('%1') "
                                                     "WHERE origin = 'u'")
                                          .arg(table))) {
            // `seqno` is the column's place within the index, so this list is in key order too.
            QStringList cols;
            for (const auto &c : rows(QStringLiteral("SELECT name FROM pragma_index_info('%1') "
                                                     "ORDER BY seqno")
                                          .arg(index.at(0).toString())))
                cols.append(c.at(0).toString().toUpper());
            actual.insert(table.toUpper() + QLatin1Char('/') + cols.join(QLatin1Char(',')));
        }
    }
    // Two differences instead of one comparison show which side is wrong: the first holds recorded
    // keys that no table in kTables has, the second holds real keys that nobody recorded. A key
    // recorded for a table outside kTables also lands in the first.
    QCOMPARE(recorded - actual, QSet<QString>());
    QCOMPARE(actual - recorded, QSet<QString>());
    // Primary keys are named after their table.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM SYS_CONSTRAINT WHERE CONSTRAINT_NAME "
                                   "LIKE 'PK\\_%' ESCAPE '\\' AND CONSTRAINT_NAME <> 'PK_' || "
                                   "TABLE_NAME")),
             QVariant(qlonglong(0)));
}

// Sends the same bill head twice. The first insert has to succeed and the second has to fail on
// the key, because the bill number alone identifies a row.
void TestSchema::duplicateBillNumber()
{
    const QString insert = QStringLiteral(
        "INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, BDATE, USER_ID) "
        "VALUES ('00100000001', '01', '001', '1', '2026-01-05 10:00:00', 'admin')");
    QCOMPARE(exec(insert), QString());
    // SQLite words this as "UNIQUE constraint failed: D712.NOID". The part after the colon is what
    // the lookup below needs, split into table and column.
    const QString error = exec(insert);
    QVERIFY(!error.isEmpty());
    // The engine's text names table and column; SYS_CONSTRAINT turns that into the key's name.
    QVERIFY2(error.contains(QStringLiteral("D712.NOID")), qPrintable(error));
    QCOMPARE(scalar(QStringLiteral("SELECT CONSTRAINT_NAME FROM SYS_CONSTRAINT WHERE "
                                   "upper(TABLE_NAME) = 'D712' AND upper(COLUMNS) = 'NOID'")),
             QVariant(QStringLiteral("PK_D712")));
    // Empties the whole table, not just the row added above. A script that shipped rows into D712
    // would lose them here, and shippedRowsRunTwice would then see them return as a difference.
    QCOMPARE(exec(QStringLiteral("DELETE FROM D712")), QString());
}

void TestSchema::quantitiesAndAmountsDefaultToZero()
{
    // A movement adds to these columns: a NULL would swallow it.
    static const QRegularExpression quantity(QStringLiteral("^[SKBY][0-9]$"));
    // Counted so that the test cannot pass by finding nothing to check.
    int checked = 0;
    for (const TableSpec &t : kTables) {
        const QString table = QString::fromLatin1(t.table);
        if (table == QLatin1String("D1801IMP"))
            continue;   // the staging table keeps empty cells as NULL
        // "notnull" is quoted because NOTNULL is a keyword in SQLite. `dflt_value` is the SQL text
        // of the default and is NULL when the column has none.
        for (const auto &c : rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value "
                                                 "FROM pragma_table_info('%1')")
                                      .arg(table))) {
            const QString name = c.at(0).toString();
            const QString type = c.at(1).toString().toLower();
            // A column is checked for either of two reasons: its declared type starts with
            // "numeric", whatever its name, or its name is one of S, K, B, Y plus one digit,
            // whatever its type. S0 and Y9 qualify by name; M0 and BS0 do not.
            const bool amount = type.startsWith(QLatin1String("numeric"));
            if (!amount && !quantity.match(name.toUpper()).hasMatch())
                continue;
            ++checked;
            const QString where = table + QLatin1Char('.') + name;
            QVERIFY2(c.at(2).toInt() == 1, qPrintable(where + QStringLiteral(" allows NULL")));
            // Only the presence of a default is tested at this point; defaultsOfNewRows looks at
            // the resulting values on sample rows.
            QVERIFY2(!c.at(3).isNull(), qPrintable(where + QStringLiteral(" has no default")));
            // The declared type must match in full, so numeric(18,2) would be reported.
            if (amount)
                QVERIFY2(type == QLatin1String("numeric(18,4)"), qPrintable(where));
        }
    }
    // The listed names alone supply 134 slot columns: nine tables with S0..S9 make 90, K0..K9 and
    // B0..B9 in D1802 make 20, Y0..Y9 in D8303A make 10, and S1..S7 in D703 and D712 make 14. The
    // numeric columns have to bring the total above 150.
    QVERIFY2(checked > 150, qPrintable(QString::number(checked)));
}

void TestSchema::defaultsOfNewRows_data()
{
    // Each data row holds an insert that leaves columns out, a query that reads the new row back,
    // and the expected cells joined by "|".
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // The statements the programs send that leave columns to the database.
    QTest::newRow("stock row")
        << "INSERT INTO D1802 (WL_ID, CK_ID) VALUES ('ZZZZC', '01')"
        << "SELECT CHECK_KC, K0+K1+K2+K3+K4+K5+K6+K7+K8+K9, B0+B1+B2+B3+B4+B5+B6+B7+B8+B9, "
           "BEGIN_DJ, BEGIN_MONEY, BEGIN_SL FROM D1802 WHERE WL_ID='ZZZZC'"
        << "0|0|0|0|0|0";
    // The omitted columns must stay NULL here. coalesce() turns NULL into "-", because a NULL cell
    // and an empty text would both be printed as nothing.
    QTest::newRow("goods colour of pseudo goods")
        << "INSERT INTO D1801 (WL_ID) VALUES ('ZZZZZ')"
        << "SELECT coalesce(K_ID, '-'), coalesce(COL_ID, '-') FROM D1801 WHERE WL_ID='ZZZZZ'"
        << "-|-";
    // The numbers are sent as quoted text, as in '10' for S1. The query reads only columns the
    // insert does not mention, so each cell shown is a default: 1 for T, F and VIPZK, 0 for the
    // rest.
    QTest::newRow("online bill head")
        << "INSERT INTO D712 (NOID, CK_ID, ZD_ID, CLASSID, VIPID, YW_ID, BDATE, USER_ID, S1, S2, "
           "S3, S4, S5, S6, S7, NOTE) VALUES ('00100000009', '01', '001', '1', NULL, NULL, "
           "'2026-01-05 10:00:00', 'admin', '10', '0', '0', '0', '0', '010', '0', NULL)"
        << "SELECT T, F, TJ, M, VIPZK, VIPF FROM D712 WHERE NOID='00100000009'"
        << "1|1|0|0|1|0";
    // Adding up the nine omitted slots tests them together: a single NULL would make the whole sum
    // NULL and its cell empty instead of 0. The head inserted by the data row before this one has
    // been rolled back, so the line must be accepted without a D712 row for its number.
    QTest::newRow("bill line with one slot")
        << "INSERT INTO D712A (NOID, WL_ID, XH, CK_ID, S3, SJ, SMONEY, ODJ, OMONEY, ZK, G, FLAG1, "
           "FLAG2, FLAG3, NOTE, VIPF) VALUES ('00100000009', 'ZZZZZ', '1', '01', '2', '5', '10', "
           "'5', '10', '1', '0', '0', '0', '0', '', 1)"
        << "SELECT S0+S1+S2+S4+S5+S6+S7+S8+S9, S3, DJ, MONEY FROM D712A WHERE NOID='00100000009'"
        << "0|2|0|0";
    QTest::newRow("purchase receipt head")
        << "INSERT INTO D8101 (NOID, T, KH_GYS_ID, CK_ID, BDATE) VALUES ('P0001', 1, 'S01', '01', "
           "'2026-01-05')"
        << "SELECT TOLMONEY, SUMMONEY FROM D8101 WHERE NOID='P0001'"
        << "0|0";
    // The database assigns NOID, so the query asks only whether it is above 0. There is no WHERE
    // clause, which works as long as D703 holds no other row.
    QTest::newRow("hand-over number drawn")
        << "INSERT INTO D703 (ZD_ID, CLASSID, USER_ID, BDATE, EDATE, BMONEY, EMONEY) VALUES "
           "('001', '1', 'admin', '2026-01-05 08:00:00', '2026-01-05 18:00:00', 100, 100)"
        << "SELECT NOID > 0, S1+S2+S3+S4+S5+S6+S7, SL, NUM, T FROM D703"
        << "1|0|0|0|0";
    // The id is drawn in the same way, and SYS_Msg must likewise be empty beforehand.
    QTest::newRow("message id drawn")
        << "INSERT INTO SYS_Msg (USER_ID, SEND_ID, BDATE, MSG) VALUES ('a', 'b', getdate(), 'hi')"
        << "SELECT ID > 0, SEND_FLAG FROM SYS_Msg"
        << "1|0";
}

void TestSchema::defaultsOfNewRows()
{
    QFETCH(QString, insert);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    // Outside a transaction SAVEPOINT opens one, so the insert stays private to this data row and
    // the next one starts from the shipped state.
    QCOMPARE(exec(QStringLiteral("SAVEPOINT t")), QString());
    const QString error = exec(insert);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto r = rows(check);
    // Exactly one row, so the check also notices rows that were in the table before the insert.
    QCOMPARE(r.size(), 1);
    QStringList cells;
    // Whole numbers print alike whether stored as integer or as floating point: 0 and 0.0 both
    // give "0". The expected text therefore does not depend on the column's type.
    for (const QVariant &v : r.first())
        cells.append(v.toString());
    QCOMPARE(cells.join(QLatin1Char('|')), expected);
    // ROLLBACK TO undoes the insert but leaves the savepoint itself on the stack; RELEASE removes
    // it and so ends the transaction that it opened.
    QCOMPARE(exec(QStringLiteral("ROLLBACK TO t; RELEASE t")), QString());
}

void TestSchema::moduleMenu()
{
    // The shell's own query.
    const auto menu = rows(QStringLiteral("SELECT mod_id,main_id,chs_name,Hint FROM sys_modul  "
                                          "where xh>0 ORDER BY main_id,XH "));
    // Maps a module to its group. An entry with main_id 0 is itself a group, so the tree is read
    // from this one map.
    QHash<int, int> parent;
    QHash<int, QString> caption;
    for (const auto &r : menu) {
        parent.insert(r.at(0).toInt(), r.at(1).toInt());
        caption.insert(r.at(0).toInt(), r.at(2).toString());
    }
    for (const auto &m : kModules) {
        // Must come before the lookups below, since value() on a missing key returns 0 and would
        // make an absent module look like a group.
        QVERIFY2(parent.contains(m[0]), qPrintable(QString::number(m[0])));
        QVERIFY(!caption.value(m[0]).trimmed().isEmpty());
        const int top = parent.value(m[0]);
        // The menu has exactly two levels: a module's parent must itself have parent 0. The
        // fallback -1 keeps a parent that is not in the menu from passing as a top-level entry.
        QVERIFY2(parent.value(top, -1) == 0, qPrintable(QString::number(m[0])));
    }
    QCOMPARE(caption.value(105), QStringLiteral("-"));   // opens nothing: the separator
    QCOMPARE(caption.value(901), QStringLiteral("繫統設置"));
    QCOMPARE(caption.value(722), QStringLiteral("POS銷售匯總表"));
    // Top-level entries only group modules; the favourites editor has eight groups (A..H).
    int tops = 0;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        if (it.value() != 0)
            continue;
        ++tops;
        // Group numbers stay below 100, and the modules in kModules start at 101, so the two
        // cannot collide in the map.
        QVERIFY(it.key() < 100);
        // A group without a single module under it is not allowed.
        QVERIFY(parent.values().contains(it.key()));
    }
    QVERIFY(tops >= 1 && tops <= 8);
    // The modules were all found above, so equal sizes mean that the menu has nothing besides them
    // and the groups. With 66 modules and five groups, for example, the map must hold 71 entries.
    QCOMPARE(parent.size(), tops + int(std::size(kModules)));
    // Top-level entries come first in xh order, which the favourites editor relies on.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sys_modul A, sys_modul B WHERE "
                                   "A.main_id = 0 AND B.main_id <> 0 AND B.xh < A.xh")),
             QVariant(qlonglong(0)));
    // Unlike the menu query, this covers rows with xh of 0 or less as well. DISTINCT counts ignore
    // NULL, so an entry without xh makes the counts differ just as a repeated one does.
    QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT xh) = count(*) FROM sys_modul")),
             QVariant(qlonglong(1)));
}

void TestSchema::administratorRights()
{
    const auto user = rows(QStringLiteral("SELECT USER_ID, PASSWORD, T, POS_QS FROM SYS_USER"));
    // The shipped rows contain one user, and the lines below read it without further size checks.
    QCOMPARE(user.size(), 1);
    QCOMPARE(user.first().at(0).toString(), QStringLiteral("admin"));
    QCOMPARE(user.first().at(1).toString(), QString());   // set by the account-set code
    QCOMPARE(user.first().at(2).toInt(), 1);
    QVERIFY(user.first().at(3).toString().size() >= 17);
    QVERIFY(!user.first().at(3).toString().contains(QLatin1Char('0')));

    // Joining the eleven flags into one text lets a single comparison check them all. One NULL
    // among them makes the joined value NULL, so it fails just as a 0 does.
    const auto rights = rows(QStringLiteral(
        "SELECT MOD_ID, dll_id, Reader_all || Reader_bm || Reader_me || new || modify || "
        "deleted || printed || excel || ot1 || ot2 || ot3 FROM SYS_USER_RIGHT "
        "WHERE USER_ID = 'admin' ORDER BY MOD_ID"));
    QHash<int, int> package;
    for (const auto &r : rights) {
        package.insert(r.at(0).toInt(), r.at(1).toInt());
        QCOMPARE(r.at(2).toString(), QStringLiteral("11111111111"));
    }
    // Together with the loop below this makes the match exact: no right is missing and none exists
    // for a module outside kModules.
    QCOMPARE(package.size(), int(std::size(kModules)));
    // The package cannot be worked out from the module number: 901 belongs to 200 while 902
    // belongs to 900. A missing module would give 0, which is no package in the list, and fails
    // too.
    for (const auto &m : kModules)
        QVERIFY2(package.value(m[0]) == m[1], qPrintable(QString::number(m[0])));
}

void TestSchema::companySettings()
{
    // The positions in this SELECT are the indexes used with co.first().at() below; a column added
    // in the middle shifts them.
    const auto co = rows(QStringLiteral("SELECT param, ck_qs, SK, CK_MENOY, CK_END_DATE, co, "
                                        "QtyLen FROM SYS_CO"));
    QCOMPARE(co.size(), 1);
    // `param` is one text of settings separated by commas, and each setting is known only by its
    // position, counted from 0. Inserting or removing an item moves all the later ones.
    const QStringList items = co.first().at(0).toString().split(QLatin1Char(','));
    // Checked before any item is read, since at() needs a valid index; the highest position used
    // below is 36.
    QCOMPARE(items.size(), 38);
    // Spaces around an item or quotation marks would become part of its value, because splitting
    // at commas removes neither.
    for (const QString &item : items)
        QVERIFY2(!item.isEmpty() && item.trimmed() == item && !item.contains(QLatin1Char('"')),
                 qPrintable(co.first().at(0).toString()));
    QCOMPARE(co.first().at(1).toString(), items.at(3));   // ck_qs mirrors item 3
    QCOMPARE(co.first().at(2).toInt(), 0);                 // no approval
    QCOMPARE(co.first().at(3).toInt(), 4);
    QCOMPARE(items.at(10), QStringLiteral("1234"));
    for (int i : {12, 13, 14, 22, 23, 24, 25, 26, 27})
        QCOMPARE(items.at(i), QStringLiteral("1"));
    // Covers items 33 to 36. contains() compares whole items, so "10" would not count as "1".
    QVERIFY(items.mid(33, 4).contains(QStringLiteral("1")));   // some barcode rule allowed
    const QDate periodStart =
        QDate::fromString(co.first().at(4).toString(), QStringLiteral("yyyy-MM-dd"));
    // The format is matched strictly: a date with a time after it is invalid. The period has to
    // begin on the first of a month.
    QVERIFY(periodStart.isValid());
    QCOMPARE(periodStart.day(), 1);
    QVERIFY(!co.first().at(5).toString().isEmpty());
    QVERIFY(co.first().at(6).toInt() >= 0 && co.first().at(6).toInt() <= 9);
    // A second row is refused.
    QVERIFY(!exec(QStringLiteral("INSERT INTO SYS_CO (co) VALUES ('x')")).isEmpty());
}

void TestSchema::groupingMetadata_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QStringList>("names");   // the names the report windows format by
    QTest::addColumn<QString>("source");      // the columns of the report's inner union
    // One row of constants stands in for the report's union. The test needs only the column names
    // to resolve, so the values are arbitrary. The purchase and the sales summary share it.
    const QString documents = QStringLiteral(
        "SELECT '2026-01-05' AS BDATE, 'N' AS NOID, 'b' AS BM_NAME, 'k' AS KG_NAME, "
        "'y' AS YW_NAME, 'c' AS CK_NAME, 'w' AS WL_ID, 'n' AS WL_NAME, 'g' AS WL_GG, "
        "'d' AS DW_NAME, '01' AS M_ID, 1 AS DP_M, 1 AS S0, 0 AS S1, 0 AS S2, 0 AS S3, 0 AS S4, "
        "0 AS S5, 0 AS S6, 0 AS S7, 0 AS S8, 0 AS S9, 1 AS MONEY, 1 AS LY, '01' AS COL_ID, "
        "'x' AS COL_NAME");
    // Spellings such as zd_id and wl_name are mixed with upper case here without effect, because
    // SQLite resolves column names regardless of case.
    const QString bills = QStringLiteral(
        "SELECT '2026-01-05 10:00:00' AS BDATE, '001' AS zd_id, '01' AS CK_ID, 'c' AS CK_NAME, "
        "'V' AS VIPID, 'Y1' AS yw_id, 'N' AS NOID, 'w' AS wl_id, 'K' AS K_ID, '01' AS M_ID, "
        "'n' AS wl_name, 'x' AS COL_NAME, 'g' AS WL_GG, 'd' AS DW_NAME, 1 AS SMONEY, 1 AS MONEY, "
        "0 AS LY, 1 AS DP_M, 'u' AS user_id, 'U' AS USER_NAME, 1 AS T, 1 AS S0, 0 AS S1, "
        "0 AS S2, 0 AS S3, 0 AS S4, 0 AS S5, 0 AS S6, 0 AS S7, 0 AS S8, 0 AS S9, 1 AS SL");
    // Each character of `letters` names one column of sys_GROUP that stands for a button. The
    // sales summary below has "ABCEFGHI", without D, so column D is not examined there.
    QTest::newRow("purchase summary")
        << 204 << "ABCDEFG"
        << QStringList{"供應商", "部門", "業務員", "倉庫", "款號", "品名", "規格", "單位", "數量",
                       "金額"}
        << documents;
    QTest::newRow("sales summary")
        << 214 << "ABCEFGHI"
        << QStringList{"客戶", "業務員", "倉庫", "品牌", "款號", "品名", "單位", "數量",
                       "吊牌合計", "金額", "毛利"}
        << documents;
    QTest::newRow("point-of-sale summary")
        << 722 << "ABCDEFGHI"
        << QStringList{"終端", "倉庫", "會員", "業務員", "收銀員", "品牌", "款號", "品名", "單位",
                       "數量", "吊牌合計", "金額", "毛利"}
        << bills;
}

void TestSchema::groupingMetadata()
{
    QFETCH(int, module);
    QFETCH(QString, letters);
    QFETCH(QStringList, names);
    QFETCH(QString, source);
    // The dialogs' own query.
    const auto meta = rows(QStringLiteral(
                               "SELECT group_name, group_sql, group_class, group_show, "
                               "SHOW_WIDTH,A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P FROM sys_GROUP "
                               "WHERE (group_id = %1) ORDER BY orderby")
                               .arg(module));
    // Collected in `orderby` order, so the comparison below fixes the sequence of the names and
    // not just the set.
    QStringList actual;
    for (const auto &r : meta) {
        actual.append(r.at(0).toString());
        QVERIFY(r.at(4).toInt() > 0);
        QVERIFY(!r.at(1).toString().isEmpty());
    }
    QCOMPARE(actual, names);
    // Every button selects at least one grouping row and the quantity sum.
    for (QChar letter : letters) {
        const int column = 5 + (letter.unicode() - 'A');
        bool grouping = false;
        bool quantity = false;
        for (const auto &r : meta) {
            // A 1 in the letter's column means that the button includes this row.
            if (r.at(column).toInt() != 1)
                continue;
            // Class "S" marks a column to be summed; a row of another class is one to group by.
            grouping = grouping || r.at(2).toString() != QLatin1String("S");
            quantity = quantity || r.at(0).toString() == QStringLiteral("數量");
        }
        QVERIFY2(grouping && quantity, qPrintable(QString(letter)));
    }
    // group_sql names columns of the report's inner union and runs there.
    for (const auto &r : meta) {
        // Each row is tried on its own: a summed one inside SUM(), a grouping one both selected
        // and grouped by. "%1" appears twice in the second form and is replaced in both places.
        const QString sql = r.at(2).toString() == QLatin1String("S")
                                ? QStringLiteral("SELECT SUM(%1) AS %2 FROM (%3) TMP")
                                : QStringLiteral("SELECT %1 AS %2 FROM (%3) TMP GROUP BY %1");
        // Only the error matters, so exec() is enough. The name is used as an alias without quotes
        // and must therefore be a valid identifier, and group_sql must be an expression over the
        // columns in `source`.
        const QString error =
            exec(sql.arg(r.at(1).toString(), r.at(0).toString(), source));
        QVERIFY2(error.isEmpty(), qPrintable(r.at(1).toString() + QStringLiteral(": ") + error));
    }
}

void TestSchema::mobileViews()
{
    const auto months = rows(QStringLiteral("SELECT SHOW_WIDTH FROM SYS_GROUP where(GROUP_ID = "
                                            "263) ORDER BY SHOW_WIDTH"));
    // Twelve sorted rows that equal 1 to 12 in turn leave no room for a gap or a repeat. The size
    // is checked first because the loop reads by index.
    QCOMPARE(months.size(), 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(months.at(i).at(0).toInt(), i + 1);

    const auto titles = rows(QStringLiteral("SELECT field_show, field_name FROM SYS_WEB WHERE "
                                            "field_type = 'm' AND field_table = 'cg' "
                                            "ORDER BY field_show"));
    // The same pattern: ten titles numbered 1 to 10, each number once.
    QCOMPARE(titles.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(titles.at(i).at(0).toInt(), i + 1);
    // lower() merges spellings that differ only in case, and sorting by the first column gives the
    // alphabetical order in which the expected list is written.
    const auto views = rows(QStringLiteral("SELECT DISTINCT lower(field_table) FROM SYS_WEB "
                                           "ORDER BY 1"));
    QStringList names;
    for (const auto &v : views)
        names.append(v.at(0).toString());
    QCOMPARE(names, (QStringList{"cg", "kc", "ss", "vip", "xsg"}));
}

void TestSchema::shippedRowsRunTwice()
{
    // Taken from the database as the earlier tests left it, so both dumps contain the same
    // leftovers, if there are any.
    const QString before = dump();
    int shipped = 0;
    for (const Script &s : std::as_const(m_scripts)) {
        // Scripts below 10 are not repeated; they belong to building the account set, which has
        // already happened.
        if (s.number < 10)
            continue;
        // Counted because two equal dumps would prove nothing if no script had been run between
        // them.
        ++shipped;
        const QString error = exec(s.sql);
        QVERIFY2(error.isEmpty(), qPrintable(s.name + QStringLiteral(": ") + error));
    }
    QVERIFY(shipped > 0);
    // Comparing the full text catches a row that was added twice, changed or removed in any table
    // other than SYS_SCHEMA.
    QCOMPARE(dump(), before);
}

// Creates a QCoreApplication instead of a GUI application, so the test runs without a display. The
// .moc file has to be included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
