// The SQLite engine: batches, errors, queries, and the serialized data-call types.

#include "platform/server/engine.h"
#include "platform/server/engine/sqlfunctions.h"
#include "platform/testutil/testaccountset.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace zarvo;

// Exercises the SQLite engine on a TestAccountSet that init() builds anew for each test and data
// row, so tests may change tables freely. Batches go through run(), which answers "Y" or an error
// text, and results are read with scalar() or the engine's query(). Several tests run the same SQL
// twice, once plainly, so that the engine may prepare it by shape and bind its literals, and once
// behind a leading comment that leaves it to SQLite's own parser, and require the same outcome.
// The last tests check that ResultSet, DataRequest and DataReply survive serialization and refuse
// damaged bytes.
class TestEngine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void batchIsAllOrNothing_data();
    void batchIsAllOrNothing();
    void raiserrorTextIsTheAnswer();
    void semicolonInsideLiteral();
    void insertLiteralsKeepTheirMeaning_data();
    void insertLiteralsKeepTheirMeaning();
    void insertFormsKeepTheirMeaning_data();
    void insertFormsKeepTheirMeaning();
    void mangledInsertsKeepTheirMeaning();
    void shapedStatementsKeepTheirMeaning_data();
    void shapedStatementsKeepTheirMeaning();
    void duplicateBillNamesItsKey();
    void transactionStatementsRefused();
    void engineFailuresInOurWords();
    void sessionScopes_data();
    void sessionScopes();
    void getdateIsLocalTime();
    void codesIgnoreCase_data();
    void codesIgnoreCase();
    void userGrantIsTheDepartment();

    void columnLookupIgnoresCase();
    void queryOfSeveralStatements();
    void columnTypesAndWidths();

    void resultSetRoundTrip();
    void requestAndReplyRoundTrip();
    void truncatedOrGarbledInputRefused();

private:
    std::unique_ptr<testutil::TestAccountSet> m_set;
};

// When a check fails here, Qt Test skips the test function, so the tests can use m_set without
// checking it themselves.
void TestEngine::init()
{
    m_set = std::make_unique<testutil::TestAccountSet>(QStringLiteral("engine-test"));
    QVERIFY2(m_set->isValid(), qPrintable(m_set->error()));
}

// Without the reset, the assignment in init() would construct the next set before destroying the
// old one, and the two would exist side by side for a moment.
void TestEngine::cleanup()
{
    m_set.reset();
}

void TestEngine::batchIsAllOrNothing_data()
{
    QTest::addColumn<QString>("failing");
    // A piece of text the answer must contain, not the whole answer, because the engine may put
    // words of its own around SQLite's message.
    QTest::addColumn<QString>("answerHolds");
    QTest::newRow("syntax error") << QStringLiteral("INSERT INTO D1007 VALUE") << "syntax error";
    QTest::newRow("unknown table") << QStringLiteral("DELETE FROM NO_SUCH_TABLE") << "no such";
    QTest::newRow("raised") << QStringLiteral("SELECT raiserror('停止')") << "停止";
    // The account set already has a row with CK_ID '01', so this insert is well-formed and fails
    // only when it runs.
    QTest::newRow("duplicate key")
        << QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('01', 'x', 'Z')")
        << "UNIQUE";
}

void TestEngine::batchIsAllOrNothing()
{
    QFETCH(QString, failing);
    QFETCH(QString, answerHolds);
    // An insert, an update and a delete that succeed come before the failing statement, so the
    // rollback has to undo one of each kind.
    const QString batch = QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('91', 'first', 'Z');\n"
        "UPDATE D1800 SET WL_NAME = 'changed' WHERE K_ID = 'A100';\n"
        "DELETE FROM D1102 WHERE KH_GYS_ID = 'C01';\n") + failing + QStringLiteral(";");
    const QString answer = m_set->run(batch);
    QVERIFY2(answer != QLatin1String("Y"), qPrintable(answer));
    QVERIFY2(answer.contains(answerHolds), qPrintable(answer));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D1007 WHERE CK_ID = '91'")).toInt(),
             0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT WL_NAME FROM D1800 WHERE K_ID = 'A100'"))
                 .toString(),
             QStringLiteral("樣品上衣"));
    // D1102 holds one row in a new account set, so a count of 1 shows that the delete was undone.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D1102")).toInt(), 1);
    // The connection is usable afterwards.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, OID) "
                                       "VALUES ('92', 'later', 'Z')")),
             QStringLiteral("Y"));
}

void TestEngine::raiserrorTextIsTheAnswer()
{
    const QString text = QStringLiteral("顏色的名稱已存在,不可錄入重復顏色!");
    // The guard runs after the insert and sees its row. SQLite calls raiserror() only for a row
    // that passes the WHERE. With '黑' already in the table the count becomes 2, the function is
    // called and the batch fails; with '紅' the count is 1, no row is produced and nothing is
    // raised.
    const QString answer = m_set->run(
        QStringLiteral("INSERT INTO D1005 (COL_ID, COL_NAME) VALUES ('03', '黑');\n"
                       "SELECT raiserror('%1') WHERE (SELECT count(*) FROM D1005 "
                       "WHERE COL_NAME = '黑') > 1;")
            .arg(text));
    // The whole answer equals the raised text, with no prefix or error code around it.
    QCOMPARE(answer, text);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D1005 WHERE COL_ID = '03'")).toInt(),
             0);
    // The guard passes when nothing is wrong.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO D1005 (COL_ID, COL_NAME) VALUES ('03', '紅');\n"
                                       "SELECT raiserror('%1') WHERE (SELECT count(*) FROM D1005 "
                                       "WHERE COL_NAME = '紅') > 1;")
                            .arg(text)),
             QStringLiteral("Y"));
}

