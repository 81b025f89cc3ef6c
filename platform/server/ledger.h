#pragma once
// SYS_YS and SYS_YF, the ledgers of receivables and payables, run by the server module:
//
//   EXEC SYS_YS @PARAM=0|1,@BDATE='yyyy-MM-dd',@EDATE='yyyy-MM-dd'[,@KH_GYS_ID='code']
//
// Receivables (SYS_YS) per customer D1102, payables (SYS_YF) per supplier D1103: the opening
// BEGIN_MONEY; debits the sales (purchase receipts) settled on account (JY_ID '2') by TOLMONEY;
// offsets the returns settled by offset (JY_ID '0'); credits every receipt (payment) of any type.
// Documents count in any state. The end date is inclusive (dates with a time of the end day
// count).
//   @PARAM=0 summary: KH_GYS_ID, KG_NAME, A opening at @BDATE, B debits − offsets in the range,
//            C credits in the range, D = A + B − C; rows where any is not 0.
//   @PARAM=1 detail: KH_GYS_ID, KG_NAME, BDATE, NOID, MNAME, A, B, C, D: per partner an opening
//            row (MNAME 期初, D the opening), then the movements by date and number with A
//            (debit), B (offset) or C (credit) and the running balance D.
// Both are one SELECT on the engine's query path; the values enter as quoted literals after
// their check.

#include <QString>

namespace zarvo {

class TDmServer;

enum class LedgerSide { Receivables, Payables };

void registerLedgers(TDmServer &server);

// The SELECT of a ledger; "" with the refusal in `error` for a bad date or parameter.
QString ledgerSql(LedgerSide side, int param, const QString &from, const QString &to,
                  const QString &partner, QString *error);

} // namespace zarvo
