#pragma once
// cbks_dj(kind, q, m, begin_kc, begin_money) and cbks_money(...), window functions of the cost
// recomputation: the moving weighted average of one style, run over its movements in date order
// (PARTITION BY style ORDER BY ... ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW).
//   kind 0  receipt line: q > 0 adds q pieces and its amount m and sets DJ = MONEY / KC where
//           KC <> 0 and the ratio is not negative; q <= 0 moves like kind 1
//   kind 1  any other movement of q signed pieces: KC += q, MONEY += q * DJ, DJ kept
//   kind 2  valued at the average without moving it (transfers)
// The first row starts from begin_kc and begin_money (DJ their ratio, 0 without stock). MONEY
// and DJ are rounded to 4 decimals at each step, as the stock triggers round them. The value is
// DJ after the row (cbks_dj) or MONEY after it (cbks_money).

struct sqlite3;

namespace zarvo::sqlite {

bool registerCostFunction(sqlite3 *db);

} // namespace zarvo::sqlite