void TestEngine::semicolonInsideLiteral()
{
    // Only a semicolon outside quotes and comments ends a statement. The doubled quote stores
    // a;b';c, the semicolon in the comment splits nothing, and the update appends one more to give
    // a;b';c; in the end. The empty statements left by the last two semicolons are no error.
    QCOMPARE(m_set->run(QStringLiteral(
                 "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('93', 'a;b'';c', 'Z');"
                 "  -- a comment; with a semicolon\n"
                 "UPDATE D1007 SET CK_NAME = CK_NAME || ';' WHERE CK_ID = '93'  ;;  ")),
             QStringLiteral("Y"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CK_NAME FROM D1007 WHERE CK_ID = '93'"))
                 .toString(),
             QStringLiteral("a;b';c;"));
}

void TestEngine::insertLiteralsKeepTheirMeaning_data()
{
    QTest::addColumn<QString>("literal");
    // The values sit on the edges of SQLite's literal rules: a sign set apart from its digit, a
    // fraction without a leading zero, exponents, hex, a blob, and NULL beside the empty text.
    // 9223372036854775807 is the largest 64-bit integer; SQLite reads the next number up as a
    // real, so binding it as an integer would go wrong.
    for (const char *literal : {"'12.5'", "'007'", "'a''b;c'", "''", "'中文'", "12", "-12", "- 3",
                                "+4", "12.50", "-0.25", ".5", "1e3", "2E-2", "NULL", "null",
                                "9223372036854775807", "9223372036854775808", "0x1F", "X'41'",
                                "'1e3'", "' 5 '"})
        QTest::newRow(literal) << QString::fromUtf8(literal);
}

void TestEngine::insertLiteralsKeepTheirMeaning()
{
    // Plain line inserts are prepared once with their literals bound as parameters; a row stored
    // that way must equal the row SQLite's own parser stores (the comment keeps it to the parser).
    QFETCH(QString, literal);
    // The columns cover SQLite's affinities: text, integer, numeric, real and, for B with no
    // declared type, none. The same literal may be stored differently in each, for example '12.5'
    // as text in T but as a real in R.
    QCOMPARE(m_set->run(QStringLiteral("CREATE TABLE LIT (ID INTEGER, T TEXT, I INTEGER, "
                                       "N NUMERIC(18,2), R REAL, B)")),
             QStringLiteral("Y"));
    // arg() replaces each %1, so the literal 12 gives "12, 12, 12, 12, 12)", which closes the
    // parenthesis opened by the VALUES text in front of it.
    const QString values = QStringLiteral("%1, %1, %1, %1, %1)").arg(literal);
    // Both rows are stored by one batch: ID 1 by the plain insert and ID 2 by the one behind the
    // comment.
    QCOMPARE(m_set->run(QStringLiteral("INSERT INTO LIT (ID, T, I, N, R, B) VALUES (1, ") + values
                        + QStringLiteral(";\n/* parser */ INSERT INTO LIT (ID, T, I, N, R, B) "
                                         "VALUES (2, ")
                        + values),
             QStringLiteral("Y"));
    ResultSet rs;
    QString error;
    // typeof() stands beside each value because a comparison of values alone could miss a
    // difference in storage class, such as an integer against a real of the same size.
    QVERIFY2(m_set->engine().query(QStringLiteral(
                                       "SELECT typeof(T), T, typeof(I), I, typeof(N), N, "
                                       "typeof(R), R, typeof(B), B FROM LIT ORDER BY ID"),
                                   &rs, &error),
             qPrintable(error));
    QCOMPARE(rs.rowCount(), 2);
    for (int c = 0; c < rs.columnCount(); ++c)
        QCOMPARE(rs.rows.at(0).at(c), rs.rows.at(1).at(c));
}

void TestEngine::insertFormsKeepTheirMeaning_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("rows");   // ID:T of the stored rows in ID order
    QTest::newRow("no column list") << "INSERT INTO LIT VALUES (1, 'a', 2, 3, 4, 5)" << "1:a";
    QTest::newRow("two rows") << "INSERT INTO LIT (ID, T) VALUES (1, 'x'), (2, 'y')" << "1:x 2:y";
    QTest::newRow("trailing comment") << "insert into lit (id, t) values (1,'x') -- note"
                                      << "1:x";
    QTest::newRow("quoted names") << "INSERT INTO \"LIT\" (\"ID\", T) VALUES (1, 'q')" << "1:q";
    // Neither the semicolon nor VALUES has a space after it, so statements and words must be told
    // apart without relying on blanks.
    QTest::newRow("back to back")
        << "INSERT INTO LIT (ID, T) VALUES (1, 'a');INSERT INTO LIT (ID,T)VALUES(2,'b');"
        << "1:a 2:b";
    QTest::newRow("select") << "INSERT INTO LIT (ID, T) SELECT 1, 'a'" << "1:a";
    // The value is an expression and not a single literal, so what must be stored is its result,
    // ab.
    QTest::newRow("expression") << "INSERT INTO LIT (ID, T) VALUES (1, 'a' || 'b')" << "1:ab";
    QTest::newRow("function") << "INSERT INTO LIT (ID, T) VALUES (1, upper('x'))" << "1:X";
    // The inserts differ only in their values. The NULL in the second must not keep the 'a' bound
    // for the first, hence "2:" with nothing after the colon.
    QTest::newRow("same shape twice")
        << "INSERT INTO LIT (ID, T) VALUES (1, 'a'); INSERT INTO LIT (ID, T) VALUES (2, NULL);"
           "INSERT INTO LIT (ID, T) VALUES (3, 'c')"
        << "1:a 2: 3:c";
}

