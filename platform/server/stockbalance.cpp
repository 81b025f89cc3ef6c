#include "platform/server/stockbalance.h"

#include "platform/server/dmserver.h"
#include "platform/server/engine.h"
#include "platform/server/engine/costfunction.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <array>
#include <vector>

namespace zarvo {

namespace {

DataReply refused(const QString &text)
{
    DataReply r;
    r.ok = false;
    r.answer = text;
    return r;
}

// One movement of the style being walked.
struct Move {
    int mytype = 0;
    qint64 line = 0;
    QString noid, bdate;
    double q = 0, money = 0;
    double dj = 0, jc = 0, jm = 0;   // after the movement
};

// The cost a line gets, applied after the walk.
struct LineCost {
    qint64 rowid = 0;
    double dj = 0;
    double quantity = 0;   // the line's own quantity total
};

// SQLite's NOCASE: ASCII letters without regard to case.
bool sameCode(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// A code as NOCASE compares it: ASCII letters in upper case.
QString codeKey(const QString &code)
{
    QString k = code;
    for (QChar &c : k) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 32));
    }
    return k;
}

// The line tables whose lines take the running average (receipts keep their prices).
constexpr std::array<const char *, 6> kValuedTables = {"D8102A", "D8201A", "D8202A",
                                                       "D8301A", "D712A",  "D8303A"};

QString typeName(int mytype)
{
    switch (mytype) {
    case 11: return QStringLiteral("採購進貨");
    case 55: return QStringLiteral("採購退貨");
    case 54: return QStringLiteral("銷售開單");
    case 14: return QStringLiteral("銷售退貨");
    case 13: return QStringLiteral("盤點盈虧");
    case 60: return QStringLiteral("POS銷售");
    case 20: return QStringLiteral("POS退貨");
    default: return QString();
    }
}

bool outgoingType(int mytype)
{
    return mytype == 55 || mytype == 54 || mytype == 53 || mytype == 60 || mytype == 20;
}

} // namespace

