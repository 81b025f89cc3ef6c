#include "stylebatch.h"

#include "platform/kemo/decimal.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

namespace zarvo::linkpack
{

namespace
{

QString lit(const QString &text)
{
    return zarvo::quoted(text);
}

// A number as SQL text; the check has made sure it parses.
QString number(const QString &text)
{
    // The result goes into the SQL without quotes, so it is rendered from the parsed decimal and
    // not copied from the typed text. A blank price becomes 0.
    zarvo::Decimal d;
    if (text.trimmed().isEmpty() || !zarvo::Decimal::parse(text.trimmed(), &d))
        return QStringLiteral("0");
    return d.toString();
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The brand style number, or the style number when the brand one is blank: kId "A100" with ppKid "
// " gives "A100".
QString stem(const StyleData &s)
{
    return s.ppKid.trimmed().isEmpty() ? s.kId.trimmed() : s.ppKid.trimmed();
}

// Asks the setting that belongs to the rule. The editor passes -1 when no rule is selected, which
// ends in the default branch and is refused.
bool ruleAllowed(int rule)
{
    switch (rule) {
    case 0:
        return GKH4_1();
    case 1:
        return GKH4_2();
    case 2:
        return GKH4_3();
    case 3:
        return GKH4_4();
    default:
        return false;
    }
}

} // namespace

// Key of one barcode cell, such as "A10001/3" for slot 3. Typed, stored and computed barcodes are
// matched by this text, so wlId must come from goodsColourKey or be trimmed in the same way.
QString typedKey(const QString &wlId, int slot)
{
    return wlId + QLatin1Char('/') + QString::number(slot);
}

// Both parts are trimmed so that padded codes still give the same key: "A100 " and "01" make
// "A10001".
QString goodsColourKey(const QString &kId, const QString &colourCode)
{
    return kId.trimmed() + colourCode.trimmed();
}

QString ruleBarcode(int rule, const QString &ppKid, const QString &colourMark,
                    const QString &sizeMark, int slot, const QString &typed)
{
    // With stem A100, colour mark R and size mark 38, rule 2 gives A100R38 and rule 3 gives
    // A10038R. A blank mark just shortens the result. The stem is used as passed, so callers trim
    // it first.
    switch (rule) {
    case 0:
        return slot == 0 ? ppKid : QString();
    case 1:
        return typed.trimmed();
    case 2:
        return ppKid + colourMark.trimmed() + sizeMark.trimmed();
    case 3:
        return ppKid + sizeMark.trimmed() + colourMark.trimmed();
    default:
        return {};
    }
}

QVector<StyleBarcode> styleBarcodes(const StyleData &style, const QVector<StyleColour> &colours)
{
    QVector<StyleBarcode> out;
    const QString ppKid = stem(style);
    for (const StyleColour &c : colours) {
        const QString wlId = goodsColourKey(style.kId, c.code);
        for (int k = 0; k < 10; ++k) {
            // A slot without a size label gets no barcode under any rule, even if text was typed
            // for it. The size list may hold fewer than ten entries.
            if (k >= style.sizes.size() || style.sizes.at(k).trimmed().isEmpty())
                continue;
            const QString mark = k < style.marks.size() ? style.marks.at(k) : QString();
            const QString tm = ruleBarcode(style.barcodeRule, ppKid, c.mark, mark, k,
                                           style.typed.value(typedKey(wlId, k)));
            // An empty barcode means no entry at all: a blank cell under rule 1, or a slot above 0
            // under rule 0.
            if (!tm.isEmpty())
                out.append({wlId, k, tm});
        }
    }
    return out;
}

QString colourGroup(const StyleData &style)
{
    QStringList names;
    for (const StyleColour &c : style.colours)
        names << c.name.trimmed();
    return names.join(QLatin1Char(','));
}

// The first failed check wins, and *focus is written only on a refusal.
QString checkStyle(const StyleData &style, QString *focus)
{
    const struct {
        const char *field;
        const QString *text;
        const char *caption;
    } numbers[] = {{"CGJ", &style.purchasePrice, "採購價"},
                   {"PFJ", &style.salePrice, "統一售價"},
                   {"DJ", &style.cost, "成本價"}};
    for (const auto &n : numbers) {
        zarvo::Decimal d;
        // Blank text passes because number() writes it as 0.
        if (!n.text->trimmed().isEmpty() && !zarvo::Decimal::parse(n.text->trimmed(), &d)) {
            *focus = QString::fromLatin1(n.field);
            return QString::fromUtf8(n.caption) + QStringLiteral("請輸入數字!");
        }
    }
    if (!ruleAllowed(style.barcodeRule)) {
        *focus = QStringLiteral("TMI");
        return QStringLiteral("該條碼規則未在繫統設定中啟用,請選擇其他條碼規則!");
    }
    if (style.colours.isEmpty()) {
        *focus = QStringLiteral("COLOURS");
        return QStringLiteral("請至少選擇一種顏色!");
    }
    for (const StyleColour &c : style.colours) {
        // The joined key is measured, not its parts: a style number of 17 characters leaves 3 for
        // the colour code.
        if (goodsColourKey(style.kId, c.code).size() > 20) {
            *focus = QStringLiteral("K_ID");
            return QStringLiteral("款號加顏色編號不能超過20位!");
        }
    }
    // Typed barcodes must tell the goods apart; rule 0 shares one barcode by design.
    QHash<QString, QString> seen;
    // Blank cells are already dropped by styleBarcodes, so two empty slots do not count as a
    // duplicate.
    for (const StyleBarcode &b : styleBarcodes(style, style.colours)) {
        if (b.tm.size() > 30) {
            *focus = QStringLiteral("BARCODES");
            return QStringLiteral("條碼「") + b.tm + QStringLiteral("」超過30位!");
        }
        if (style.barcodeRule == 1 && seen.contains(b.tm)) {
            *focus = QStringLiteral("BARCODES");
            return QStringLiteral("條碼「") + b.tm + QStringLiteral("」重復!");
        }
        seen.insert(b.tm, b.wlId);
    }
    return {};
}

QString styleBatch(const QString &mode, const StyleData &s)
{
    // Any mode other than exactly "Edit" takes the insert path.
    const bool edit = mode == QLatin1String("Edit");
    const QString kId = s.kId.trimmed();
    // The brand name is looked up by the database while the statement runs, so PP follows D1009
    // and not the label on the form.
    const QString brandName = QStringLiteral("(SELECT PP_NAME FROM D1009 WHERE PP_ID = ") +
                              lit(s.brand.trimmed()) + QLatin1Char(')');
    // Column names with values that are already SQL text. The update and the insert share this
    // list, so a column added here reaches both; columns set only at creation are added in the
    // insert branch.
    QVector<QPair<QString, QString>> cols = {
        {QStringLiteral("PP_KID"), lit(stem(s))},
        {QStringLiteral("WL_NAME"), lit(s.name.trimmed())},
        {QStringLiteral("DW_NAME"), lit(s.unit.trimmed())},
        {QStringLiteral("M_ID"), lit(s.sizeGroup.trimmed())},
        {QStringLiteral("CLASS_ID"), lit(s.category.trimmed())},
        {QStringLiteral("PP_ID"), lit(s.brand.trimmed())},
        {QStringLiteral("PP"), brandName},
        {QStringLiteral("DYEAR"), lit(s.year.trimmed())},
        {QStringLiteral("JJ"), lit(s.season.trimmed())},
        {QStringLiteral("WL_YS"), flag(s.valid)},
        {QStringLiteral("CHECK_KC"), flag(s.negativeStock)},
        {QStringLiteral("VIPF"), flag(s.points)},
        {QStringLiteral("CGJ"), number(s.purchasePrice)},
        {QStringLiteral("PFJ"), number(s.salePrice)},
        {QStringLiteral("GHS"), lit(s.supplier.trimmed())},
        {QStringLiteral("CL"), lit(s.composition.trimmed())},
        {QStringLiteral("TMI"), QString::number(s.barcodeRule)},
        {QStringLiteral("COL_GROUP"), lit(colourGroup(s))},
        {QStringLiteral("EDATE"), lit(s.now)},
        {QStringLiteral("NOTE"), lit(s.note.trimmed())},
        {QStringLiteral("PYM"), lit(GetPY(s.name.trimmed()))},
    };
    QString batch;
    if (edit) {
        QStringList sets;
        for (const auto &c : cols)
            sets << c.first + QLatin1Char('=') + c.second;
        batch = QStringLiteral("UPDATE D1800 SET ") + sets.join(QLatin1Char(',')) +
                QStringLiteral(" WHERE K_ID = ") + lit(kId) + QStringLiteral(";\n");
    } else {
        cols.prepend({QStringLiteral("K_ID"), lit(kId)});
        cols << qMakePair(QStringLiteral("DJ"), number(s.cost))
             << qMakePair(QStringLiteral("BDATE"), lit(s.now))
             << qMakePair(QStringLiteral("USER_ID"), lit(s.userId))
             << qMakePair(QStringLiteral("T"), QStringLiteral("1"));
        QStringList names, values;
        for (const auto &c : cols) {
            names << c.first;
            values << c.second;
        }
        batch = QStringLiteral("INSERT INTO D1800 (") + names.join(QLatin1Char(',')) +
                QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) +
                QStringLiteral(");\n");
    }

