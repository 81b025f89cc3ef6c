/*
 * Turns the flat rows of one client SELECT into a report with head, detail, subtotal and total
 * rows. The registered procedure checks @param and the statement text, runs the query and hands
 * the rows over to groupSysM, which writes into the reply. There a layout describes the input by
 * column position, an index array is put in key order, and one pass over it emits each group while
 * three levels of sums (type, group, grand) grow side by side. Detail rows are moved out of the
 * input, so everything needed from a row for comparing or heading is read before that pass reaches
 * it.
 */
#include "sysm.h"

#include "dmserver.h"
#include "engine.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <cmath>

namespace zarvo {

namespace {

// The order is tied to the numbers in layoutOf: a name's index is its column position there, for
// example STOT is 18 and OID is 25. Inserting or moving a name means changing those numbers and
// the column count as well.
const char *const kLayout1[] = {
    "T",     "BDATE", "NOID", "WL_ID", "M_ID", "WL_NAME", "DW_NAME", "COL_NAME", "S0",  "S1",
    "S2",    "S3",    "S4",   "S5",    "S6",   "S7",      "S8",      "S9",       "STOT", "ODJ",
    "OMONEY", "ZK",   "VIPZK", "DJ",   "MONEY", "OID",    "ONAME",   "NOTE"};
const char *const kLayout0[] = {"BDATE",  "NOID",    "BM_NAME", "D8102ANOID", "WL_NAME",
                                "SL",     "DJ",      "A",       "DW_NAME",    "MONEY",
                                "SL_BASE", "DW_BASE", "S_MONEY", "OID",        "ONAME"};

DataReply refused(const QString &text)
{
    DataReply reply;
    reply.ok = false;
    reply.answer = text;
    return reply;
}

// Sums kept to four decimals, the scale of every amount column.
double rounded(double v)
{
    // Applied to finished totals, not to the addends, so rounding errors don't pile up: 0.1 + 0.2
    // accumulates as 0.30000000000000004 and leaves here as 0.3.
    return std::round(v * 10000.0) / 10000.0;
}

// All positions are zero-based in the query's own columns; output rows carry two more columns in
// front, so they are read there at position + 2. A -1 means the layout has no such column, and
// groupSysM branches on it.
struct Layout {
    int columns;
    const char *const *names;
    int oid, oname, bdate, noid;
    QVector<int> sums;          // summed on total rows
    QVector<int> integers;      // integer columns
    QVector<int> reals;         // amount and price columns
    int type = -1;              // T (layout 1)
    int classFrom = -1;         // BM_NAME (layout 0)
    int stot = -1;
    QVector<int> slotColumns;
};

Layout layoutOf(int which)
{
    Layout l;
    if (which == 1) {
        l.columns = 28;
        l.names = kLayout1;
        l.type = 0;
        l.bdate = 1;
        l.noid = 2;
        for (int k = 0; k < 10; ++k)
            l.slotColumns << 8 + k;
        l.stot = 18;
        l.oid = 25;
        l.oname = 26;
        l.sums = l.slotColumns;
        // Prices and discounts (19, 21, 22, 23) stay out of the sums, so their cells are NULL on
        // total rows.
        l.sums << 18 << 20 << 24;   // STOT, OMONEY, MONEY
        l.integers = l.slotColumns;
        l.integers << 0 << 18;
        l.reals = {19, 20, 21, 22, 23, 24};
    } else {
        l.columns = 15;
        l.names = kLayout0;
        l.bdate = 0;
        l.noid = 1;
        l.classFrom = 2;
        l.oid = 13;
        l.oname = 14;
        // SL is summed but listed neither as integer nor as real: its column keeps the type the
        // query gave it, while its totals are doubles rounded to four decimals.
        l.sums = {5, 9, 12};   // SL, MONEY, S_MONEY
        l.reals = {6, 9, 12};
        l.integers = {};
    }
    return l;
}

} // namespace

QString documentTypeText(int t)
{
    switch (t) {
    case 0:
        return QStringLiteral("採購進貨");
    case 2:
        return QStringLiteral("採購退貨");
    case 10:
        return QStringLiteral("銷售開單");
    case 11:
        return QStringLiteral("POS銷售");
    case 12:
        return QStringLiteral("銷售退貨");
    default:
        // An unlisted code shows as its digits, so a type 7 gets the class "7" and the subtotal
        // "7小計".
        return QString::number(t);
    }
}

// Scans once from left to right, skipping comments, spaces and quoted stretches, so that a
// semicolon inside them doesn't count as the end. The first word decides the kind of statement;
// text left open in a quote or block comment is refused.
bool isSingleSelect(const QString &sql)
{
    const int n = sql.size();
    int i = 0;
    bool started = false;
    QString head;
    bool ended = false;   // a ";" was seen
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 2;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Comments and spaces were skipped above, so they may follow the semicolon. A second
        // semicolon may not: "SELECT 1; -- x" passes, "SELECT 1;;" doesn't.
        if (ended)
            return false;   // something after the end of the statement
        if (c == QLatin1Char(';')) {
            ended = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')
            || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (sql.at(i) == close) {
                    // A doubled quote is one literal quote and the string goes on, as in 'it''s;
                    // here'. A bracketed name has no such escape and ends at the first "]".
                    if (close != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // A text that opens with a quoted token counts as started but leaves head empty, which
            // the final return refuses.
            started = true;
            continue;
        }
        if (!started) {
            while (i < n && (sql.at(i).isLetter()))
                head += sql.at(i++);
            started = true;
            if (head.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0
                && head.compare(QLatin1String("WITH"), Qt::CaseInsensitive) != 0)
                return false;
            continue;
        }
        ++i;
    }
    return started && !head.isEmpty();
}

bool groupSysM(int which, const ResultSet &in, ResultSet *out, QString *error)
{
    // The copy leaves the caller's rows intact, since the other overload empties the rows it is
    // given.
    ResultSet copy = in;
    return groupSysM(which, std::move(copy), out, error);
}

// `out` must be a different object from `in`, because it is cleared before the input is read. With
// a wrong column count it stays untouched and only `error` is set.
bool groupSysM(int which, ResultSet &&in, ResultSet *out, QString *error)
{
    const Layout l = layoutOf(which);
    if (in.columnCount() != l.columns) {
        *error = QStringLiteral("SYS_M: 查詢須有 %1 列, 現有 %2 列").arg(l.columns).arg(in.columnCount());
        return false;
    }
    out->columns.clear();
    out->rows.clear();
    out->columns.append({QStringLiteral("groupid"), FieldType::Integer, 0, {}});
    out->columns.append({QStringLiteral("class"), FieldType::Text, 40, {}});
    for (int c = 0; c < l.columns; ++c) {
        FieldType type = in.columns.at(c).type;
        if (l.integers.contains(c))
            type = FieldType::Integer;
        else if (l.reals.contains(c))
            type = FieldType::Real;
        // Names come from the layout and not from the query, so the SELECT's aliases don't matter,
        // only its column order.
        out->columns.append({QLatin1String(l.names[c]), type, in.columns.at(c).width, {}});
    }

    // The sort keys once per row (trimmed texts, NULL apart); the callers mostly hand rows
    // already in order, so a check comes before any sort.
    struct Key {
        bool null;
        QString text;
    };
    const int keyColumns[] = {l.oid, l.bdate, l.noid};
    QVector<std::array<Key, 3>> keys(in.rowCount());
    for (int r = 0; r < keys.size(); ++r) {
        for (int k = 0; k < 3; ++k) {
            const QVariant &v = in.rows.at(r).at(keyColumns[k]);
            const bool null = !v.isValid() || v.isNull();
            keys[r][k] = {null, null ? QString() : v.toString().trimmed()};
        }
    }
    // NULL sorts before every text and equals only another NULL, so NULL and empty OIDs form
    // separate groups. Texts compare without regard to case, and numbers compare as text too: NOID
    // 10 comes before 9.
    auto compareKey = [](const Key &a, const Key &b) {
        if (a.null || b.null)
            return a.null == b.null ? 0 : (a.null ? -1 : 1);
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    };
    auto before = [&](int a, int b) {
        for (int k = 0; k < 3; ++k) {
            const int cmp = compareKey(keys.at(a)[k], keys.at(b)[k]);
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    };
    QVector<int> order(in.rowCount());
    for (int r = 0; r < order.size(); ++r)
        order[r] = r;
    bool sorted = true;
    // Looks for a row strictly smaller than its predecessor; equal neighbours count as sorted.
    // When a sort is needed it is a stable one, so rows with equal keys keep their input order.
    for (int r = 1; r < order.size() && sorted; ++r)
        sorted = !before(r, r - 1);
    if (!sorted)
        std::stable_sort(order.begin(), order.end(), before);

    const int width = l.columns + 2;
    // `sums` runs parallel to l.sums, not to the columns: entry i belongs to column l.sums[i].
    // Cells that are not filled here stay invalid variants, which is how prices and codes come out
    // NULL.
    auto totalRow = [&](int groupid, const QString &cls, const QVector<double> &sums,
                        const QVariant &oid, const QVariant &oname) {
        QVector<QVariant> row(width);
        row[0] = groupid;
        row[1] = cls;
        for (int i = 0; i < l.sums.size(); ++i) {
            const int c = l.sums.at(i);
            if (l.integers.contains(c))
                row[c + 2] = qint64(std::llround(sums.at(i)));
            else
                row[c + 2] = rounded(sums.at(i));
        }
        row[l.oid + 2] = oid;
        row[l.oname + 2] = oname;
        return row;
    };
    auto value = [](const QVariant &v) { return v.isValid() && !v.isNull() ? v.toDouble() : 0.0; };

    QVector<double> grand(l.sums.size(), 0.0);
    out->rows.reserve(in.rowCount() + in.rowCount() / 4 + 8);
    int r = 0;
    while (r < order.size()) {
        const QVariant oid = in.rows.at(order.at(r)).at(l.oid);
        const QVariant oname = in.rows.at(order.at(r)).at(l.oname);
        int end = r;
        // Refers into `keys`, which stays unchanged while the rows are moved away. The group
        // always holds at least its first row, so the outer loop advances.
        const Key &groupKey = keys.at(order.at(r))[0];
        while (end < order.size() && compareKey(keys.at(order.at(end))[0], groupKey) == 0)
            ++end;
        QVector<QVariant> head(width);
        head[0] = 0;
        head[1] = QStringLiteral("【") + oid.toString().trimmed() + QStringLiteral("】")
                  + oname.toString().trimmed();
        head[l.oid + 2] = oid;
        head[l.oname + 2] = oname;
        out->rows.append(head);
        QVector<double> group(l.sums.size(), 0.0);
        QMap<int, QVector<double>> byType;
        QStringList classNames;
        for (int i = r; i < end; ++i) {
            // The row itself becomes the output row: groupid and class go in front.
            QVector<QVariant> row = std::move(in.rows[order.at(i)]);
            // From here on each layout position needs + 2 on this row.
            row.insert(0, 2, QVariant());
            row[0] = 1;
            if (l.stot >= 0) {
                qint64 stot = 0;
                for (int c : l.slotColumns)
                    stot += row.at(c + 2).toLongLong();
                // Replaces whatever the query delivered and must come before the summing below: S0
                // = 2, S3 = 5 and the rest NULL give 7 in the row and in the totals.
                row[l.stot + 2] = stot;
            }
            int type = 0;
            if (l.type >= 0) {
                type = row.at(l.type + 2).toInt();
                row[1] = documentTypeText(type);
            } else {
                // Layout 0 groups its subtotals by the class text, in order of appearance.
                row[1] = row.at(l.classFrom + 2);
                const QString cls = row.at(1).toString();
                // The index of first appearance serves as the map key, so the subtotals follow
                // that order: classes B, A, B get keys 0, 1, 0 and print B, then A. In layout 1
                // the key is T itself, so the subtotals ascend by code.
                type = classNames.indexOf(cls);
                if (type < 0) {
                    type = int(classNames.size());
                    classNames << cls;
                }
            }
            QVector<double> &typeSums = byType[type];
            if (typeSums.isEmpty())
                typeSums.fill(0.0, l.sums.size());
            for (int s = 0; s < l.sums.size(); ++s) {
                const double v = value(row.at(l.sums.at(s) + 2));
                group[s] += v;
                typeSums[s] += v;
                grand[s] += v;
            }
            out->rows.append(std::move(row));
        }
        // With a single type the subtotal would only repeat the group total.
        if (byType.size() > 1) {
            for (auto it = byType.cbegin(); it != byType.cend(); ++it)
                out->rows.append(totalRow(2,
                                          (l.type >= 0 ? documentTypeText(it.key())
                                                       : classNames.at(it.key()))
                                              + QStringLiteral("小計"),
                                          it.value(), oid, oname));
        }
        out->rows.append(totalRow(3, QStringLiteral("合計"), group, oid, oname));
        r = end;
    }
    if (!order.isEmpty())
        out->rows.append(totalRow(4, QStringLiteral("總計"), grand, QVariant(), QVariant()));
    return true;
}

void registerSysM(TDmServer &server)
{
    server.registerProcedure(QStringLiteral("SYS_M"), [](ProcedureCall &call) {
        const QString param = call.value(QStringLiteral("@param")).trimmed();
        if (param != QLatin1String("0") && param != QLatin1String("1"))
            return refused(QStringLiteral("SYS_M: @param 須為 0 或 1"));
        const QString sql = call.value(QStringLiteral("@sqltext"));
        // Checked before the engine sees the text, which is then passed on unchanged.
        if (!isSingleSelect(sql))
            return refused(QStringLiteral("SYS_M: @sqltext 須為一條 SELECT 語句"));
        ResultSet read;
        QString error;
        if (!call.engine.query(sql, &read, &error))
            return refused(error);
        DataReply reply;
        reply.ok = groupSysM(param.toInt(), std::move(read), &reply.data, &error);
        if (!reply.ok)
            reply.answer = error;
        return reply;
    });
}

} // namespace zarvo
