/*
 * Splits the company parameter text into items, interprets them as typed values and copies these
 * into the globals. LoadParams runs the steps in that order; parsing finishes before the first
 * global is assigned, so an exception cannot leave a half-updated set.
 */
#include "params.h"

#include "globals.h"

namespace zarvo {

// The text is held as UTF-8 and decoded the same way in message(), so Chinese characters survive
// the trip.
ParamError::ParamError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString ParamError::message() const { return QString::fromStdString(what()); }

// A single scan in which each pass takes one item, then the blanks and at most one comma after it.
// The text a "b,c",,d gives the four items a / b,c / empty / d.
QStringList splitParamItems(const QString &param, int padTo)
{
    QStringList items;
    const int n = param.size();
    auto isBlank = [&](int i) { return i < n && param.at(i).unicode() <= ' '; };
    int i = 0;
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        if (param.at(i) == '"') {
            ++i;
            // An unclosed quote takes the rest of the text, commas and blanks included.
            while (i < n) {
                if (param.at(i) == '"') {
                    if (i + 1 < n && param.at(i + 1) == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += param.at(i++);
            }
        } else {
            const int start = i;
            // At a comma this takes nothing, which yields the empty item between two commas; the
            // comma is consumed below, so the scan still advances.
            while (i < n && param.at(i).unicode() > ' ' && param.at(i) != ',')
                ++i;
            item = param.mid(start, i - start);
        }
        items << item;
        while (isBlank(i))
            ++i;
        if (i < n && param.at(i) == ',') {
            if (i + 1 == n)
                items << QString();   // a trailing comma ends with an empty item
            ++i;
            while (isBlank(i))
                ++i;
        }
    }
    // `padTo` is a minimum: a longer list keeps its extra items.
    while (items.size() < padTo)
        items << QStringLiteral("1");
    return items;
}

namespace {

bool toInt(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

int intOr(const QString &text, int fallback)
{
    int v = fallback;
    return toInt(text, &v) ? v : fallback;
}

// Sets no upper limit, unlike the settings window's reader.
int atLeastFour(const QString &text)
{
    int v = 0;
    if (!toInt(text, &v) || v < 4)
        return 4;
    return v;
}

} // namespace

CompanyParams parseCompanyParams(const QString &param, bool singleMachine)
{
    const QStringList it = splitParamItems(param, 50);
    CompanyParams p;
    p.p0 = it[0] != "0";
    p.p1 = it[1] != "0";
    // The padding "1" stands for the default of 6 digits; "8" gives 8, and "x" throws.
    if (it[2].isEmpty() || it[2] == "1") {
        p.p2 = 6;
    } else if (!toInt(it[2], &p.p2)) {
        throw ParamError(QStringLiteral("公司參數第2項（商品流水號位數）不是有效的整數：'%1'")
                             .arg(it[2]));
    }
    p.p4 = it[4] != "0";
    // Item positions and parameter numbers differ from here on, so check both when changing a
    // line.
    p.p5 = it[14] != "0";
    p.p7 = it[17] != "0";
    // Item 15 switches item 16 on: "1" with "8" gives 8, "1" with "3" gives 4, and "0" with "8"
    // gives 0.
    p.p6 = it[15] != "1" ? 0 : atLeastFour(it[16]);
    p.p26 = it[26] == "1" ? QStringLiteral("SJ") : QStringLiteral("PFJ");
    p.p24 = it[26] == "2";
    p.p25 = it[25] == "1";
    p.p28 = it[28] == "0";
    // "0" and "1" give 0, "5" gives 5, and an empty item gives 4.
    p.p29 = (it[29] == "1" || it[29] == "0") ? 0 : atLeastFour(it[29]);
    p.p19 = intOr(it[18], 1);
    p.p20 = intOr(it[19], 1);
    p.checkDate = !(it[20] == "0" && singleMachine);
    p.p22 = it[21] != "0";
    p.p23 = it[22];
    p.kh1 = it[30] == "1";
    p.kh2 = it[31] == "1";
    p.kh3 = it[32] == "1";
    for (int k = 0; k < 4; ++k)
        p.kh4[k] = it[33 + k] == "1";
    p.p11 = it[37];
    return p;
}

void storeCompanyParams(const CompanyParams &p)
{
    GPARAM0() = p.p0;
    GPARAM1() = p.p1;
    GPARAM2() = p.p2;
    GPARAM4() = p.p4;
    GPARAM5() = p.p5;
    GPARAM6() = p.p6;
    GPARAM7() = p.p7;
    GPARAM11() = p.p11;
    GPARAM19() = p.p19;
    GPARAM20() = p.p20;
    GPARAM22() = p.p22;
    GPARAM23() = p.p23;
    GPARAM24() = p.p24;
    GPARAM25() = p.p25;
    GPARAM26() = p.p26;
    GPARAM28() = p.p28;
    GPARAM29() = p.p29;
    G_CHECKDATE() = p.checkDate;
    GKH1() = p.kh1;
    GKH2() = p.kh2;
    GKH3() = p.kh3;
    GKH4_1() = p.kh4[0];
    GKH4_2() = p.kh4[1];
    GKH4_3() = p.kh4[2];
    GKH4_4() = p.kh4[3];
}

} // namespace zarvo

void LoadParams(const QString &param)
{
    zarvo::storeCompanyParams(zarvo::parseCompanyParams(param, g_net()));
}