void TestEngine::insertFormsKeepTheirMeaning()
{
    QFETCH(QString, batch);
    QFETCH(QString, rows);
    QCOMPARE(m_set->run(QStringLiteral("CREATE TABLE LIT (ID INTEGER, T TEXT, I INTEGER, "
                                       "N NUMERIC(18,2), R REAL, B)")),
             QStringLiteral("Y"));
    QCOMPARE(m_set->run(batch), QStringLiteral("Y"));
    // NULL joined to text is NULL, and group_concat() leaves NULLs out, so without coalesce() a
    // row with no T would vanish from the list instead of showing as "2:". The inner select fixes
    // the order of the rows.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT group_concat(ID || ':' || coalesce(T, ''), ' ') "
                                          "FROM (SELECT * FROM LIT ORDER BY ID)"))
                 .toString(),
             rows);
    // A failing line of a known shape fails the batch like any other statement.
    const QString answer = m_set->run(QStringLiteral("INSERT INTO LIT (ID, T) VALUES (9, 'z');"
                                                     "INSERT INTO LIT (NOPE) VALUES (1)"));
    QVERIFY2(answer.contains(QLatin1String("NOPE")), qPrintable(answer));
    // The row with ID 9 was stored before the second insert failed, so a count of 0 shows that it
    // was rolled back.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM LIT WHERE ID = 9")).toInt(), 0);
}

void TestEngine::mangledInsertsKeepTheirMeaning()
{
    // Random damage to a line insert: whatever SQLite's parser makes of the text (a row, or an
    // error), the engine's prepared-shape path makes the same.
    QCOMPARE(m_set->run(QStringLiteral("CREATE TABLE LIT (ID INTEGER, T TEXT, I INTEGER, "
                                       "N NUMERIC(18,2), R REAL, B)")),
             QStringLiteral("Y"));
    // The undamaged text has a doubled quote, a negative number, a decimal, a number in quotes and
    // a NULL, so that an edit can land on many kinds of literal.
    const QByteArray good = "INSERT INTO LIT (ID, T, I, N, R, B) VALUES (1, 'a''b', -2, 3.50, "
                            "'4', NULL)";
    // The characters are ones that matter when SQL is split into tokens: quotes, separators,
    // signs, digits, exponent letters, the letters of NULL, the X of a blob and a line break.
    const QByteArray alphabet = "',;()-+.eE0123456789 NULLxX\"\n";
    // quote() writes each value as an SQL literal, so the text '4' and the number 4 look
    // different, and a NULL becomes the word NULL instead of making the whole joined row NULL.
    const QString dump = QStringLiteral("SELECT group_concat(quote(ID) || quote(T) || quote(I) || "
                                        "quote(N) || quote(R) || quote(B), '|') FROM LIT");
    // A fixed seed gives the same damaged texts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 400; ++round) {
        QByteArray text = good;
        // bounded(3) gives 0 to 2, so each text gets one to three edits. Each edit overwrites,
        // inserts or removes one character at a position inside the text.
        const int edits = 1 + int(random.bounded(3));
        for (int e = 0; e < edits; ++e) {
            const int at = int(random.bounded(qsizetype(text.size())));
            const char c = alphabet.at(int(random.bounded(qsizetype(alphabet.size()))));
            switch (random.bounded(3)) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, c); break;
            default: text.remove(at, 1); break;
            }
        }
        const QString sql = QString::fromUtf8(text);
        // The table is emptied before each of the two runs, so a dump holds only what that run
        // stored. When the insert fails the table stays empty, and the dump is an empty string.
        QCOMPARE(m_set->run(QStringLiteral("DELETE FROM LIT")), QStringLiteral("Y"));
        // Success and the stored rows are compared, but not the wording of the errors, which may
        // differ between the two paths.
        const bool shapedOk = m_set->run(sql) == QLatin1String("Y");
        const QString shaped = m_set->scalar(dump).toString();
        QCOMPARE(m_set->run(QStringLiteral("DELETE FROM LIT")), QStringLiteral("Y"));
        const bool parsedOk = m_set->run(QStringLiteral("/* parser */ ") + sql)
            == QLatin1String("Y");
        const QString parsed = m_set->scalar(dump).toString();
        QVERIFY2(shapedOk == parsedOk && shaped == parsed, text.constData());
    }
}

