/*
 * Builds the conditions and statements for D702 from values that the forms have gathered, without
 * running them. Texts pass through one quoting helper and numeric texts through a decimal reading.
 * Birthdays are compared as text, so normaliseBirthday and birthdayOf must agree on one form, or
 * the birthday links find nothing. Insert sets the points and balances once, and update leaves
 * them alone.
 */
#include "membersql.h"

#include "common/sqlliteral.h"
#include "platform/kemo/decimal.h"
#include "platform/kemo/utils.h"

#include <QStringList>

namespace zarvo::retail
{

namespace
{
QString lit(const QString &text)
{
    return zarvo::quoted(text);
}

// A number as SQL: what the decimal reading takes, else 0.
QString number(const QString &text)
{
    QString t = text.trimmed();
    // Thousands separators are dropped before parsing, so "1,250.50" is read as 1250.50.
    t.remove(QLatin1Char(','));
    zarvo::Decimal d;
    if (t.isEmpty() || !zarvo::Decimal::parse(t, &d))
        return QStringLiteral("0");
    return d.toString();
}
} // namespace

QString normaliseBirthday(const QString &typed)
{
    // The order of the steps matters, since the leading zero is looked for only at the first
    // position: " 02.05" becomes "02.05", then "02.5", then "2.5". A day such as the 10th in
    // "12.10" keeps its zero because ".0" does not occur.
    QString t = typed;
    const int blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        t.remove(blank, 1);
    const int zero = t.indexOf(QStringLiteral(".0"));
    if (zero >= 0)
        t.replace(zero, 2, QStringLiteral("."));
    if (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t;
}

bool birthdayAccepted(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    // "12.31" is tested as "2001-12-31" and passes; "13.1" and "2.30" name no real day and fail. A
    // text without any separator, such as "1231", fails too.
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t[dot] = QLatin1Char('-');
    return QDate::fromString(QStringLiteral("2001-") + t, QStringLiteral("yyyy-M-d")).isValid();
}

QString birthdayOf(const QDate &day)
{
    // Month and day are written without padding, so 5 February gives "2.5", just as a normalised
    // input does.
    return QString::number(day.month()) + QLatin1Char('.') + QString::number(day.day());
}

QString birthdayCondition(int tag, const QDate &today)
{
    const QString column = QStringLiteral("d702.BIRDATE=");
    switch (tag) {
    case 2:
        return column + lit(birthdayOf(today));
    case 3:
        return column + lit(birthdayOf(today.addDays(1)));
    case 4: {
        // The days are listed one by one because the text does not sort by date: "10.1" comes
        // before "2.1". Counting from a real date also carries over the year's end: on 28 December
        // the list runs from "12.29" to "1.4".
        QStringList days;
        for (int n = 1; n <= 7; ++n)
            days << column + lit(birthdayOf(today.addDays(n)));
        // The parentheses keep the alternatives together when the caller joins this to another
        // condition with AND.
        return QLatin1Char('(') + days.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    default:
        return {};
    }
}

QString memberInsert(const Member &m)
{
    const QString points = number(m.points);
    const QString balance = number(m.balance);
    // Values meet their columns by position alone, so a change here needs the same change in the
    // column list below. Some columns hold something other than their name suggests: the
    // occupation goes to VIPFAX and the age to VIPNUM.
    const QStringList values{lit(m.id.trimmed()),
                             lit(m.name),
                             lit(GetPY(m.name.trimmed())),
                             lit(m.tel),
                             lit(m.occupation),
                             lit(m.address),
                             lit(m.email),
                             lit(m.age),
                             lit(m.bdate),
                             lit(m.edate),
                             lit(m.birthday),
                             lit(QString::number(m.level)),
                             lit(number(m.discount)),
                             points,
                             points,
                             balance,
                             balance,
                             lit(m.note),
                             lit(QString::number(m.status))};
    return QStringLiteral("INSERT INTO D702 (VIPID,VIPNAME,PYM,VIPTEL,VIPFAX,VIPADD,VIPEMAIL,VIPNUM,"
                          "BDATE,EDATE,BIRDATE,VIPGRARD,VIPZK,VIPF,VIPF_B,VIPM,VIPM_B,VIPNOTE,T) "
                          "VALUES (") +
           values.join(QLatin1Char(',')) + QStringLiteral(");\n");
}

QString memberUpdate(const Member &m)
{
    // PYM is derived again from the name, so a renamed member is found under the new name's code.
    // The card number only selects the row and is not changed.
    return QStringLiteral("UPDATE D702 SET VIPNAME=") + lit(m.name) + QStringLiteral(",PYM=") +
           lit(GetPY(m.name.trimmed())) + QStringLiteral(",VIPTEL=") + lit(m.tel) +
           QStringLiteral(",VIPFAX=") + lit(m.occupation) + QStringLiteral(",VIPADD=") +
           lit(m.address) + QStringLiteral(",VIPEMAIL=") + lit(m.email) +
           QStringLiteral(",VIPNUM=") + lit(m.age) + QStringLiteral(",BDATE=") + lit(m.bdate) +
           QStringLiteral(",EDATE=") + lit(m.edate) + QStringLiteral(",BIRDATE=") +
           lit(m.birthday) + QStringLiteral(",VIPGRARD=") + lit(QString::number(m.level)) +
           QStringLiteral(",VIPZK=") + lit(number(m.discount)) + QStringLiteral(",VIPNOTE=") +
           lit(m.note) + QStringLiteral(",T=") + lit(QString::number(m.status)) +
           QStringLiteral(" WHERE VIPID=") + lit(m.id.trimmed()) + QStringLiteral(";\n");
}

QString memberExistsQuery(const QString &id)
{
    // The number is trimmed as in memberInsert, so " 001 " finds the card stored as "001".
    return QStringLiteral("SELECT VIPID FROM D702 WHERE VIPID=") + lit(id.trimmed());
}

QString statusText(int status)
{
    // The same three texts stand in the CASE of memberListQuery and must be changed together.
    switch (status) {
    case 0: return QStringLiteral("啟用");
    case 1: return QStringLiteral("停用");
    case 2: return QStringLiteral("掛失");
    default: return {};
    }
}

QString memberListQuery()
{
    // Levels are stored from 0 and listed from 1, so level 4 shows as 5. The CASE has no ELSE, so
    // another status gives NULL.
    return QStringLiteral("SELECT D702.*, CAST(D702.VIPGRARD AS integer)+1 AS G, "
                          "CASE D702.T WHEN 0 THEN '啟用' WHEN 1 THEN '停用' WHEN 2 THEN '掛失' "
                          "END AS T_N FROM D702");
}

QString containsPattern(const QString &text)
{
    QString t = text;
    // The backslash must be doubled first. "50%" becomes "50\%"; were this step last, it would
    // turn that into "50\\%", a literal backslash followed by a live wildcard.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QStringLiteral(" LIKE ") + lit(QLatin1Char('%') + t + QLatin1Char('%')) +
           QStringLiteral(" ESCAPE '\\'");
}

QString memberFilterCondition(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // One pattern serves all six columns, and it starts with a blank so that it can follow a
    // column name directly.
    const QString pattern = containsPattern(t);
    QStringList parts;
    for (const char *c : {"VIPID", "VIPNAME", "d702.PYM", "VIPFAX", "VIPADD", "VIPTEL"})
        parts << QLatin1String(c) + pattern;
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace zarvo::retail
