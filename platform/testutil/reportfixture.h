#pragma once
// The report fixture: a small year of documents whose report figures are known by hand, for
// every report test. On top of the sample rows (warehouses 01 and 02, size group 01, colours 01
// and 02, brand 001):
//   styles K1 (cost 40) and K2 (cost 20); suppliers V1, V2; customers C1, C2; member M1;
//   salesperson 01 in department 01; user U1 with rights on warehouse 01 only; terminals B1
//   and B2 (the bills' terminals).
// Documents of 2026, approved unless said, every quantity in size slot 1 of colour 01
// (a = on account "2", c = cash "1", o = offset "0"):
//   receipts        R1 03-01 V1 at 01 a K1 10×40     R2 03-02 V2 at 02 c K2 20×20
//   purchase return P1 03-05 V1 at 01 o K1 2×40
//   sales           X1 03-10 C1 01 a K1 3×90   X2 03-11 C2 02 c K2 5×45   X3 03-31 C1 01 a K1 1×90
//                   X4 04-01 C1 02 a K2 1×45   X5 03-15 C1 01 a K1 2×90 (not approved)
//   sales return    Q1 03-12 C1 01 o K1 1×90
//   bills           B1 2026-03-31 23:59:59 at 01, member M1, K1 1 for 95
//                   B2 2026-04-01 00:00:00 at 02, K2 1 for 48 (lines at the style's cost)
//   transfer        T1 03-20 01 → 02 K1 2

#include "documentbatch.h"

#include <QString>
#include <QVector>

namespace zarvo::testutil {

class TestAccountSet;

struct FixtureDocument {
    DocumentKind kind;
    Document doc;
};

QString reportFixtureMasterSql();
QVector<FixtureDocument> reportFixtureDocuments();
// Adds the master rows and saves the documents in order; false with the refusal in `error`.
bool addReportFixture(TestAccountSet &set, QString *error);

} // namespace zarvo::testutil