void TestEngine::shapedStatementsKeepTheirMeaning_data()
{
    // Statements of a batch other than plain inserts run with their quoted texts bound as
    // parameters; each must do what SQLite's own parser makes of the text.
    QTest::addColumn<QString>("batch");
    QTest::newRow("update") << "UPDATE LIT SET T = 'x''y;z' WHERE ID = 1";
    // A text compared with an INTEGER column is converted to a number first, and a bound text must
    // be treated alike: '2' has to match the 2 in row 2.
    QTest::newRow("text against integer") << "UPDATE LIT SET T = 'hit' WHERE I = '2'";
    // N holds 3.5 in rows 2 and 3, so both are deleted although '3.50' is spelled differently.
    QTest::newRow("text against numeric") << "DELETE FROM LIT WHERE N = '3.50'";
    QTest::newRow("in list") << "DELETE FROM LIT WHERE T IN ('a', 'b''')";
    QTest::newRow("like") << "UPDATE LIT SET R = 1 WHERE T LIKE 'a%'";
    QTest::newRow("insert select")
        << "INSERT INTO LIT (ID, T) SELECT ID + 10, T || '-' FROM LIT WHERE T <> 'b' "
           "AND NOT EXISTS (SELECT 1 FROM LIT L WHERE L.T = 'zz')";
    QTest::newRow("two statements") << "UPDATE LIT SET T = 'a;b'; DELETE FROM LIT WHERE T = 'b'";
    // This is a syntax error and must remain one. Putting a bare ? in place of 'a' would make the
    // text read ?1, which is a valid numbered parameter.
    QTest::newRow("digit after text") << "UPDATE LIT SET T = 'a'1";
    // SQLite accepts a quoted text as a column name in this place, but a parameter cannot stand
    // for a name.
    QTest::newRow("name in quotes") << "UPDATE LIT SET 'T' = 'v'";
    // The quoted part belongs to the X before it. Binding 41 as a text by itself would lose the
    // blob.
    QTest::newRow("blob") << "UPDATE LIT SET B = X'41' WHERE T = 'a'";
    // The apostrophe is inside a comment and opens no text. The line break ends the comment, so
    // the WHERE still applies.
    QTest::newRow("comment with quote") << "UPDATE LIT SET T = 'c' -- it's\n WHERE ID = 1";
    QTest::newRow("block comment") << "UPDATE LIT /* 'x' ; */ SET T = 'd' WHERE ID = 2";
    QTest::newRow("quoted name") << "UPDATE \"LIT\" SET \"T\" = 'q''' WHERE \"T\" = 'a'";
    // The statement brings a parameter that nobody gives a value. SQLite treats an unbound
    // parameter as NULL, and it must not be mixed up with the parameters the engine adds for
    // quoted texts.
    QTest::newRow("own parameter") << "UPDATE LIT SET T = :x WHERE T = 'a'";
    QTest::newRow("returning") << "UPDATE LIT SET T = 'r' WHERE ID = 1 RETURNING ID";
    QTest::newRow("unterminated") << "UPDATE LIT SET T = 'open WHERE ID = 1";
    QTest::newRow("no such column") << "DELETE FROM LIT WHERE NOPE = 'a'";
    // ID is NOT NULL in this test's table, so the statement can be prepared but fails when it
    // runs.
    QTest::newRow("constraint") << "UPDATE LIT SET ID = NULL WHERE T = 'a'";
}

void TestEngine::shapedStatementsKeepTheirMeaning()
{
    QFETCH(QString, batch);
    QCOMPARE(m_set->run(QStringLiteral("CREATE TABLE LIT (ID INTEGER NOT NULL, T TEXT, "
                                       "I INTEGER, N NUMERIC(18,2), R REAL, B)")),
             QStringLiteral("Y"));
    // Both paths start from these same three rows, whatever the previous run left. The T of row 2
    // is b', which lets the 'b''' of the list case find it.
    const QString rows = QStringLiteral("/* parser */ DELETE FROM LIT; INSERT INTO LIT VALUES "
                                        "(1, 'a', 1, 1, 1, NULL), (2, 'b''', 2, 3.5, 2, NULL), "
                                        "(3, 'b', 3, 3.5, 3, NULL)");
    const QString dump = QStringLiteral("SELECT group_concat(quote(ID) || quote(T) || quote(I) || "
                                        "quote(N) || quote(R) || quote(B), '|') FROM "
                                        "(SELECT * FROM LIT ORDER BY ID)");
    // Twice each way: the second run takes the prepared shape from the cache.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(m_set->run(rows), QStringLiteral("Y"));
        const QString shapedAnswer = m_set->run(batch);
        const QString shaped = m_set->scalar(dump).toString();
        QCOMPARE(m_set->run(rows), QStringLiteral("Y"));
        const QString parsedAnswer = m_set->run(QStringLiteral("/* parser */ ") + batch);
        const QString parsed = m_set->scalar(dump).toString();
        // The answers must agree in full, so a failing statement has to report the same error text
        // both ways.
        QCOMPARE(shapedAnswer, parsedAnswer);
        QCOMPARE(shaped, parsed);
    }
}

void TestEngine::duplicateBillNamesItsKey()
{
    const QString bill = QStringLiteral(
        "INSERT INTO D712 (NOID, CK_ID, ZD_ID, BDATE, USER_ID) "
        "VALUES ('00100000001', '01', '001', '2026-01-05 10:00:00', 'admin')");
    QCOMPARE(m_set->run(bill), QStringLiteral("Y"));
    const QString answer = m_set->run(bill);
    // SQLite's message names only the table and column, D712.NOID. The answer must hold the key's
    // name, PK_D712, as well as that message.
    QVERIFY2(answer.contains(QLatin1String("PK_D712")), qPrintable(answer));
    QVERIFY2(answer.contains(QLatin1String("UNIQUE constraint failed: D712.NOID")),
             qPrintable(answer));
}

