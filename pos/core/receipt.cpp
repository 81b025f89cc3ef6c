/*
 * Fills the receipt templates and returns the finished lines without touching a device.
 * BuildReceipt replaces the bracketed fields of the header, runs the detail template once per bill
 * line through fillDetailLine, then fills the footer and, for a preview without driver, adds a
 * ruler. Detail fields are measured and cut in code page 950 bytes, where a Chinese character
 * takes two, so that work is done on byte arrays and turned back into text at the end.
 */
#include "receipt.h"

#include "common/cp950.h"
#include "platform/kemo/decimal.h"

#include <QDateTime>
#include <QRegularExpression>

namespace zarvo::pos {

namespace {

bool isLeadByte(uchar b) { return b >= 0x81 && b <= 0xFE; }

// True when the byte at `index` (0-based) starts a double-byte character.
bool leadByteAt(const QByteArray &bytes, int index)
{
    // The walk has to start at the first byte: the second byte of a character can lie in the lead
    // range as well, so the byte alone does not tell which half it is.
    int i = 0;
    while (i < bytes.size()) {
        // A lead byte at the very end has no partner and is stepped over as a single byte.
        const bool lead = isLeadByte(uchar(bytes.at(i))) && i + 1 < bytes.size();
        if (i == index)
            return isLeadByte(uchar(bytes.at(i)));
        i += lead ? 2 : 1;
        // The step passed over the index, so that byte is the second half of a character.
        if (i > index)
            return false;
    }
    return false;
}

int leadingBlanks(const QByteArray &b)
{
    int n = 0;
    while (n < b.size() && b.at(n) == ' ')
        ++n;
    return n;
}

int trailingBlanks(const QByteArray &b)
{
    int n = 0;
    while (n < b.size() && b.at(b.size() - 1 - n) == ' ')
        ++n;
    return n;
}

// Aligns a filled field in `width` bytes: more blanks at the end than at the start is left
// aligned, anything else right aligned; a longer text is trimmed and cut, never in the middle
// of a character.
QByteArray align(const QByteArray &filled, int width)
{
    // "襯衫    " has four blanks behind and none in front and goes left; a text without blanks at
    // either end goes right, as 0 is not greater than 0.
    const bool left = trailingBlanks(filled) > leadingBlanks(filled);
    QByteArray text = filled;
    if (text.size() > width) {
        // Blanks are given up first; characters are cut only if the trimmed text is still too
        // long.
        text = text.trimmed();
        if (text.size() > width) {
            // If the last byte that fits is a lead byte, its second half would be lost, so a dot
            // takes its place: three double-byte characters in width 5 become two characters and a
            // dot.
            const bool half = leadByteAt(text, width - 1);
            text = text.left(width);
            if (half)
                text[width - 1] = '.';
        }
    }
    const QByteArray pad(qMax(0, width - int(text.size())), ' ');
    return left ? text + pad : pad + text;
}

Decimal number(const QString &text)
{
    Decimal d;
    Decimal::parse(text.trimmed(), &d);
    return d;
}

QString fieldValue(const QString &group, const ReceiptLine &line, int n, int decimals)
{
    struct Key {
        const char *word;
        int column;
    };
    // The table order decides, not the order in the group: the first word found is filled in and
    // the rest of the group stays as text. A group with both 條碼 and 品名 gets the barcode and keeps
    // the word 品名.
    static const Key keys[] = {{"序", 0},    {"條碼", 1}, {"款號", 2}, {"品名", 3},
                               {"顏色", 4},  {"尺碼", 5}, {"數量", 6}, {"單價", 7},
                               {"金額", 8},  {"折扣", 9}, {"備注", 10}};
    for (const Key &k : keys) {
        const QString word = QString::fromUtf8(k.word);
        if (!group.contains(word))
            continue;
        QString value;
        switch (k.column) {
        case 0: value = QString::number(n); break;
        case 1: value = line.tm; break;
        case 2: value = line.wlId; break;
        case 3: value = line.wlName; break;
        case 4: value = line.dwName; break;
        case 5: value = line.wlGg; break;
        case 6: value = line.sl; break;
        case 7: value = fixedText(line.sj, 8, decimals); break;
        case 8: value = fixedText(line.smoney, 8, decimals); break;
        case 9: value = line.zk; break;
        default: value = line.note; break;
        }
        QString filled = group;
        filled.replace(filled.indexOf(word), word.size(), value);
        return filled;
    }
    // A group without a known word prints as it stands, without its brackets.
    return group;
}

// TStringList text semantics: lines end at CR, LF or CR LF; a final break adds no line.
QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // CR LF must come first in the pattern, or the pair would count as two breaks and add an empty
    // line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList parts = text.split(breaks);
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

QString fixedText(const QString &text, int width, int decimals)
{
    return number(text).toString(decimals).rightJustified(width, QLatin1Char(' '));
}

QString fillDetailLine(const QString &tpl, const ReceiptLine &line, int n, int decimals)
{
    QByteArray out;
    // The last character of the template is never copied; a group still reads to the end.
    const int end = tpl.size() - 1;
    int i = 0;
    while (i < end) {
        const QChar c = tpl.at(i);
        if (c != QLatin1Char('[')) {
            out += toCp950(QString(c));
            ++i;
            continue;
        }
        int j = i + 1;
        // A group that is not closed runs to the end of the template, and the loop then ends.
        while (j < tpl.size() && tpl.at(j) != QLatin1Char(']'))
            ++j;
        const QString group = tpl.mid(i + 1, j - i - 1);
        // The width is what stands between the brackets, blanks included: "[品名    ]" reserves 4 +
        // 4 = 8 bytes, so blanks in the template widen a column.
        const int width = int(toCp950(group).size());
        out += align(toCp950(fieldValue(group, line, n, decimals)), width);
        i = j + 1;
    }
    return fromCp950(out);
}

QByteArray Receipt::bytes() const { return toCp950(text()); }

QString Receipt::text() const
{
    QString t;
    for (const QString &l : lines)
        t += l + QStringLiteral("\r\n");
    return t;
}

QString Receipt::bodyText() const
{
    QString t;
    for (int i = 1; i < lines.size(); ++i)
        t += lines.at(i) + QStringLiteral("\r\n");
    return t;
}

Receipt BuildReceipt(const ReceiptArgs &a)
{
    Receipt r;
    // A ready text is split into lines and nothing more: no templates, no title, no ruler.
    if (!a.lines) {
        r.lines = splitLines(a.total);
        return r;
    }
    const int n = a.preview ? a.decimals : a.terminalDecimals;

    QString top = a.top;
    top.replace(QStringLiteral("[單號]"), QStringLiteral("單號:") + a.billNo);
    top.replace(QStringLiteral("[機號]"), QStringLiteral("機號:") + a.terminal);
    top.replace(QStringLiteral("[收銀]"), QStringLiteral("收銀:") + a.cashier);
    top.replace(QStringLiteral("[營業員]"), a.salesperson);
    r.lines = splitLines(top);

    Decimal quantity;
    int lineNo = 0;
    for (const ReceiptLine &line : *a.lines) {
        ++lineNo;
        quantity += number(line.sl);
        r.lines += splitLines(fillDetailLine(a.detail, line, lineNo, n));
    }

    // Footer amounts keep at least one decimal and show the terminal's when it has more.
    const int m = qMax(1, n);
    auto amount = [&](const QString &label, const QString &value) {
        return label + fixedText(value, 9, m);
    };
    QString end = a.end;
    end.replace(QStringLiteral("[營業員]"), a.salesperson);
    end.replace(QStringLiteral("[件數]"),
                QStringLiteral("件數:") + fixedText(quantity.toString(), 9, 0));
    end.replace(QStringLiteral("[合計]"), amount(QStringLiteral("總額:"), a.total));
    end.replace(QStringLiteral("[抹  零]"), amount(QStringLiteral("抹  零:"), a.rounding));
    end.replace(QStringLiteral("[現金券]"), amount(QStringLiteral("現金券:"), a.voucher));
    end.replace(QStringLiteral("[儲值卡]"), amount(QStringLiteral("儲值卡:"), a.storedValue));
    end.replace(QStringLiteral("[銀聯]"), amount(QStringLiteral("銀聯:"), a.bankCard));
    end.replace(QStringLiteral("[EPS]"), amount(QString(), a.bankCard));
    end.replace(QStringLiteral("[現金]"), amount(QStringLiteral("現金:"), a.cash));
    end.replace(QStringLiteral("[找零]"), amount(QStringLiteral("找零:"), a.change));
    end.replace(QStringLiteral("[會員卡]"), QStringLiteral("會員卡:") + a.memberCard);
    // Offline or without a points text the balance is masked with stars, while the points of this
    // bill below are still printed.
    end.replace(QStringLiteral("[累計積分]"),
                a.offline || a.points.trimmed().isEmpty()
                    ? QStringLiteral("累計積分:*****")
                    : QStringLiteral("累計積分:") + fixedText(a.points, 5, 0));
    end.replace(QStringLiteral("[本單積分]"),
                QStringLiteral("本單積分:") + fixedText(a.billPoints, 5, 0));
    end.replace(QStringLiteral("[原價]"), amount(QStringLiteral("原  價:"), a.tagTotal));
    // The sign is turned, so a discount of -12 prints as 12.0 when one decimal is shown.
    end.replace(QStringLiteral("[共優惠]"),
                QStringLiteral("共優惠:") + (-number(a.discount)).toString(m).rightJustified(9));
    const QString now = !a.now.isEmpty()
                            ? a.now
                            : QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    end.replace(QStringLiteral("[日期]"),
                QStringLiteral("時間:") + (a.date.isEmpty() ? now : a.date));
    r.lines += splitLines(end);

    // The title is a copy and the line stays in the list as well, which is why bodyText starts at
    // the second line.
    if (a.driver && !r.lines.isEmpty())
        r.title = r.lines.first();
    if (a.preview && !a.driver) {
        r.lines << QString() << QString() << QString::fromUtf8(kRulerNote)
                << QStringLiteral("---------1---------2---------3---------4---------5")
                << QStringLiteral("12345678901234567890123456789012345678901234567890");
    }
    return r;
}

} // namespace zarvo::pos
