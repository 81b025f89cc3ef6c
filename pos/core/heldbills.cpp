/*
 * Parks bills as rows of POS_HELD and brings them back. hold writes one row, with the bill's lines
 * packed by linesToJson, and returns its number; list shows the entries without their lines, and
 * read unpacks the lines of one entry. Reading leaves the row in place, so a caller taking a bill
 * back must call remove as well, after read has succeeded. The store is held by reference and has
 * to outlive this object.
 */
#include "heldbills.h"

#include "pos/store/localstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zarvo::pos {

namespace {

// Amounts travel as text because a JSON number is read back as a double, which cannot hold most
// decimal fractions exactly.
QString money(const Decimal &d) { return d.toString(); }

Decimal moneyOf(const QJsonValue &v)
{
    Decimal d;
    Decimal::parse(v.toString(), &d);
    return d;
}

} // namespace

QString HeldBills::describe(const TPosBill &bill)
{
    QString text;
    // Lines "Tea", then "Cake" give "Cake / Tea / ". The newest names come first, so the cut at
    // 100 drops the oldest; a bill without lines gives an empty text.
    for (qsizetype i = bill.lines.size() - 1; i >= 0; --i)
        text += bill.lines.at(i).wlName + QStringLiteral(" / ");
    return text.left(100);
}