void TestEngine::transactionStatementsRefused()
{
    // If the COMMIT went through, row '94' would be permanent before the duplicate '01' failed,
    // and the batch would no longer be all or nothing.
    const QString answer = m_set->run(QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('94', 'x', 'Z'); COMMIT;"
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('01', 'dup', 'Z')"));
    QVERIFY(answer != QLatin1String("Y"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D1007 WHERE CK_ID = '94'")).toInt(),
             0);
    QVERIFY(m_set->run(QStringLiteral("ATTACH DATABASE '%1/other.db' AS other")
                           .arg(m_set->folder()))
            != QLatin1String("Y"));
    // ATTACH can create a file that does not exist, so the missing other.db shows that the
    // statement did not take effect.
    QVERIFY(!QFile::exists(m_set->folder() + QStringLiteral("/other.db")));
}

// A full disk and a read-only database answer in the system's words before the engine's English,
// and the batch leaves nothing.
void TestEngine::engineFailuresInOurWords()
{
    // The 200000 random bytes become 400000 hex digits, more than a single page can hold, so the
    // row cannot be stored without taking further pages.
    const QString bigRow = QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('95', "
                                          "hex(randomblob(200000)), 'Z')");
    ResultSet rs;
    QString error;
    const qlonglong pages = m_set->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    // Capping the database at its present number of pages makes SQLite report it as full as soon
    // as it has to grow, with no need to fill a real disk.
    QVERIFY(m_set->engine().query(QStringLiteral("PRAGMA max_page_count = %1").arg(pages), &rs,
                                  &error));
    const QString full = m_set->run(bigRow);
    QVERIFY2(full.startsWith(QStringLiteral("磁碟空間不足")), qPrintable(full));
    // The limit has to be lifted before the read-only part, or the next insert could still run
    // into it.
    QVERIFY(m_set->engine().query(QStringLiteral("PRAGMA max_page_count = 1073741823"), &rs,
                                  &error));
    // query_only makes SQLite refuse writes on this connection while the file itself stays
    // writable.
    QVERIFY(m_set->engine().query(QStringLiteral("PRAGMA query_only = 1"), &rs, &error));
    const QString readOnly = m_set->run(bigRow);
    QVERIFY2(readOnly.startsWith(QStringLiteral("資料庫唯讀")), qPrintable(readOnly));
    QVERIFY(m_set->engine().query(QStringLiteral("PRAGMA query_only = 0"), &rs, &error));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM D1007 WHERE CK_ID = '95'")).toInt(),
             0);
}

// What data calls' SQL may do to a shared connection and to a session's own one.
void TestEngine::sessionScopes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("shared");    // allowed on the shared connection
    QTest::addColumn<bool>("own");       // allowed on a session's own connection
    QTest::newRow("set query_only") << "PRAGMA query_only=1" << false << false;
    QTest::newRow("set foreign_keys") << "PRAGMA foreign_keys = OFF" << false << false;
    // The value is given in parentheses and the keyword in lower case, so looking for an equals
    // sign or for upper case is not enough to recognize a setting.
    QTest::newRow("set recursive_triggers") << "pragma recursive_triggers(1)" << false << false;
    QTest::newRow("wal_checkpoint") << "PRAGMA wal_checkpoint" << false << false;
    QTest::newRow("read query_only") << "PRAGMA query_only" << true << true;
    // This has the same form as a setting in parentheses but only reads, so the form alone does
    // not decide what is refused.
    QTest::newRow("table_info") << "PRAGMA table_info(D1007)" << true << true;
    QTest::newRow("pragma function") << "SELECT name FROM pragma_table_info('D1007')" << true
                                     << true;
    // SQLite keeps temporary objects per connection. On a shared one they would stay in the way of
    // its other users, while a session's own connection may have them.
    QTest::newRow("temp table") << "CREATE TEMP TABLE T1 (N integer)" << false << true;
    QTest::newRow("temp. table") << "CREATE TABLE temp.T2 (N integer)" << false << true;
    QTest::newRow("temp view") << "CREATE TEMPORARY VIEW V1 AS SELECT 1" << false << true;
    QTest::newRow("temp trigger")
        << "CREATE TEMP TRIGGER R1 AFTER INSERT ON D1007 BEGIN SELECT 1; END" << false << true;
}

void TestEngine::sessionScopes()
{
    QFETCH(QString, sql);
    QFETCH(bool, shared);
    QFETCH(bool, own);
    // Each scope opens its own engine on the account set's file. The batch at the end of a pass
    // must still be able to write, which it could not if query_only had been switched on. It
    // deletes the '97' it inserts, so the second pass can insert the same code.
    for (const SessionScope scope : {SessionScope::Shared, SessionScope::Private}) {
        auto engine = makeSqliteEngine(scope);
        QString error;
        QVERIFY(engine->open(m_set->path(), &error));
        const bool allowed = scope == SessionScope::Shared ? shared : own;
        ResultSet rs;
        const bool ran = engine->query(sql, &rs, &error);
        // The error is printed on a mismatch. It tells why a permitted statement was refused.
        QVERIFY2(ran == allowed, qPrintable(error));
        if (!ran)
            QVERIFY2(error.contains(QStringLiteral("PRAGMA")) || error == refusedTemporaryObjectText(),
                     qPrintable(error));
        // The connection still behaves as before.
        QCOMPARE(engine->runBatch(QStringLiteral("INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES "
                                                 "('97', 'x', 'Z'); DELETE FROM D1007 WHERE "
                                                 "CK_ID = '97'")),
                 QStringLiteral("Y"));
    }
    // Tools' connections keep every PRAGMA.
    ResultSet rs;
    QString error;
    QVERIFY(m_set->engine().query(QStringLiteral("PRAGMA recursive_triggers = 0"), &rs, &error));
}

