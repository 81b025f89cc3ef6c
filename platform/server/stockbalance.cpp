/*
 * Recomputes the moving average cost of the styles that have movements and writes it to the styles
 * and their document lines. recomputeCosts() works in one engine transaction: it loads the opening
 * figures and all movements into memory, sorts them by packed ranks and walks them style by style
 * through sqlite::MovingCost. Closing a style updates D1800 and, if its quantity went below zero,
 * lists its movements in SYS_CBKS_NEG. Line costs are only collected on the way and written after
 * the walk. The SYS_CBKS procedure runs this and then returns that list.
 */
#include "platform/server/stockbalance.h"

#include "platform/server/dmserver.h"
#include "platform/server/engine.h"
#include "platform/server/engine/costfunction.h"

#include <QHash>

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

// One movement as read, its texts held once in the tables of distinct values.
struct Move {
    quint32 style = 0, date = 0, noid = 0;   // ids into the distinct texts
    qint32 mytype = 0;
    qint64 line = 0;
    double q = 0, money = 0;
    // The sort key of the recomputation's order, filled from the texts' ranks.
    quint64 key1 = 0, key2 = 0;
};

// The running figures after a movement of the style being walked.
struct Step {
    double dj = 0, jc = 0, jm = 0;
};

// The cost a line gets, applied after the walk.
struct LineCost {
    qint64 rowid = 0;
    double dj = 0;
    double quantity = 0;   // the line's own quantity total
};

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

// Distinct texts of one column, numbered as met; rank() then gives each the place the engine's
// ORDER BY gives it (NULL first, then BINARY or NOCASE order on UTF-8; equal texts one place).
class Texts {
public:
    // Ids start at 1 because place 0 of m_texts is taken by NULL. An id is only the order of first
    // sight, and "a1" and "A1" get different ids; comparing needs rank() or styleGroup.
    quint32 id(const QString &text)
    {
        if (text.isNull())
            return 0;
        // Runs of the same text skip the hash lookup. The test of m_lastId matters for an empty
        // text: it equals the null m_last of the start, but must not be taken for NULL.
        if (text == m_last && m_lastId)
            return m_lastId;
        auto it = m_ids.constFind(text);
        if (it == m_ids.cend()) {
            it = m_ids.insert(text, quint32(m_texts.size()));
            m_texts.push_back(text);
        }
        m_last = text;
        m_lastId = *it;
        return *it;
    }
    const QString &text(quint32 id) const { return m_texts[id]; }
    quint32 size() const { return quint32(m_texts.size()); }
    // The result is indexed by id and covers the texts met so far, so it is taken after the last
    // id() call. With noCase, "b", "A", "a" as ids 1, 2, 3 get the ranks 2, 1, 1.
    std::vector<quint32> rank(bool noCase) const
    {
        std::vector<QByteArray> utf8(m_texts.size());
        std::vector<quint32> order(m_texts.size());
        for (size_t i = 1; i < m_texts.size(); ++i) {
            utf8[i] = m_texts[i].toUtf8();
            // Folded to lower case, as NOCASE does, because the direction decides where the signs
            // between 'Z' and 'a' fall: '_' (95) sorts before 'b' (98) but would sort after 'B'
            // (66).
            if (noCase) {
                for (char &c : utf8[i]) {
                    if (c >= 'A' && c <= 'Z')
                        c = char(c + 32);
                }
            }
        }
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = quint32(i);
        // The sort starts at the second place, so NULL keeps the first one and rank 0; real texts
        // begin at rank 1.
        std::sort(order.begin() + 1, order.end(),
                  [&](quint32 a, quint32 b) { return utf8[a] < utf8[b]; });
        std::vector<quint32> ranks(m_texts.size(), 0);
        quint32 r = 0;
        for (size_t i = 1; i < order.size(); ++i) {
            if (i == 1 || utf8[order[i]] != utf8[order[i - 1]])
                ++r;
            ranks[order[i]] = r;
        }
        return ranks;
    }

private:
    QHash<QString, quint32> m_ids;
    std::vector<QString> m_texts{QString()};   // id 0: NULL
    QString m_last;
    quint32 m_lastId = 0;
};

// The line tables whose lines take the running average (receipts keep their prices).
constexpr std::array<const char *, 6> kValuedTables = {"D8102A", "D8201A", "D8202A",
                                                       "D8301A", "D712A",  "D8303A"};

// The text for column C of the negative list. A type without a name here gives a null string; 53
// and 12 need none, as the list leaves them out.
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