    QVector<StyleColour> newColours;
    // An edit skips colours that already have their row; a new style inserts them all.
    for (const StyleColour &c : s.colours) {
        if (!edit || !s.savedColours.contains(c.code))
            newColours << c;
    }
    for (const StyleColour &c : newColours) {
        const QString wlId = lit(goodsColourKey(kId, c.code));
        // The NOT EXISTS condition makes the statement do nothing when the row is already there,
        // so an existing goods colour is left as it is.
        batch += QStringLiteral("INSERT INTO D1801 (WL_ID, K_ID, COL_ID) SELECT ") + wlId +
                 QLatin1Char(',') + lit(kId) + QLatin1Char(',') + lit(c.code.trimmed()) +
                 QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM D1801 WHERE WL_ID = ") + wlId +
                 QStringLiteral(");\n");
    }
    // Every colour of the style gets the barcodes it lacks; typed ones replace stored ones.
    for (const StyleBarcode &b : styleBarcodes(s, s.colours)) {
        const QString wlId = lit(b.wlId);
        const QString slot = QString::number(b.slot);
        // A slot that already has a barcode keeps it here. Under rules 0, 2 and 3 a stored barcode
        // therefore survives an edit even when the marks have changed since.
        batch += QStringLiteral("INSERT INTO D1809 (WL_ID, M_INDEX, K_ID, TM) SELECT ") + wlId +
                 QLatin1Char(',') + slot + QLatin1Char(',') + lit(kId) + QLatin1Char(',') +
                 lit(b.tm) +
                 QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM D1809 WHERE WL_ID = ") + wlId +
                 QStringLiteral(" AND M_INDEX = ") + slot + QStringLiteral(");\n");
        // The insert above skips existing rows, so the typed text needs its own update to reach
        // them. On a row just inserted it writes the same value again.
        if (edit && s.barcodeRule == 1)
            batch += QStringLiteral("UPDATE D1809 SET TM = ") + lit(b.tm) +
                     QStringLiteral(" WHERE WL_ID = ") + wlId + QStringLiteral(" AND M_INDEX = ") +
                     slot + QStringLiteral(";\n");
    }
    return batch;
}

} // namespace zarvo::linkpack