void TestEngine::getdateIsLocalTime()
{
    // The clock is read on both sides of the call, so a second that ticks over in between causes
    // no failure. The texts run from year to second with fixed widths, so comparing them as
    // strings compares the times: "2026-01-05 09:59:59" is less than "2026-01-05 10:00:00".
    const QString before = sqlite::localDateTimeText();
    const QString now = m_set->scalar(QStringLiteral("SELECT getdate()")).toString();
    const QString after = sqlite::localDateTimeText();
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(now)
                .hasMatch());
    QVERIFY2(before <= now && now <= after, qPrintable(now));
}

void TestEngine::codesIgnoreCase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("count");
    QTest::newRow("supplier typed in lower case")
        << "SELECT count(*) FROM D1103 WHERE KH_GYS_ID = 's01'" << 1;
    QTest::newRow("style and colour") << "SELECT count(*) FROM D1800 WHERE K_ID = 'a100'" << 1;
    QTest::newRow("in a list") << "SELECT count(*) FROM D1007 WHERE CK_ID IN ('z', '01')" << 1;
    // Lines written with another case still join their head, stock row and style.
    QTest::newRow("line joins head")
        << "SELECT count(*) FROM D8101 H INNER JOIN D8101A L ON L.NOID = H.NOID "
           "INNER JOIN D1802 K ON K.WL_ID = L.WL_ID AND K.CK_ID = L.CK_ID "
           "INNER JOIN D1800 S ON S.K_ID = L.K_ID WHERE H.NOID = 'R1'"
        << 2;
    QTest::newRow("stock row counted once")
        << "SELECT count(*) FROM D1802 WHERE WL_ID = 'A10001'" << 1;
    // DISTINCT follows the column's collation too, so A10001 and a10001 count as one value.
    QTest::newRow("grouped as one") << "SELECT count(DISTINCT WL_ID) FROM D8101A" << 1;
}

// Codes compare without regard to case: a typed "s01" finds S01, and what the stock triggers
// write for a line in another case lands on the same rows.
void TestEngine::codesIgnoreCase()
{
    QFETCH(QString, sql);
    QFETCH(int, count);
    // One head R1 gets two lines that name the same goods in different case: 2 pieces under r1 and
    // A10001, then 3 pieces under R1 and a10001.
    QCOMPARE(m_set->run(QStringLiteral(
                 "INSERT INTO D8101 (NOID, CK_ID, KH_GYS_ID) VALUES ('R1', '01', 'S01');"
                 "INSERT INTO D8101A (NOID, CK_ID, WL_ID, K_ID, COL_ID, S0) "
                 "VALUES ('r1', '01', 'A10001', 'A100', '01', 2);"
                 "INSERT INTO D8101A (NOID, CK_ID, WL_ID, K_ID, COL_ID, S0) "
                 "VALUES ('R1', '01', 'a10001', 'a100', '01', 3);")),
             QStringLiteral("Y"));
    QCOMPARE(m_set->scalar(sql).toInt(), count);
    // The quantities 2 and 3 add up on a single stock row. If case mattered, the second line would
    // have missed this row and K0 would not be 5.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT K0 FROM D1802 WHERE WL_ID = 'A10001'")).toInt(),
             5);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT KC FROM D1800 WHERE K_ID = 'A100'")).toInt(), 5);
    // A new code that differs only in case is a duplicate.
    const QString dup = m_set->run(
        QStringLiteral("INSERT INTO D1103 (KH_GYS_ID, KG_NAME) VALUES ('s01', 'x')"));
    QVERIFY2(dup.contains(QLatin1String("PK_D1103")), qPrintable(dup));
}

// The department scope's table function: the user and the users of the user's department.
void TestEngine::userGrantIsTheDepartment()
{
    // The departments D1 and d1 are one and the same, which puts U1 and U2 together. U4 and U5
    // both have NULL, and that must not make them colleagues.
    QCOMPARE(m_set->run(QStringLiteral(
                 "INSERT INTO SYS_USER (USER_ID, USER_NAME, BM_ID) VALUES "
                 "('U1', 'a', 'D1'), ('U2', 'b', 'd1'), ('U3', 'c', 'D2'), ('U4', 'd', NULL), "
                 "('U5', 'e', NULL)")),
             QStringLiteral("Y"));
    // A failed query becomes an "error: ..." entry in the list. Without it, a failure would look
    // just like the empty list expected for an unknown user.
    auto grant = [&](const QString &user) {
        ResultSet rs;
        QString error;
        const bool ok = m_set->engine().query(
            "select bm_id from GetUserGrant('" + user + "') order by bm_id", &rs, &error);
        QStringList ids;
        if (!ok)
            ids << "error: " + error;
        for (const auto &row : rs.rows)
            ids << row.at(0).toString();
        return ids;
    };
    // Despite its name, the bm_id column of GetUserGrant() holds user ids and not departments.
    QCOMPARE(grant(QStringLiteral("U1")), QStringList({"U1", "U2"}));
    QCOMPARE(grant(QStringLiteral("u2")), QStringList({"U1", "U2"}));
    QCOMPARE(grant(QStringLiteral("U3")), QStringList({"U3"}));
    QCOMPARE(grant(QStringLiteral("U4")), QStringList({"U4"}));   // no department: only itself
    QCOMPARE(grant(QStringLiteral("nobody")), QStringList());
    // As the scope text uses it, joined to the users of the rows.
    QCOMPARE(m_set->scalar(QStringLiteral(
                 "SELECT count(*) FROM SYS_USER sys_user WHERE "
                 " (sys_user.user_id in (select bm_id from GetUserGrant('U2')))")).toInt(),
             2);
}

