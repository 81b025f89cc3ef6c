/*
 * Turns the comma-separated company parameter text into the switches and numbers of a PosSession,
 * and answers questions about its string of rights. applyCompanyParams goes through posParamItems
 * first, so it can read items by fixed position without checking the size.
 */
#include "possession.h"

#include <algorithm>

namespace zarvo::pos {

bool PosSession::hasRight(int position) const
{
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

QStringList posParamItems(const QString &param)
{
    QStringList items = param.split(QLatin1Char(','));
    if (param.isEmpty())
        items.clear();
    // Item 29 is read by position later, so a short text must be filled up; a missing switch then
    // counts as on.
    while (items.size() < 30)
        items.append(QStringLiteral("1"));
    return items;
}

int cardDigitsOf(const QString &item)
{
    const QString t = item.trimmed();
    if (t == QLatin1String("0") || t == QLatin1String("1"))
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 4)
        return 4;
    return n;
}

int pointAmountOf(const QString &item)
{
    bool ok = false;
    const int n = item.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 1;
}

void applyCompanyParams(PosSession &session, const QString &param)
{
    const QStringList items = posParamItems(param);
    // n counts from 1. An item that is present but empty differs from "0", so its switch is on
    // too.
    auto item = [&](int n) { return items.at(n - 1).trimmed(); };
    session.discountEnabled = item(5) != QLatin1String("0");
    session.offlineAllowed = item(7) != QLatin1String("0");
    session.memberFirst = item(8) != QLatin1String("0");
    session.param11 = item(10);
    session.checkDate = item(20) != QLatin1String("0");
    session.pointAmount = pointAmountOf(item(21));
    session.cardDigits = cardDigitsOf(item(29));
}

QString amountFormatOf(int decimals)
{
    // A negative count gives "0", and 12 is cut to ten zeros.
    decimals = std::clamp(decimals, 0, 10);
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

} // namespace zarvo::pos