// Tells for which types the line's quantity is the movement's with the sign turned. It goes by
// type, not by the sign of the movement.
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
        // The DELETE runs on this step; preparing it alone changes nothing. From here on the table
        // can hold only rows of this run.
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
            // Stock is kept per WL_ID and the cost per K_ID, hence the join and the sums. The key
            // is folded by codeKey(), and the lookup in the walk must fold the same way.
            while (open->next())
                opening.insert(codeKey(open->text(0)), {open->real(1), open->real(2)});
            if (!open->error().isEmpty())
                return open->error();
        }
        // Read as the view lies and put in order here: the engine would sort every line on disk.
        auto moves = prepare(QStringLiteral(
            "SELECT V.K_ID, V.mytype, V.LINE, V.NOID, V.BDATE, V.Q, V.MONEY FROM V_MOVE V"), &error);
        if (!moves)
            return error;
        std::array<std::unique_ptr<Statement>, kValuedTables.size()> lineUpdates;
        // IS NOT also compares NULL, so a line whose DJ or MONEY is still NULL counts as different
        // and is filled; with <> it would be passed over.
        for (size_t i = 0; i < kValuedTables.size(); ++i) {
            // A line that already has its cost is left alone: no page written for it.
            lineUpdates[i] = prepare(QStringLiteral("UPDATE %1 SET DJ = ?1, MONEY = round(?2 * ?1, 2) "
                                                    "WHERE rowid = ?3 AND (DJ IS NOT ?1 "
                                                    "OR MONEY IS NOT round(?2 * ?1, 2))")
                                         .arg(QLatin1String(kValuedTables[i])), &error);
            if (!lineUpdates[i])
                return error;
        }
        // The line table of a movement type (kValuedTables).
        const auto tableOf = [](int mytype) -> int {
            // The numbers are places in kValuedTables and index lineUpdates and pending too, so a
            // change in that array's order has to be made here as well. A type that gives -1 has
            // no line to update.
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

        // One table of texts per column: an id means something only together with the table that
        // gave it.
        Texts styles, dates, noids;
        std::vector<Move> all;
        while (moves->next()) {
            Move m;
            m.style = styles.id(moves->text(0));
            m.mytype = qint32(moves->integer(1));
            m.line = moves->integer(2);
            m.noid = noids.id(moves->text(3));
            m.date = dates.id(moves->text(4));
            m.q = moves->real(5);
            m.money = moves->real(6);
            all.push_back(m);
        }
        // The loop also ends when reading fails. Without this check the costs would be worked out
        // from part of the movements.
        if (!moves->error().isEmpty())
            return moves->error();
        // All that is needed now lies in `all`, so the read statement is released before the walk
        // begins to write.
        moves.reset();
        // The order: style, date, incoming before outgoing, number, type, line (codes and numbers
        // NOCASE, dates BINARY, as the columns compare).
        {
            const std::vector<quint32> styleRank = styles.rank(true);
            const std::vector<quint32> dateRank = dates.rank(false);
            const std::vector<quint32> noidRank = noids.rank(true);
            for (Move &m : all) {
                // Style rank in the upper 32 bits, date rank in the lower: style 2 with date 5
                // gives 2 * 2^32 + 5, below any date of style 3.
                m.key1 = (quint64(styleRank[m.style]) << 32) | dateRank[m.date];
                // Bit 63 is 0 for a quantity above zero and 1 otherwise, so a zero quantity sorts
                // with the outgoing ones. The number's rank fills bits 31 to 62 and the type the
                // 31 bits below, so the parts cannot overlap.
                m.key2 = (quint64(m.q > 0 ? 0 : 1) << 63) | (quint64(noidRank[m.noid]) << 31)
                         | quint64(quint32(m.mytype) & 0x7fffffffu);
            }
        }
        std::sort(all.begin(), all.end(), [](const Move &a, const Move &b) {
            if (a.key1 != b.key1)
                return a.key1 < b.key1;
            if (a.key2 != b.key2)
                return a.key2 < b.key2;
            return a.line < b.line;
        });
        // A style is the run of movements whose codes are equal as NOCASE compares them.
        std::vector<quint32> styleGroup(styles.size());
        {
            // Ids that differ only in case get one group number here. The walk compares these
            // numbers, because comparing ids would split "k1" and "K1" into two styles and restart
            // the cost between them.
            QHash<QString, quint32> groups;
            for (quint32 i = 0; i < styles.size(); ++i) {
                const QString k = codeKey(styles.text(i));
                auto it = groups.constFind(k);
                if (it == groups.cend())
                    it = groups.insert(k, quint32(groups.size()));
                styleGroup[i] = *it;
            }
        }

        std::vector<Step> walked;
        sqlite::MovingCost cost;
        size_t first = 0;   // the style's first movement in all
        bool wentNegative = false;
        QString failure;
        // Closes the style whose movements are all[first] up to, but not including, all[end].
        // walked[i - first] belongs to all[i], so it must run before `first` moves on. On false
        // the reason is in `failure`.
        const auto finishStyle = [&](size_t end) -> bool {
            if (walked.empty())
                return true;
            const QString &style = styles.text(all[first].style);
            // A statement that has been stepped takes new values only after a reset, so reset()
            // comes before the binds, here and in the other reused statements.
            styleUpdate->reset();
            // The figures after the last movement are the style's closing ones: average cost and
            // stock value.
            styleUpdate->bind(1, walked.back().dj);
            styleUpdate->bind(2, walked.back().jm);
            styleUpdate->bind(3, style);
            styleUpdate->next();
            if (!styleUpdate->error().isEmpty()) {
                failure = styleUpdate->error();
                return false;
            }
            // One movement below zero lists the whole style: running quantities of 2, -1 and 4
            // give three rows, so the reader sees how the stock got there and recovered.
            if (wentNegative) {
                styleName->reset();
                styleName->bind(1, style);
                const QString name = styleName->next() ? styleName->text(0) : QString();
                qint64 seq = 0;
                for (size_t i = first; i < end; ++i) {
                    const Move &m = all[i];
                    const Step &s = walked[i - first];
                    // Counted before transfers are skipped, so SEQ may have gaps: a transfer in
                    // second place leaves 1 and 3. It serves only for the order.
                    ++seq;
                    if (m.mytype == 53 || m.mytype == 12)
                        continue;   // transfers leave the style's stock as it is
                    const bool in = m.q > 0;
                    negative->reset();
                    negative->bind(1, style);
                    negative->bind(2, noids.text(m.noid));
                    negative->bind(3, dates.text(m.date));
                    negative->bind(4, qint64(m.mytype));
                    negative->bind(5, typeName(m.mytype));
                    negative->bind(6, in ? m.q : 0.0);
                    // A receipt (11) shows its own money, other incoming movements their quantity
                    // at the average after the movement: 2 at 12.5 give 25. Outgoing 3 appear as
                    // ou1 3 and ou_mon 37.5.
                    negative->bind(7, in ? (m.mytype == 11 ? m.money : sqlite::roundSql(m.q * s.dj, 2)) : 0.0);
                    negative->bind(8, m.q < 0 ? -m.q : 0.0);
                    negative->bind(9, m.q < 0 ? sqlite::roundSql(-m.q * s.dj, 2) : 0.0);
                    negative->bind(10, s.jc);
                    negative->bind(11, s.jm);
                    negative->bind(12, seq);
                    negative->bind(13, name);
                    negative->next();
                    if (!negative->error().isEmpty()) {
                        failure = negative->error();
                        return false;
                    }
                }
            }
            // An empty `walked` marks that no style is open; a wentNegative left set would list
            // the next style too.
            walked.clear();
            wentNegative = false;
            return true;
        };

        for (size_t i = 0; i < all.size(); ++i) {
            const Move &m = all[i];
            // The first movement opens a style with nothing to close; later a change of group
            // closes the previous one and starts the next from its opening figures, or from zero
            // when it has none.
            if (walked.empty() || styleGroup[m.style] != styleGroup[all[first].style]) {
                if (!finishStyle(i))
                    return failure;
                first = i;
                const auto open = opening.value(codeKey(styles.text(m.style)), {0.0, 0.0});
                cost.start(open.first, open.second);
            }
            // 0 for a receipt, 2 for the transfer types 53 and 12, 1 for the rest. step() updates
            // `cost` in place, so the order of the calls decides the result.
            const int kind = m.mytype == 11 ? 0 : (m.mytype == 53 || m.mytype == 12) ? 2 : 1;
            cost.step(kind, m.q, m.money);
            walked.push_back({cost.dj, cost.kc, cost.money});
            if (cost.kc < 0)
                wentNegative = true;
            if (m.mytype != 11 && m.mytype != 12) {
                const int t = tableOf(m.mytype);
                // The line gets the average as it stands after its own movement. A sale with q -3
                // is kept as quantity 3, and at 12.5 its MONEY becomes 37.5. m.line has to be the
                // rowid in the type's table, as the UPDATE finds the line by it.
                if (t >= 0)
                    pending[size_t(t)].push_back({m.line, cost.dj, outgoingType(m.mytype) ? -m.q : m.q});
            }
        }
        // No change of group follows the last style, so it is closed here. Without any movement
        // this does nothing and the answer is still "Y".
        if (!finishStyle(all.size()))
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
    // SEQ brings back the order of the walk within a style but is not among the columns returned.
    return QStringLiteral("SELECT K_ID, WL_NAME, noid, BDATE, mytype, C, in1, in_mon, ou1, ou_mon, "
                          "jc, jc_mon FROM SYS_CBKS_NEG ORDER BY K_ID, SEQ");
}

void registerSysCbks(TDmServer &server)
{
    server.registerProcedure(QStringLiteral("SYS_CBKS"), [](ProcedureCall &call) {
        const QString answer = recomputeCosts(call.engine);
        // Any answer but "Y" is the error text of the run and goes back without rows.
        if (answer != QLatin1String("Y"))
            return refused(answer);
        DataReply reply;
        QString error;
        // "Y" with no rows means that no style went below zero. If only this reading fails, ok is
        // false although the recomputation itself had answered "Y".
        reply.ok = call.engine.query(costNegativeRowsSql(), &reply.data, &error);
        reply.answer = reply.ok ? QStringLiteral("Y") : error;
        return reply;
    });
}

} // namespace zarvo