void TestEngine::columnLookupIgnoresCase()
{
    ResultSet rs;
    QString error;
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT K_ID, wl_name AS Wl_Name FROM D1800 "
                                                  "ORDER BY K_ID"),
                                   &rs, &error),
             qPrintable(error));
    QCOMPARE(rs.rowCount(), 2);
    QCOMPARE(rs.indexOf(QStringLiteral("k_id")), 0);
    QCOMPARE(rs.indexOf(QStringLiteral("WL_NAME")), 1);
    // A name that is not among the columns gives -1, which must not be used as an index.
    QCOMPARE(rs.indexOf(QStringLiteral("nothing")), -1);
    QCOMPARE(rs.value(1, QStringLiteral("wl_NAME")).toString(), QStringLiteral("樣品長褲"));
    // The result has two rows, so row 5 is out of range; value() then gives an invalid QVariant.
    QVERIFY(!rs.value(5, QStringLiteral("k_id")).isValid());
}

void TestEngine::queryOfSeveralStatements()
{
    ResultSet rs;
    QString error;
    // The result is that of the last statement that returns columns. The first SELECT gives one
    // column N, the second replaces it with two, and the UPDATE after it does not clear them.
    QVERIFY2(m_set->engine().query(
                 QStringLiteral("DROP TABLE IF EXISTS temp.TCK;\n"
                                "CREATE TEMP TABLE TCK AS SELECT CK_ID, CK_NAME FROM D1007;\n"
                                "SELECT count(*) AS N FROM TCK;\n"
                                "INSERT INTO TCK VALUES ('zz', 'temp;row');\n"
                                "SELECT CK_ID, CK_NAME FROM TCK ORDER BY CK_ID DESC;\n"
                                "UPDATE TCK SET CK_NAME = '' WHERE 0;"),
                 &rs, &error),
             qPrintable(error));
    QCOMPARE(rs.columnCount(), 2);
    // Two rows come from D1007 and one from the insert into TCK. In descending order 'zz' is
    // first, so row 0 holds its name.
    QCOMPARE(rs.rowCount(), 3);
    QCOMPARE(rs.value(0, QStringLiteral("ck_name")).toString(), QStringLiteral("temp;row"));
    // A failing query leaves the result as it was and reports the reason.
    ResultSet untouched;
    QVERIFY(!m_set->engine().query(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), &untouched,
                                   &error));
    QVERIFY(error.contains(QLatin1String("NO_SUCH_TABLE")));
    QCOMPARE(untouched.columnCount(), 0);
}

void TestEngine::columnTypesAndWidths()
{
    ResultSet rs;
    QString error;
    QVERIFY2(m_set->engine().query(QStringLiteral("SELECT K_ID, KC, 1.5 AS R, 'x' AS T, NULL AS N "
                                                  "FROM D1800 WHERE K_ID = 'A100'"),
                                   &rs, &error),
             qPrintable(error));
    QCOMPARE(rs.columns.at(0).type, FieldType::Text);
    // K_ID is a table column and gets a width, while the constant 'x' has no declared type and
    // gets 0.
    QCOMPARE(rs.columns.at(0).width, 17);
    QCOMPARE(rs.columns.at(1).type, FieldType::Integer);
    // An expression has no declared type in SQLite, so for 1.5 and 'x' the type has to come from
    // the value itself.
    QCOMPARE(rs.columns.at(2).type, FieldType::Real);
    QCOMPARE(rs.columns.at(3).type, FieldType::Text);
    QCOMPARE(rs.columns.at(3).width, 0);
    // An SQL NULL arrives as an invalid QVariant, which keeps it apart from an empty text.
    QVERIFY(!rs.rows.at(0).at(4).isValid());
}

namespace {

// One row has a value in each column and the other has gaps. The integers are a negative one and 2
// to the power 40, which does not fit in 32 bits. The blob starts with a zero byte, so its length
// is passed explicitly; otherwise QByteArray would stop at that byte and be empty.
ResultSet sampleResult()
{
    ResultSet rs;
    rs.columns = {{QStringLiteral("NOID"), FieldType::Text, 12, QStringLiteral("VARCHAR(12)")},
                  {QStringLiteral("KC"), FieldType::Integer, 0, QStringLiteral("INTEGER")},
                  {QStringLiteral("DJ"), FieldType::Real, 0, QString()},
                  {QStringLiteral("PICT"), FieldType::Blob, 0, QStringLiteral("BLOB")}};
    rs.rows.append({QStringLiteral("單號1"), qlonglong(-7), 12.5, QByteArray("\0\1\2", 3)});
    rs.rows.append({QVariant(), qlonglong(1) << 40, QVariant(), QByteArray()});
    return rs;
}

} // namespace

