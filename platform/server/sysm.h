#pragma once
// SYS_M, the grouping procedure of the detail reports, run by the server module:
//
//   EXEC SYS_M @param=1,@sqltext='<one SELECT of 28 columns>'
//     columns by position: T, BDATE, NOID, WL_ID (size group), M_ID, WL_NAME, DW_NAME, COL_NAME,
//     S0..S9, STOT, ODJ, OMONEY, ZK, VIPZK, DJ, MONEY, OID, ONAME, NOTE
//   EXEC SYS_M @param=0,@sqltext='<one SELECT of 15 columns>'
//     BDATE, NOID, BM_NAME, D8102ANOID, WL_NAME (the account), SL, DJ, A, DW_NAME, MONEY,
//     SL_BASE, DW_BASE, S_MONEY, OID, ONAME
//
// The rows come back sorted by OID (NULL first), BDATE, NOID and input order, preceded by groupid
// and class: per OID a head row (groupid 0, class "【OID】ONAME"), the detail rows (1, class the
// document type of T, or BM_NAME in layout 0; STOT := S0+...+S9), with more than one type (or
// BM_NAME) in the group one subtotal per type (2, "<type>小計"), the group total (3, "合計");
// last, when there was any detail row, the grand total (4, "總計"). Totals sum quantities and amounts and leave
// prices, T, NOID and codes NULL. A text that is not one SELECT, or has another number of
// columns, is refused with its reason; the SELECT runs on the engine's query path.

#include "protocol.h"

#include <QString>

namespace zarvo {

class TDmServer;

void registerSysM(TDmServer &server);

// The grouping itself, on a result already read (layout 1 or 0); false with a reason.
bool groupSysM(int layout, const ResultSet &in, ResultSet *out, QString *error);
// The same, taking the rows' values over instead of copying them.
bool groupSysM(int layout, ResultSet &&in, ResultSet *out, QString *error);

// Whether `sql` is one SELECT (or WITH ... SELECT): no second statement outside quotes and
// comments.
bool isSingleSelect(const QString &sql);

// The type text of a document type T (0 採購進貨, 2 採購退貨, 10 銷售開單, 11 POS銷售, 12 銷售退貨).
QString documentTypeText(int t);

} // namespace zarvo
