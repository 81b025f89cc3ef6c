#pragma once
// A fresh account set for the data tests: a SQLite file in a temporary folder, made from the real
// schema and shipped rows by createAccountSet, with an open Engine on it.
//
// Sample rows (addSampleRows(), the SQL is sampleRowsSql()):
//   warehouses D1007   '01' 總倉, '02' 門市
//   size group D1006   '01' 五碼: M0..M4 = S, M, L, XL, XXL; size marks BS0..BS4 = 1..5
//   colours D1005      '01' 黑 (mark 'B'), '02' 白 (mark 'W')
//   brand D1009        '001' 樣品牌
//   styles D1800       'A100' 樣品上衣: negative stock refused (CHECK_KC 0), barcode rule TMI 2,
//                             PP_KID 'A100', cost 0
//                      'B200' 樣品長褲: negative stock allowed (CHECK_KC 1), barcode rule TMI 0,
//                             PP_KID 'B200', cost 0
//   supplier D1103     'S01' 樣品供應商
//   customer D1102     'C01' 樣品客戶
// No goods colours (D1801) and no stock rows (D1802): the documents bring them.

#include "platform/server/engine.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

namespace zarvo::testutil {

class TestAccountSet {
public:
    // Creates the account set with `adminPassword` as the administrator's password and opens it;
    // with `sampleRows` also adds the sample rows. Check isValid(). The engine is SQLite, or
    // PostgreSQL on the test cluster when ZARVO_TEST_ENGINE=postgresql (the suites' "_pg" twins).
    explicit TestAccountSet(const QString &adminPassword, bool sampleRows = true);
    // The same on another engine: on PostgreSQL a fresh database of the settings' server.
    TestAccountSet(const EngineSettings &settings, const QString &adminPassword,
                   bool sampleRows = true);
    ~TestAccountSet();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_path; }   // the account-set file (database name)
    QString folder() const { return m_dir.path(); }
    Engine &engine() { return *m_engine; }

    QString run(const QString &batch) { return m_engine->runBatch(batch); }   // "Y" or error
    // First value of the first row of `sql`, invalid when there is none or on error.
    QVariant scalar(const QString &sql);
    // K0..K9 of the stock row, empty when there is no row.
    QVector<int> stock(const QString &wlId, const QString &ckId);
    // KC, DJ and MONEY of a style.
    int styleStock(const QString &kId);
    double styleCost(const QString &kId);
    double styleMoney(const QString &kId);

    static QString sampleRowsSql();

private:
    void make(const EngineSettings &settings, const QString &adminPassword, bool sampleRows);

    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    std::unique_ptr<Engine> m_engine;
};

} // namespace zarvo::testutil