void TestEngine::resultSetRoundTrip()
{
    const ResultSet rs = sampleResult();
    ResultSet back;
    QVERIFY(ResultSet::deserialize(rs.serialize(), &back));
    QCOMPARE(back.columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(back.columns.at(i).name, rs.columns.at(i).name);
        QCOMPARE(back.columns.at(i).type, rs.columns.at(i).type);
        QCOMPARE(back.columns.at(i).width, rs.columns.at(i).width);
        QCOMPARE(back.columns.at(i).declaredType, rs.columns.at(i).declaredType);
    }
    QCOMPARE(back.rowCount(), 2);
    QCOMPARE(back.rows.at(0).at(0).toString(), QStringLiteral("單號1"));
    QCOMPARE(back.rows.at(0).at(1).toLongLong(), -7);
    QCOMPARE(back.rows.at(0).at(2).toDouble(), 12.5);
    QCOMPARE(back.rows.at(0).at(3).toByteArray(), QByteArray("\0\1\2", 3));
    // A missing value must come back as missing and not as an empty text.
    QVERIFY(!back.rows.at(1).at(0).isValid());
    QCOMPARE(back.rows.at(1).at(1).toLongLong(), qlonglong(1) << 40);

    ResultSet empty;
    // The same object is decoded into again, so the four columns and two rows from before must be
    // replaced, not added to.
    QVERIFY(ResultSet::deserialize(empty.serialize(), &back));
    QCOMPARE(back.columnCount(), 0);
    QCOMPARE(back.rowCount(), 0);
}

void TestEngine::requestAndReplyRoundTrip()
{
    DataRequest req;
    req.call = QStringLiteral("ExecSql");
    req.key = QStringLiteral("201");
    req.docNo = QStringLiteral("2026010001");
    req.op = QStringLiteral("Edit");
    req.sql = QStringLiteral("UPDATE D8101 SET NOTE = '備;注' WHERE NOID = '2026010001';");
    // The empty argument in the middle must keep its place, or the third would move up to second.
    req.args = {QStringLiteral("a"), QString(), QStringLiteral("三")};
    req.timeoutMs = 65535;
    DataRequest r2;
    QVERIFY(DataRequest::deserialize(req.serialize(), &r2));
    QCOMPARE(r2.call, req.call);
    QCOMPARE(r2.key, req.key);
    QCOMPARE(r2.docNo, req.docNo);
    QCOMPARE(r2.op, req.op);
    QCOMPARE(r2.sql, req.sql);
    QCOMPARE(r2.args, req.args);
    QCOMPARE(r2.timeoutMs, req.timeoutMs);

    DataReply reply;
    reply.ok = true;
    reply.answer = QStringLiteral("Y");
    reply.data = sampleResult();
    DataReply p2;
    QVERIFY(DataReply::deserialize(reply.serialize(), &p2));
    QVERIFY(p2.ok);
    QCOMPARE(p2.answer, reply.answer);
    QCOMPARE(p2.data.rowCount(), 2);
    // Looking a column up by a name in another case also works on a result that was decoded as
    // part of a reply.
    QCOMPARE(p2.data.value(0, QStringLiteral("noid")).toString(), QStringLiteral("單號1"));
}

void TestEngine::truncatedOrGarbledInputRefused()
{
    DataReply reply;
    reply.ok = true;
    reply.answer = QStringLiteral("answer");
    reply.data = sampleResult();
    // The cuts below are taken from this valid blob and run from 0 bytes to one byte short of the
    // whole.
    const QByteArray good = reply.serialize();
    DataReply out;
    // Every truncation is refused.
    for (int n = 0; n < good.size(); ++n)
        QVERIFY2(!DataReply::deserialize(good.left(n), &out), qPrintable(QString::number(n)));
    // Trailing bytes, another type's blob, and empty input are refused.
    QVERIFY(!DataReply::deserialize(good + QByteArray(1, '\0'), &out));
    // The output pointer is null here, so a refused blob must not be written through it.
    QVERIFY(!DataRequest::deserialize(good, nullptr));
    QVERIFY(!ResultSet::deserialize(QByteArray(), nullptr));
    // Huge counts in a short blob are refused without allocating them.
    QByteArray huge = ResultSet().serialize();
    // The four bytes at offset 6 of an empty result are overwritten with 7f ff ff ff, which is
    // 2147483647 read high byte first. The length of the blob stays the same. The offset follows
    // the serialized layout and has to move with it.
    huge.replace(6, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QVERIFY(!ResultSet::deserialize(huge, nullptr));
    // Flipped bytes never crash; whatever they decode to is a well-formed value.
    QRandomGenerator random(42);
    // One to four positions get a random byte. A position may be hit twice or receive the value it
    // already had, so a blob that still decodes is no failure.
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = good;
        const int flips = 1 + int(random.bounded(4));
        for (int f = 0; f < flips; ++f)
            bad[int(random.bounded(qsizetype(bad.size())))] = char(random.bounded(256));
        DataReply r;
        if (DataReply::deserialize(bad, &r)) {
            // A decoded row must have as many values as there are columns, because code that reads
            // rows by column index relies on it. std::as_const keeps the loop from detaching the
            // shared vector.
            for (const QVector<QVariant> &row : std::as_const(r.data.rows))
                QCOMPARE(row.size(), r.data.columnCount());
        }
        DataRequest q;
        // The result is ignored on purpose: the bytes belong to a reply, and what counts is that
        // decoding them returns at all.
        DataRequest::deserialize(bad, &q);
    }
}

// The guiless main creates a QCoreApplication, so the tests need no display. The .moc include
// after it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
