/*
 * Fills an account set with a fixed set of master rows and documents for report tests.
 * addReportFixture runs the master SQL as one batch, then turns each document into a batch of its
 * own and stops at the first answer other than "Y". The documents come from a compact table built
 * with doc(), and the few fields that doc() does not take are set afterwards by document number.
 * The order matters throughout: documents name the master rows, and receipts come before the
 * sales.
 */
#include "reportfixture.h"

#include "testaccountset.h"

namespace zarvo::testutil {

QString reportFixtureMasterSql()
{
    // Warehouses, size group 01 and brand 001 are named but not inserted here, so the sample rows
    // must already be in the set. The tag prices PFJ are 100 and 50; the sales at 90 and 45 are
    // therefore both at 0.9 of the tag.
    return QStringLiteral(
        "INSERT INTO D1008 (BM_ID, BM_NAME) VALUES ('01', '門市部');\n"
        "INSERT INTO D1101 (YW_ID, YW_NAME, BM_ID) VALUES ('01', '王業務', '01');\n"
        "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, WL_YS, CHECK_KC, TMI, "
        "PFJ, USER_ID) VALUES ('K1', 'K1', '上衣K1', '件', '01', '001', 1, 1, 2, 100, 'admin');\n"
        "INSERT INTO D1800 (K_ID, PP_KID, WL_NAME, DW_NAME, M_ID, PP_ID, WL_YS, CHECK_KC, TMI, "
        "PFJ, USER_ID) VALUES ('K2', 'K2', '長褲K2', '條', '01', '001', 1, 1, 2, 50, 'admin');\n"
        "INSERT INTO D1103 (KH_GYS_ID, KG_NAME) VALUES ('V1', 'V1');\n"
        "INSERT INTO D1103 (KH_GYS_ID, KG_NAME) VALUES ('V2', 'V2');\n"
        "INSERT INTO D1102 (KH_GYS_ID, KG_NAME) VALUES ('C1', 'C1');\n"
        "INSERT INTO D1102 (KH_GYS_ID, KG_NAME) VALUES ('C2', 'C2');\n"
        "INSERT INTO D702 (VIPID, VIPNAME) VALUES ('M1', 'M1');\n"
        // The terminals the bills name (their number's first three characters).
        "INSERT INTO D701 (ZD_ID, ZD_NAME, CK_ID) VALUES ('B1', 'B1', '01');\n"
        "INSERT INTO D701 (ZD_ID, ZD_NAME, CK_ID) VALUES ('B2', 'B2', '02');\n"
        "INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T) VALUES ('U1', '一號', '', 0);\n"
        "INSERT INTO SYS_USER_CK (USER_ID, CK_ID, W) VALUES ('U1', '01', 1);\n");
}

namespace {

// `date` is month and day only, as the year 2026 is put in front. `state` defaults to "1"; X5
// alone passes "0".
FixtureDocument doc(DocumentKind kind, const char *noid, const char *date, const char *partner,
                    const char *ck, const char *jy, const char *style, int qty, const char *price,
                    const char *state = "1")
{
    FixtureDocument f{kind, {}};
    f.doc.noid = QLatin1String(noid);
    f.doc.bdate = QStringLiteral("2026-") + QLatin1String(date);
    f.doc.partner = QLatin1String(partner);
    f.doc.ckId = QLatin1String(ck);
    f.doc.jyId = QLatin1String(jy);
    f.doc.state = QLatin1String(state);
    DocumentLine line;
    line.kId = QLatin1String(style);
    line.colId = QStringLiteral("01");
    // The leading 0 is size slot 0, so the pieces land in slot 1.
    line.qty = {0, qty};
    line.price = QLatin1String(price);
    f.doc.lines = {line};
    return f;
}

} // namespace

QVector<FixtureDocument> reportFixtureDocuments()
{
    using K = DocumentKind;
    // The approved quantities of K1 at warehouse 01 come to 10 - 2 - 3 + 1 - 2 - 1 - 1 = 2, and
    // those of K2 at 02 to 20 - 5 - 1 - 1 = 13. Changing a row changes the figures that tests
    // expect.
    QVector<FixtureDocument> docs{
        doc(K::PurchaseReceipt, "R1", "03-01", "V1", "01", "2", "K1", 10, "40"),
        doc(K::PurchaseReceipt, "R2", "03-02", "V2", "02", "1", "K2", 20, "20"),
        doc(K::PurchaseReturn, "P1", "03-05", "V1", "01", "0", "K1", 2, "40"),
        doc(K::Sales, "X1", "03-10", "C1", "01", "2", "K1", 3, "90"),
        doc(K::Sales, "X2", "03-11", "C2", "02", "1", "K2", 5, "45"),
        doc(K::SalesReturn, "Q1", "03-12", "C1", "01", "0", "K1", 1, "90"),
        doc(K::Sales, "X5", "03-15", "C1", "01", "2", "K1", 2, "90", "0"),
        doc(K::Transfer, "T1", "03-20", "", "01", "1", "K1", 2, "40"),
        doc(K::Sales, "X3", "03-31", "C1", "01", "2", "K1", 1, "90"),
        doc(K::PosBill, "B1", "03-31", "", "01", "1", "K1", 1, "95"),
        doc(K::Sales, "X4", "04-01", "C1", "02", "2", "K2", 1, "45"),
        doc(K::PosBill, "B2", "04-01", "", "02", "1", "K2", 1, "48"),
    };
    // The numbers tie these fields to the table above: renaming T1, B1 or B2 there would silently
    // drop them. The two bill times lie one second apart across the month end, so a report that
    // cuts the period wrongly shows it.
    for (FixtureDocument &f : docs) {
        if (f.doc.noid == QLatin1String("T1"))
            f.doc.ckIdIn = QStringLiteral("02");
        if (f.doc.noid == QLatin1String("B1")) {
            f.doc.member = QStringLiteral("M1");
            f.doc.time = QStringLiteral("23:59:59");
        }
        if (f.doc.noid == QLatin1String("B2"))
            f.doc.time = QStringLiteral("00:00:00");
    }
    return docs;
}

bool addReportFixture(TestAccountSet &set, QString *error)
{
    QString answer = set.run(reportFixtureMasterSql());
    if (answer != QLatin1String("Y")) {
        *error = QStringLiteral("master rows: ") + answer;
        return false;
    }
    for (const FixtureDocument &f : reportFixtureDocuments()) {
        answer = set.run(saveBatch(f.kind, f.doc, false));
        // Nothing here undoes the documents saved before a refusal; a set that returned false is
        // only partly filled.
        if (answer != QLatin1String("Y")) {
            *error = f.doc.noid + QStringLiteral(": ") + answer;
            return false;
        }
    }
    return true;
}

} // namespace zarvo::testutil
