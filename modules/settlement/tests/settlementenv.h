/*
 * Starts a test environment and loads the settlement data into it as one SQL batch. receiptBatch
 * only builds text, so a test can also use it to add a receipt of its own and run it. start goes
 * step by step and returns false at the first failure; if the batch fails, its answer is kept in
 * error.
 */
#pragma once
// The settlement tests' account set: the report fixture, C1's opening balance of 100, and the
// receipts RC1 (03-20, type 0, 200 of X1) and RC2 (03-25, type 2, 50) written as the receipt
// entry writes them.

#include "platform/kemo/ui/testsupport/uitestfixture.h"
#include "platform/testutil/reportfixture.h"

namespace zarvo::settlementtest {

// Returns one INSERT for the head and one for each settled bill; with empty lines, as for RC2,
// only the head is written. Values go into the SQL as given, so they must not contain quotes, and
// money must be a bare number.
inline QString receiptBatch(const QString &table, const QString &noid, const QString &date,
                            const QString &partner, int type, const QString &money,
                            const QVector<QPair<QString, QString>> &lines)
{
    QString sql = QStringLiteral("INSERT INTO %1 (T, NOID, KH_GYS_ID, JY_KM, KM_ID, JY_ID, MONEY, "
                                 "BDATE, EDATE, PH, USER_ID) VALUES (1, '%2', '%3', %4, '1001', "
                                 "'1', %5, '%6', NULL, '', 'admin');\n")
                      .arg(table, noid, partner)
                      .arg(type)
                      .arg(money, date);
    const QString link = table == QLatin1String("D631") ? QStringLiteral("D8102NOID")
                                                        : QStringLiteral("D8202NOID");
    // The template supplies the leading D of the link column and mid(1) the rest. For RC1 the line
    // becomes INSERT INTO D631A (NOID, D8102NOID, KH_GYS_ID, MONEY) VALUES ('RC1', 'X1', 'C1',
    // 200).
    for (const auto &l : lines)
        sql += QStringLiteral("INSERT INTO %1A (NOID, D%2, KH_GYS_ID, MONEY) VALUES ('%3', '%4', "
                              "'%5', %6);\n")
                   .arg(table, link.mid(1), noid, l.first, partner, l.second);
    return sql;
}

class SettlementEnv : public zarvo::testutil::UiTestEnv {
public:
    bool start()
    {
        zarvo::testutil::UiTestOptions options;
        options.password = QStringLiteral("settle-pw");
        if (!UiTestEnv::start(options))
            return false;
        // The fixture has to go in first, because the UPDATE below changes an existing C1 row and
        // inserts none.
        if (!zarvo::testutil::addReportFixture(set(), &error))
            return false;
        const QString answer =
            run(QStringLiteral("UPDATE D1102 SET BEGIN_MONEY=100 WHERE KH_GYS_ID='C1';\n")
                + receiptBatch(QStringLiteral("D631"), QStringLiteral("RC1"),
                               QStringLiteral("2026-03-20"), QStringLiteral("C1"), 0,
                               QStringLiteral("200"), {{QStringLiteral("X1"), QStringLiteral("200")}})
                + receiptBatch(QStringLiteral("D631"), QStringLiteral("RC2"),
                               QStringLiteral("2026-03-25"), QStringLiteral("C1"), 2,
                               QStringLiteral("50"), {}));
        if (answer != QLatin1String("Y")) {
            error = answer;
            return false;
        }
        return true;
    }
};

} // namespace zarvo::settlementtest
