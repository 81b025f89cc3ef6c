// The member list over 1,000,000 members, through the window path in process (the list window's
// InitForm: the filter dialog accepted empty, the first page of 500 members by card number read
// through the server module and shown in the grid), the "[今天]" birthday link and the filter
// text "138", beside a bare prepared SQLite statement that reads the same first page from the
// same file (target: the window path under 0.5 s).
//
// The members (one statement, portable SQL):
//   WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
//   INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPADD, BDATE, EDATE, BIRDATE, VIPF, VIPF_B)
//   SELECT CAST(10000000 + i AS varchar(8)), '會員' || CAST(i AS varchar(8)), 'HY',
//          '09' || CAST(20000000 + i * 7 AS varchar(9)), '中山路' || CAST(i % 500 AS varchar(4)) || '號',
//          '2026-01-01', '2028-01-01',
//          CAST(1 + i % 12 AS varchar(2)) || '.' || CAST(1 + i % 28 AS varchar(2)), i % 1000, 0
//   FROM n;

#include "modules/retail/member/membersql.h"
#include "modules/retail/windows/tf3701.h"

#include "windowsession.h"

#include "platform/kemo/ui/basedialog.h"

#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

const QString kPassword = QStringLiteral("bench-pw");
constexpr int kMembers = 1000000;

const char *kMembersSql =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
    "INSERT INTO D702 (VIPID, VIPNAME, PYM, VIPTEL, VIPADD, BDATE, EDATE, BIRDATE, VIPF, VIPF_B) "
    "SELECT CAST(10000000 + i AS varchar(8)), '會員' || CAST(i AS varchar(8)), 'HY', "
    "'09' || CAST(20000000 + i * 7 AS varchar(9)), '中山路' || CAST(i % 500 AS varchar(4)) || '號', "
    "'2026-01-01', '2028-01-01', "
    "CAST(1 + i % 12 AS varchar(2)) || '.' || CAST(1 + i % 28 AS varchar(2)), i % 1000, 0 FROM n;";

// One account set with the members and the server module, shared by every benchmark.
struct World {
    zarvo::testutil::TestAccountSet set{kPassword};
    zarvo::TDmServer server;
    QString error;

    World()
    {
        error = zarvo::bench::startWindowSession(set, server, kPassword,
                                                 QString::fromUtf8(kMembersSql), nullptr);
    }
};

World &world()
{
    static World w;
    return w;
}

Trecord record701()
{
    Trecord r;
    r.moduleNo = 701;
    r.moduleText = QStringLiteral("701");
    r.rights.New = r.rights.modify = r.rights.deleted = r.rights.printed = r.rights.excel = true;
    r.rights.scope = QStringLiteral("All");
    return r;
}

// Accepts the next modal filter as soon as it shows, with `text` in its edit.
void acceptFilter(const QString &text)
{
    auto *timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto *filter = qobject_cast<TF3701F *>(QApplication::activeModalWidget());
        if (!filter || !filter->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        filter->Edit1->setText(text);
        filter->ClickOk();
    });
    timer->start();
}

void BM_MemberListOpenFirstPage(benchmark::State &state)
{
    if (!world().error.isEmpty()) {
        state.SkipWithError(qPrintable(world().error));
        return;
    }
    for (auto _ : state) {
        TF3701 list;
        list.resize(1000, 600);
        acceptFilter(QString());
        list.InitForm(record701());
        list.show();
        QApplication::processEvents();
        if (list.AdoQry_Main()->rowCount() != TF3701::MemberPageSize) {
            state.SkipWithError("first page missing");
            break;
        }
        state.PauseTiming();
        list.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemberListOpenFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemberListToday(benchmark::State &state)
{
    if (!world().error.isEmpty()) {
        state.SkipWithError(qPrintable(world().error));
        return;
    }
    // A day that some members have as their birthday.
    zarvo::setServerTime(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    TF3701 list;
    acceptFilter(QString());
    list.InitForm(record701());
    for (auto _ : state) {
        list.btn_click(2);
        if (list.AdoQry_Main()->isEmpty()) {
            state.SkipWithError("no birthday today");
            break;
        }
    }
    state.counters["rows"] = list.AdoQry_Main()->rowCount();
    zarvo::clearServerTime();
}
BENCHMARK(BM_MemberListToday)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemberListFilterText(benchmark::State &state)
{
    if (!world().error.isEmpty()) {
        state.SkipWithError(qPrintable(world().error));
        return;
    }
    TF3701 list;
    acceptFilter(QString());
    list.InitForm(record701());
    for (auto _ : state) {
        acceptFilter(QStringLiteral("138"));
        list.Act_LocateExecute();
        if (list.AdoQry_Main()->isEmpty()) {
            state.SkipWithError("nothing found");
            break;
        }
    }
    state.counters["rows"] = list.AdoQry_Main()->rowCount();
}
BENCHMARK(BM_MemberListFilterText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same first page read by a bare prepared statement on the same file (WAL, as the engine).
void BM_BareSqliteFirstPage(benchmark::State &state)
{
    if (!world().error.isEmpty()) {
        state.SkipWithError(qPrintable(world().error));
        return;
    }
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(world().set.path()).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    const QByteArray sql = (zarvo::retail::memberListQuery() +
                            QStringLiteral(" ORDER BY VIPID LIMIT ? OFFSET 0"))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, TF3701::MemberPageSize);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_reset(st);
    }
    state.counters["rows"] = rows;
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return zarvo::bench::runWindowBenchmarks(argc, argv);
}
