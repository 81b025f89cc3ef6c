/*
 * Keeps a running stock, amount and average, rounding through SQLite's own formatter; start() sets
 * the state that step() moves.
 */
#include "platform/server/engine/costfunction.h"

#include <sqlite3.h>

#include <cstdlib>

namespace zarvo::sqlite {

double roundSql(double x, int digits)
{
    char *text = sqlite3_mprintf("%!.*f", digits, x);
    if (!text)
        return x;
    const double r = std::strtod(text, nullptr);
    sqlite3_free(text);
    return r;
}

void MovingCost::start(double openingKc, double openingMoney)
{
    kc = openingKc;
    money = roundSql(openingMoney, 4);
    dj = (kc != 0 && money * kc >= 0) ? roundSql(money / kc, 4) : 0;
}

void MovingCost::step(int kind, double q, double m)
{
    if (kind == 2)
        return;
    // From kc 10 and money 100, 5 more for 80 give 15, 180 and dj 12; a zero or negative kc-money
    // relation keeps dj.
    if (kind == 0 && q > 0) {
        kc += q;
        money = roundSql(money + m, 4);
        if (kc != 0 && money * kc >= 0)
            dj = roundSql(money / kc, 4);
        return;
    }
    kc += q;
    money = roundSql(money + q * dj, 4);
}

} // namespace zarvo::sqlite
