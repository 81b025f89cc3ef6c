#pragma once
// The moving weighted average of one style, as the cost recomputation (SYS_CBKS) walks its
// movements in date order:
//   kind 0  receipt line: q > 0 adds q pieces and its amount m and sets DJ = MONEY / KC where
//           KC <> 0 and the ratio is not negative; q <= 0 moves like kind 1
//   kind 1  any other movement of q signed pieces: KC += q, MONEY += q * DJ, DJ kept
//   kind 2  valued at the average without moving it (transfers)
// It starts from the style's opening pieces and amount (DJ their ratio, 0 without stock). MONEY
// and DJ are rounded to 4 decimals at each step with the database's own round(), as the stock
// triggers round them, so that both agree to the last digit.

namespace zarvo::sqlite {

// SQLite's round(x, digits).
double roundSql(double x, int digits);

struct MovingCost {
    double kc = 0;
    double money = 0;
    double dj = 0;

    void start(double openingKc, double openingMoney);
    void step(int kind, double q, double m);
};

} // namespace zarvo::sqlite
