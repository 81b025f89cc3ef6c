#pragma once
// The stock balance procedures of the server module.
//
//   EXEC SYS_CBKS   recomputes the moving average cost of every style (all its colours and
//                   warehouses) over V_MOVE in one transaction, and answers the movements of the
//                   styles whose running stock went below 0 (empty: none went negative).
//
// Order of the movements of a style: date, incoming before outgoing within a day, number, line.
// A style starts from the sum of its stock rows' BEGIN_SL and BEGIN_MONEY. Receipt lines move
// the average by the cost rule of the stock triggers (003) and keep their prices; every other
// line (purchase returns, sales, sales returns, stocktake, bills, both transfer sides) is valued
// at the running average, which it does not move, and gets that DJ and MONEY = quantity x DJ
// (2 decimals, as the save batches reprice; the style moves by the exact quantity x DJ);
// transfers do not move the style's stock at all. Last, the style's DJ and MONEY take the values
// after its last movement. Columns of the answer: K_ID, WL_NAME, noid, BDATE, mytype, C (type
// name), in1, in_mon, ou1, ou_mon, jc, jc_mon (transfers are not listed: they leave the style's
// stock as it is).

#include <QString>

namespace zarvo {

class Engine;
class TDmServer;

void registerSysCbks(TDmServer &server);

// The recomputation in one transaction of prepared statements (fills SYS_CBKS_NEG): "Y" or the
// engine's error with nothing changed; and the read of its answer.
QString recomputeCosts(Engine &engine);
QString costNegativeRowsSql();

} // namespace zarvo
