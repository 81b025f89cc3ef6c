#include "platform/server/engine/costfunction.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>

namespace zarvo::sqlite {

namespace {

struct CostState {
    bool started = false;
    double kc = 0;
    double money = 0;
    double dj = 0;
};

// SQLite's own round(x, 4), so that a step here and a trigger's step agree to the last digit.
double round4(double x)
{
    char *text = sqlite3_mprintf("%!.*f", 4, x);
    if (!text)
        return x;
    const double r = std::strtod(text, nullptr);
    sqlite3_free(text);
    return r;
}

void costStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *s = static_cast<CostState *>(sqlite3_aggregate_context(ctx, sizeof(CostState)));
    if (!s || argc != 5)
        return;
    if (!s->started) {
        s->started = true;
        s->kc = sqlite3_value_double(argv[3]);
        s->money = round4(sqlite3_value_double(argv[4]));
        s->dj = (s->kc != 0 && s->money * s->kc >= 0) ? round4(s->money / s->kc) : 0;
    }
    const int kind = sqlite3_value_int(argv[0]);
    const double q = sqlite3_value_double(argv[1]);
    if (kind == 2)
        return;
    if (kind == 0 && q > 0) {
        s->kc += q;
        s->money = round4(s->money + sqlite3_value_double(argv[2]));
        if (s->kc != 0 && s->money * s->kc >= 0)
            s->dj = round4(s->money / s->kc);
        return;
    }
    s->kc += q;
    s->money = round4(s->money + q * s->dj);
}

void costResult(sqlite3_context *ctx, bool final)
{
    auto *s = static_cast<CostState *>(sqlite3_aggregate_context(ctx, final ? 0 : sizeof(CostState)));
    const int what = int(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx)));
    if (!s) {
        sqlite3_result_double(ctx, 0);
        return;
    }
    sqlite3_result_double(ctx, what == 1 ? s->money : s->dj);
}

void costValue(sqlite3_context *ctx) { costResult(ctx, false); }
void costFinal(sqlite3_context *ctx) { costResult(ctx, true); }
// The frame starts at the partition's first row: nothing ever leaves it.
void costInverse(sqlite3_context *, int, sqlite3_value **) {}

} // namespace

bool registerCostFunction(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_window_function(db, "cbks_dj", 5, flags, reinterpret_cast<void *>(0),
                                          costStep, costFinal, costValue, costInverse, nullptr)
            == SQLITE_OK
        && sqlite3_create_window_function(db, "cbks_money", 5, flags,
                                          reinterpret_cast<void *>(1), costStep, costFinal,
                                          costValue, costInverse, nullptr)
            == SQLITE_OK;
}

} // namespace zarvo::sqlite