QString recomputeCosts(Engine &engine)
{
    return engine.runTransaction([](const PrepareStatement &prepare) -> QString {
        QString error;
        auto clear = prepare(QStringLiteral("DELETE FROM SYS_CBKS_NEG"), &error);
        if (!clear)
            return error;
        clear->next();
        if (!clear->error().isEmpty())
            return clear->error();
        // Each style's opening figures, then every movement in the order of the recomputation.
        QHash<QString, std::pair<double, double>> opening;
        {
            auto open = prepare(QStringLiteral(
                "SELECT W.K_ID, sum(K.BEGIN_SL), sum(K.BEGIN_MONEY) FROM D1802 K INNER JOIN D1801 W "
                "ON W.WL_ID = K.WL_ID GROUP BY W.K_ID"), &error);
            if (!open)
                return error;
            while (open->next())
                opening.insert(codeKey(open->text(0)), {open->real(1), open->real(2)});
            if (!open->error().isEmpty())
                return open->error();
        }
        auto moves = prepare(QStringLiteral(
            "SELECT V.K_ID, V.mytype, V.LINE, V.NOID, V.BDATE, V.Q, V.MONEY FROM V_MOVE V "
            "ORDER BY V.K_ID, V.BDATE, CASE WHEN V.Q > 0 THEN 0 ELSE 1 END, V.NOID, V.mytype, V.LINE"),
            &error);
        if (!moves)
            return error;
        std::array<std::unique_ptr<Statement>, kValuedTables.size()> lineUpdates;
        for (size_t i = 0; i < kValuedTables.size(); ++i) {
            lineUpdates[i] = prepare(QStringLiteral("UPDATE %1 SET DJ = ?1, MONEY = round(?2 * ?1, 2) "
                                                    "WHERE rowid = ?3")
                                         .arg(QLatin1String(kValuedTables[i])), &error);
            if (!lineUpdates[i])
                return error;
        }
        // The line table of a movement type (kValuedTables).
        const auto tableOf = [](int mytype) -> int {
            switch (mytype) {
            case 55: return 0;
            case 54: return 1;
            case 14: return 2;
            case 13: return 3;
            case 60:
            case 20: return 4;
            case 53: return 5;
            default: return -1;
            }
        };
        std::array<std::vector<LineCost>, kValuedTables.size()> pending;
        auto styleUpdate = prepare(QStringLiteral("UPDATE D1800 SET DJ = ?1, MONEY = ?2 WHERE K_ID = ?3"), &error);
        auto negative = prepare(QStringLiteral(
            "INSERT INTO SYS_CBKS_NEG (K_ID, WL_NAME, noid, BDATE, mytype, C, in1, in_mon, ou1, "
            "ou_mon, jc, jc_mon, SEQ) VALUES (?1, ?13, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
            &error);
        auto styleName = prepare(QStringLiteral("SELECT WL_NAME FROM D1800 WHERE K_ID = ?1"), &error);
        if (!styleUpdate || !negative || !styleName)
            return error;

        QString style;
        QVector<Move> walked;
        sqlite::MovingCost cost;
        bool wentNegative = false;
        QString failure;
        const auto finishStyle = [&]() -> bool {
            if (walked.isEmpty())
                return true;
            styleUpdate->reset();
            styleUpdate->bind(1, walked.last().dj);
            styleUpdate->bind(2, walked.last().jm);
            styleUpdate->bind(3, style);
            styleUpdate->next();
            if (!styleUpdate->error().isEmpty()) {
                failure = styleUpdate->error();
                return false;
            }
            if (wentNegative) {
                styleName->reset();
                styleName->bind(1, style);
                const QString name = styleName->next() ? styleName->text(0) : QString();
                qint64 seq = 0;
                for (const Move &m : walked) {
                    ++seq;
                    if (m.mytype == 53 || m.mytype == 12)
                        continue;   // transfers leave the style's stock as it is
                    const bool in = m.q > 0;
                    negative->reset();
                    negative->bind(1, style);
                    negative->bind(2, m.noid);
                    negative->bind(3, m.bdate);
                    negative->bind(4, qint64(m.mytype));
                    negative->bind(5, typeName(m.mytype));
                    negative->bind(6, in ? m.q : 0.0);
                    negative->bind(7, in ? (m.mytype == 11 ? m.money : sqlite::roundSql(m.q * m.dj, 2)) : 0.0);
                    negative->bind(8, m.q < 0 ? -m.q : 0.0);
                    negative->bind(9, m.q < 0 ? sqlite::roundSql(-m.q * m.dj, 2) : 0.0);
                    negative->bind(10, m.jc);
                    negative->bind(11, m.jm);
                    negative->bind(12, seq);
                    negative->bind(13, name);
                    negative->next();
                    if (!negative->error().isEmpty()) {
                        failure = negative->error();
                        return false;
                    }
                }
            }
            walked.clear();
            wentNegative = false;
            return true;
        };

        while (moves->next()) {
            const QString k = moves->text(0);
            if (walked.isEmpty() || !sameCode(k, style)) {
                if (!finishStyle())
                    return failure;
                style = k;
                const auto open = opening.value(codeKey(k), {0.0, 0.0});
                cost.start(open.first, open.second);
            }
            Move m;
            m.mytype = int(moves->integer(1));
            m.line = moves->integer(2);
            m.noid = moves->text(3);
            m.bdate = moves->text(4);
            m.q = moves->real(5);
            m.money = moves->real(6);
            const int kind = m.mytype == 11 ? 0 : (m.mytype == 53 || m.mytype == 12) ? 2 : 1;
            cost.step(kind, m.q, m.money);
            m.dj = cost.dj;
            m.jc = cost.kc;
            m.jm = cost.money;
            if (m.jc < 0)
                wentNegative = true;
            if (m.mytype != 11 && m.mytype != 12) {
                const int t = tableOf(m.mytype);
                if (t >= 0)
                    pending[size_t(t)].push_back({m.line, m.dj, outgoingType(m.mytype) ? -m.q : m.q});
            }
            walked.append(m);
        }
        if (!moves->error().isEmpty())
            return moves->error();
        if (!finishStyle())
            return failure;
        // The lines in the order of their tables: each page is written once.
        for (size_t t = 0; t < kValuedTables.size(); ++t) {
            std::sort(pending[t].begin(), pending[t].end(),
                      [](const LineCost &a, const LineCost &b) { return a.rowid < b.rowid; });
            Statement *update = lineUpdates[t].get();
            for (const LineCost &c : pending[t]) {
                update->reset();
                update->bind(1, c.dj);
                update->bind(2, c.quantity);
                update->bind(3, c.rowid);
                update->next();
                if (!update->error().isEmpty())
                    return update->error();
            }
        }
        return QStringLiteral("Y");
    });
}

QString costNegativeRowsSql()
{
    return QStringLiteral("SELECT K_ID, WL_NAME, noid, BDATE, mytype, C, in1, in_mon, ou1, ou_mon, "
                          "jc, jc_mon FROM SYS_CBKS_NEG ORDER BY K_ID, SEQ");
}

void registerSysCbks(TDmServer &server)
{
    server.registerProcedure(QStringLiteral("SYS_CBKS"), [](ProcedureCall &call) {
        const QString answer = recomputeCosts(call.engine);
        if (answer != QLatin1String("Y"))
            return refused(answer);
        DataReply reply;
        QString error;
        reply.ok = call.engine.query(costNegativeRowsSql(), &reply.data, &error);
        reply.answer = reply.ok ? QStringLiteral("Y") : error;
        return reply;
    });
}

} // namespace zarvo