// The key names are the stored format and must match those in linesFromJson. A field added to
// BillLine has to be entered in both methods, or it is lost when a bill is held.
QString HeldBills::linesToJson(const QVector<BillLine> &lines)
{
    QJsonArray array;
    for (const BillLine &l : lines) {
        QJsonObject o;
        o[QStringLiteral("noid")] = l.noid;
        o[QStringLiteral("xh")] = l.xh;
        o[QStringLiteral("tm")] = l.tm;
        o[QStringLiteral("wlId")] = l.wlId;
        o[QStringLiteral("wlName")] = l.wlName;
        o[QStringLiteral("wlGg")] = l.wlGg;
        o[QStringLiteral("dwId")] = l.dwId;
        o[QStringLiteral("dwName")] = l.dwName;
        // Kept as text like the amounts: a double is exact only up to 2^53, and toLongLong reads
        // the full range back.
        o[QStringLiteral("sl")] = QString::number(l.sl);
        o[QStringLiteral("odj")] = money(l.odj);
        o[QStringLiteral("omoney")] = money(l.omoney);
        o[QStringLiteral("zk")] = money(l.zk);
        o[QStringLiteral("sj")] = money(l.sj);
        o[QStringLiteral("smoney")] = money(l.smoney);
        o[QStringLiteral("mIndex")] = l.mIndex;
        o[QStringLiteral("s")] = l.s;
        o[QStringLiteral("mBs")] = l.mBs;
        o[QStringLiteral("note")] = l.note;
        o[QStringLiteral("g")] = l.g;
        o[QStringLiteral("flag1")] = l.flag1;
        o[QStringLiteral("flag2")] = l.flag2;
        o[QStringLiteral("flag3")] = l.flag3;
        o[QStringLiteral("cla")] = l.cla;
        o[QStringLiteral("clazk")] = l.clazk;
        o[QStringLiteral("f1")] = money(l.f1);
        o[QStringLiteral("f2")] = money(l.f2);
        o[QStringLiteral("f3")] = money(l.f3);
        o[QStringLiteral("tj")] = money(l.tj);
        o[QStringLiteral("gZk")] = money(l.gZk);
        o[QStringLiteral("vipf")] = l.vipf;
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool HeldBills::linesFromJson(const QString &json, QVector<BillLine> *lines)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // The check comes before clear(), so unreadable text leaves the caller's lines as they were.
    // An empty array is valid and yields true with no lines.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    lines->clear();
    for (const QJsonValue &v : doc.array()) {
        // A missing key reads as an empty text, 0 or false rather than as an error, so rows
        // written before a key was added still load.
        const QJsonObject o = v.toObject();
        BillLine l;
        l.noid = o[QStringLiteral("noid")].toString();
        l.xh = o[QStringLiteral("xh")].toInt();
        l.tm = o[QStringLiteral("tm")].toString();
        l.wlId = o[QStringLiteral("wlId")].toString();
        l.wlName = o[QStringLiteral("wlName")].toString();
        l.wlGg = o[QStringLiteral("wlGg")].toString();
        l.dwId = o[QStringLiteral("dwId")].toString();
        l.dwName = o[QStringLiteral("dwName")].toString();
        l.sl = o[QStringLiteral("sl")].toString().toLongLong();
        l.odj = moneyOf(o[QStringLiteral("odj")]);
        l.omoney = moneyOf(o[QStringLiteral("omoney")]);
        l.zk = moneyOf(o[QStringLiteral("zk")]);
        l.sj = moneyOf(o[QStringLiteral("sj")]);
        l.smoney = moneyOf(o[QStringLiteral("smoney")]);
        l.mIndex = o[QStringLiteral("mIndex")].toInt();
        l.s = o[QStringLiteral("s")].toString();
        l.mBs = o[QStringLiteral("mBs")].toString();
        l.note = o[QStringLiteral("note")].toString();
        l.g = o[QStringLiteral("g")].toInt();
        l.flag1 = o[QStringLiteral("flag1")].toInt();
        l.flag2 = o[QStringLiteral("flag2")].toInt();
        l.flag3 = o[QStringLiteral("flag3")].toInt();
        l.cla = o[QStringLiteral("cla")].toInt();
        l.clazk = o[QStringLiteral("clazk")].toInt();
        l.f1 = moneyOf(o[QStringLiteral("f1")]);
        l.f2 = moneyOf(o[QStringLiteral("f2")]);
        l.f3 = moneyOf(o[QStringLiteral("f3")]);
        l.tj = moneyOf(o[QStringLiteral("tj")]);
        l.gZk = moneyOf(o[QStringLiteral("gZk")]);
        l.vipf = o[QStringLiteral("vipf")].toBool();
        lines->append(l);
    }
    return true;
}

qint64 HeldBills::hold(const TPosBill &bill, const QString &discountText, const QString &heldAt, QString *error)
{
    ResultSet answer;
    // last_insert_rowid() belongs to the connection and changes with its next insert, so it must
    // be asked right after this INSERT on the same store. The result serves as the entry's number,
    // which requires column A to be the table's rowid. 0 is kept for failure.
    if (!m_store.run(QStringLiteral("INSERT INTO POS_HELD (B, K, ZK, HELD_AT, LINES) VALUES (?1, ?2, ?3, ?4, ?5)"),
                     {describe(bill), bill.memberCard, discountText, heldAt, linesToJson(bill.lines)}, nullptr,
                     error)
        || !m_store.run(QStringLiteral("SELECT last_insert_rowid()"), &answer, error) || answer.rows.isEmpty())
        return 0;
    return answer.rows.at(0).at(0).toLongLong();
}

QVector<HeldEntry> HeldBills::list(QString *error) const
{
    QVector<HeldEntry> entries;
    ResultSet rows;
    // Ordered by number, so the list has a stable order. A failed query also returns an empty
    // list; only `error` tells it from a store with no held bills.
    if (!m_store.run(QStringLiteral("SELECT A, B, K, ZK, HELD_AT FROM POS_HELD ORDER BY A"), &rows, error))
        return entries;
    for (const QVector<QVariant> &r : std::as_const(rows.rows)) {
        HeldEntry e;
        e.number = r.at(0).toLongLong();
        e.description = r.at(1).toString();
        e.memberCard = r.at(2).toString();
        e.discount = r.at(3).toString();
        e.heldAt = r.at(4).toString();
        entries.append(e);
    }
    return entries;
}

bool HeldBills::read(qint64 number, QVector<BillLine> *lines, QString *error) const
{
    ResultSet rows;
    if (!m_store.run(QStringLiteral("SELECT LINES FROM POS_HELD WHERE A = ?1"), {number}, &rows, error))
        return false;
    // A missing row and unreadable line text get the same answer. With no row, linesFromJson is
    // not called and `lines` stays untouched.
    if (rows.rows.isEmpty() || !linesFromJson(rows.rows.at(0).at(0).toString(), lines)) {
        // A message already present is kept; the general text only fills an empty one.
        if (error && error->isEmpty())
            *error = QStringLiteral("掛單不存在!");
        return false;
    }
    return true;
}

bool HeldBills::remove(qint64 number, QString *error)
{
    // A number that matches no row is no SQL error, so success does not prove that an entry
    // existed.
    return m_store.run(QStringLiteral("DELETE FROM POS_HELD WHERE A = ?1"), {number}, nullptr, error);
}

} // namespace zarvo::pos
