/*
 * Converts the company parameter list into the values of the settings controls and back, and
 * builds the query and messages that protect the barcode rules. Reading is tolerant: a missing or
 * malformed item falls back or is clamped and nothing is thrown, so a damaged list can still be
 * edited. Writing therefore gives a normalised list, not necessarily the text that was read.
 */
#include "paramcodec.h"

#include "params.h"

#include <algorithm>

namespace zarvo {

namespace {

// Anything but an exact "0" is on, an empty item included.
bool flag(const QString &item) { return item != QLatin1String("0"); }

// On failure `value` keeps what it held, so callers either test the result or preset the variable.
bool number(const QString &item, int *value)
{
    bool ok = false;
    const int v = item.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

// An up-down fed with the item: below the minimum or not a number shows the minimum.
int serialDigits(const QString &item, int max)
{
    // With max 6, "9" gives 6, "5" stays 5, and "3" or an empty item gives 4.
    int v = 0;
    if (!number(item, &v) || v < 4)
        return 4;
    return std::min(v, max);
}

QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

SettingsParams readSettingsParams(const QString &param)
{
    // Padding to 50 makes every fixed index below valid, even for an empty list.
    const QStringList it = splitParamItems(param, 50);
    SettingsParams p;
    p.autoGoodsCode = flag(it[0]);
    p.categoryPrefix = flag(it[1]);
    p.goodsSerialDigits = serialDigits(it[2], 10);
    p.partnerSerialDigits = serialDigits(it[16], 6);
    p.warehouseRights = flag(it[3]);
    p.offerNewStyle = flag(it[4]);
    p.discount = flag(it[5]);
    p.periodLock = flag(it[6]);
    p.offlineSale = flag(it[7]);
    p.showNote = flag(it[9]);
    p.memberFirst = flag(it[8]);
    // One character a list; the first that is missing or no index stops, the rest keep theirs.
    for (int k = 0; k < 4 && k < it[10].size(); ++k) {
        // "21x4" gives 2, 1, 3, 4: the x stops the loop and the last two defaults stay.
        const QChar c = it[10].at(k);
        if (c < QLatin1Char('0') || c > QLatin1Char('4'))
            break;
        p.barcodeParts[k] = c.unicode() - '0';
    }
    p.shifts = flag(it[11]);
    p.autoPartnerCode = flag(it[15]);
    p.userLog = flag(it[17]);
    int v = 0;
    // "5" becomes 2, the padding "1" stays 1, and text that is no number gives 0.
    p.saleMoneyDecimals = number(it[18], &v) ? std::clamp(v, 0, 2) : 0;
    p.rounding = (it[19] == "1" || it[19] == "2" || it[19] == "3") ? it[19].toInt() : 0;
    p.checkDate = flag(it[20]);
    p.memberPointAmount = number(it[21], &v) ? std::max(v, 1) : 1;
    v = 0;
    p.allowNegative = !number(it[28], &v) || v != 1;
    // The result of the next call is ignored, so without this reset a bad item 29 would be judged
    // by the number left from item 28.
    v = 0;
    number(it[29], &v);
    // Both "0" and the padding "1" mean off; "2" is on with 4 digits, "9" on with 6.
    p.memberAutoNo = v > 1;
    p.memberDigits = p.memberAutoNo ? std::clamp(v, 4, 6) : 5;
    // From here on only an exact "1" is on, so an empty item is off, unlike with flag().
    p.singleBrand = it[30] == "1";
    p.colourCode = it[31] == "1";
    p.allColours = it[32] == "1";
    for (int k = 0; k < 4; ++k)
        p.barcodeRules[k] = it[33 + k] == "1";
    p.discountFirst = it[37] == "1";
    return p;
}

QStringList settingsParamItems(const SettingsParams &p)
{
    QStringList it(38, QStringLiteral("1"));
    it[0] = bit(p.autoGoodsCode);
    it[1] = bit(p.categoryPrefix);
    it[2] = QString::number(p.goodsSerialDigits);
    it[3] = bit(p.warehouseRights);
    it[4] = bit(p.offerNewStyle);
    it[5] = bit(p.discount);
    it[6] = bit(p.periodLock);
    it[7] = bit(p.offlineSale);
    it[8] = bit(p.memberFirst);
    it[9] = bit(p.showNote);
    QString parts;
    // One digit per list, as the reader takes one character for each: {1, 2, 0, 4} becomes "1204".
    for (int k : p.barcodeParts)
        parts += QString::number(k);
    it[10] = parts;
    it[11] = bit(p.shifts);
    it[15] = bit(p.autoPartnerCode);
    it[16] = QString::number(p.partnerSerialDigits);
    it[17] = bit(p.userLog);
    it[18] = QString::number(p.saleMoneyDecimals);
    // No choice is written as an empty item, which the reader turns back into 0.
    it[19] = p.rounding >= 1 && p.rounding <= 3 ? QString::number(p.rounding) : QString();
    it[20] = bit(p.checkDate);
    it[21] = QString::number(p.memberPointAmount);
    it[28] = p.allowNegative ? QStringLiteral("0") : QStringLiteral("1");
    it[29] = p.memberAutoNo ? QString::number(p.memberDigits) : QStringLiteral("0");
    it[30] = bit(p.singleBrand);
    it[31] = bit(p.colourCode);
    it[32] = bit(p.allColours);
    for (int k = 0; k < 4; ++k)
        it[33 + k] = bit(p.barcodeRules[k]);
    it[37] = bit(p.discountFirst);
    return it;
}

QString writeSettingsParams(const SettingsParams &p)
{
    // No quoting is needed, because the items are digits or empty.
    return settingsParamItems(p).join(QLatin1Char(','));
}

QString barcodeRuleInUseSql(const std::array<bool, 4> &rules)
{
    if (std::all_of(rules.begin(), rules.end(), [](bool r) { return r; }))
        return QString();
    // The false first term lets each unticked rule append its own "or": with rules 1 and 3
    // unticked the condition is (1<0) or (tmi = 1) or (tmi = 3).
    QString sql = QStringLiteral("select tmi from d1800 where (1<0)");
    for (int k = 0; k < 4; ++k) {
        if (!rules[k])
            sql += QStringLiteral(" or (tmi = %1)").arg(k);
    }
    return sql + QStringLiteral(" LIMIT 1");
}

QString barcodeRuleInUseMessage(int tmi)
{
    static const char *const names[] = {"條碼即款號", "無規則條碼，自行錄入", "款+ 色 +尺碼標識",
                                        "款+ 尺碼標識 +色"};
    if (tmi < 0 || tmi > 3)
        return QString();
    return QStringLiteral("【條碼規則】 商品資料中已經存在【") + QString::fromUtf8(names[tmi])
           + QStringLiteral("】的商品，不能把該勾選去掉!");
}

QString barcodeRuleNoneMessage()
{
    return QStringLiteral("【條碼規則】 至少要勾選一項!");
}

} // namespace zarvo
