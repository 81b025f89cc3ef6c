/*
 * Builds a fresh database for one test, keeps an engine open on it and reads single figures back.
 * Both constructors end in make(), which creates the account set, opens it and adds the sample
 * rows, leaving the reason in m_error if a step fails. A test has to check isValid() before
 * calling engine(), run() or the readers, because they dereference m_engine, which is still null
 * when an early step failed.
 */
#include "platform/testutil/testaccountset.h"

#include "platform/server/engine/accountset.h"
#include "platform/testutil/pgcluster.h"

namespace zarvo::testutil {

namespace {

// The engine of the tests: SQLite, or PostgreSQL when CTest runs a suite's "_pg" twin
// (ZARVO_TEST_ENGINE=postgresql with the cluster's state file).
EngineSettings testEngine(QString *error)
{
    // Any value other than exactly "postgresql", or none, selects the default settings. Those are
    // also returned when the cluster cannot be read, so the caller must look at `error` before
    // using the result.
    if (qEnvironmentVariable("ZARVO_TEST_ENGINE") != QLatin1String("postgresql"))
        return EngineSettings();
    PgCluster cluster;
    if (!pgCluster(&cluster, error))
        return EngineSettings();
    return pgSettings(cluster);
}

} // namespace

TestAccountSet::TestAccountSet(const QString &adminPassword, bool sampleRows)
{
    const EngineSettings settings = testEngine(&m_error);
    // Without this check, a missing cluster would let a PostgreSQL suite run on the default engine
    // and pass there.
    if (m_error.isEmpty())
        make(settings, adminPassword, sampleRows);
}

// The environment variable ZARVO_TEST_ENGINE is not consulted here; the given settings decide.
TestAccountSet::TestAccountSet(const EngineSettings &settings, const QString &adminPassword,
                               bool sampleRows)
{
    make(settings, adminPassword, sampleRows);
}

void TestAccountSet::make(const EngineSettings &settings, const QString &adminPassword,
                          bool sampleRows)
{
    // The folder is needed on PostgreSQL too, since folder() hands it to tests whatever the
    // engine.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("No temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    m_path = settings.isPostgres() ? freshDatabaseName() : m_dir.filePath(QStringLiteral("test.db"));
    QString error;
    // On failure m_engine stays null, and the destructor allows for that.
    if (!createAccountSet(settings, m_path, adminPassword, &error)) {
        m_error = QStringLiteral("Account set not created: %1").arg(error);
        return;
    }
    m_engine = makeEngine(settings);
    if (!m_engine->open(m_path, &error)) {
        m_error = error;
        return;
    }
    if (sampleRows) {
        const QString answer = m_engine->runBatch(sampleRowsSql());
        // A refusal leaves the engine open but makes isValid() false.
        if (answer != QLatin1String("Y"))
            m_error = QStringLiteral("Sample rows refused: %1").arg(answer);
    }
}

TestAccountSet::~TestAccountSet()
{
    // The engine must let go of the file before the folder is removed. Members are destroyed in
    // reverse order, so m_dir, declared first, goes last.
    if (m_engine)
        m_engine->close();
}

QString TestAccountSet::sampleRowsSql()
{
    // Rows that others name come first: brand 001 before the colours, and size group 01 before the
    // styles.
    return QStringLiteral(
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('01', '總倉', 'Z');\n"
        "INSERT INTO D1007 (CK_ID, CK_NAME, OID) VALUES ('02', '門市', 'Z');\n"
        "INSERT INTO D1006 (M_ID, M_NAME, M0, M1, M2, M3, M4, BS0, BS1, BS2, BS3, BS4) "
        "VALUES ('01', '五碼', 'S', 'M', 'L', 'XL', 'XXL', '1', '2', '3', '4', '5');\n"
        "INSERT INTO D1009 (PP_ID, PP_NAME) VALUES ('001', '樣品牌');\n"
        "INSERT INTO D1005 (COL_ID, COL_NAME, S, PP_ID) VALUES ('01', '黑', 'B', '001');\n"
        "INSERT INTO D1005 (COL_ID, COL_NAME, S, PP_ID) VALUES ('02', '白', 'W', '001');\n"
        "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, WL_YS, CHECK_KC, TMI, "
        "KC, DJ, MONEY, USER_ID) "
        "VALUES ('A100', 'A100', '樣品上衣', '件', '01', '001', 1, 0, 2, 0, 0, 0, 'admin');\n"
        "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, WL_YS, CHECK_KC, TMI, "
        "KC, DJ, MONEY, USER_ID) "
        "VALUES ('B200', 'B200', '樣品長褲', '條', '01', '001', 1, 1, 0, 0, 0, 0, 'admin');\n"
        "INSERT INTO D1103 (KH_GYS_ID, KG_NAME) VALUES ('S01', '樣品供應商');\n"
        "INSERT INTO D1102 (KH_GYS_ID, KG_NAME) VALUES ('C01', '樣品客戶');\n");
}

QVariant TestAccountSet::scalar(const QString &sql)
{
    ResultSet rs;
    QString error;
    // A failed query and an empty result look the same to the caller: both give an invalid value.
    if (!m_engine->query(sql, &rs, &error) || rs.rowCount() == 0 || rs.columnCount() == 0)
        return QVariant();
    return rs.rows.at(0).at(0);
}

QVector<int> TestAccountSet::stock(const QString &wlId, const QString &ckId)
{
    ResultSet rs;
    QString error;
    const QString sql = QStringLiteral("SELECT K0, K1, K2, K3, K4, K5, K6, K7, K8, K9 FROM D1802 "
                                       "WHERE WL_ID = '%1' AND CK_ID = '%2'")
                            .arg(wlId, ckId);
    // A failed query also gives the empty list. A row that exists gives ten numbers, even if all
    // are 0, so a test can tell an empty stock row from none.
    if (!m_engine->query(sql, &rs, &error) || rs.rowCount() == 0)
        return {};
    QVector<int> k;
    for (const QVariant &v : std::as_const(rs.rows.at(0)))
        k.append(v.toInt());
    return k;
}

int TestAccountSet::styleStock(const QString &kId)
{
    // An invalid value converts to 0, so a style that does not exist reads as stock 0; the cost
    // and money readers behave alike.
    return scalar(QStringLiteral("SELECT KC FROM D1800 WHERE K_ID = '%1'").arg(kId)).toInt();
}

double TestAccountSet::styleCost(const QString &kId)
{
    return scalar(QStringLiteral("SELECT DJ FROM D1800 WHERE K_ID = '%1'").arg(kId)).toDouble();
}

double TestAccountSet::styleMoney(const QString &kId)
{
    return scalar(QStringLiteral("SELECT MONEY FROM D1800 WHERE K_ID = '%1'").arg(kId)).toDouble();
}

} // namespace zarvo::testutil
