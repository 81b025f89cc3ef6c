/*
 * Supplies shared helpers for texts, amounts, identifiers and log files, and the input checks for
 * edit widgets. A check reads the widget through widgetText, tests the text with a plain predicate
 * and on failure ends in refuse(), which does not return, so code after a check runs only with
 * accepted input. The predicates can be used without a widget. Log paths start at programFolder(),
 * which reads its environment variable on each call.
 */
#include "utils.h"

#include "decimal.h"
#include "globals.h"
#include "internal/bridge.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QTextEdit>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cstdint>

#ifndef ZARVO_VERSION_NUMBER
#define ZARVO_VERSION_NUMBER 100
#endif

namespace zarvo::pinyin {
// Each entry holds a code point above five bits of letter index. Entries must be in ascending
// order, because pinyinInitial searches by bisection.
extern const uint32_t kTable[];
extern const std::size_t kTableSize;
}

namespace zarvo {

QString widgetText(const QWidget *widget)
{
    if (!widget)
        return {};
    if (auto *e = qobject_cast<const QLineEdit *>(widget))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(widget))
        return c->currentText();
    // Must come before QAbstractSpinBox, a base class of QDateEdit, or the date would come out in
    // the widget's display format.
    if (auto *d = qobject_cast<const QDateEdit *>(widget))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(widget))
        return s->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(widget))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(widget))
        return t->toPlainText();
    const QVariant v = widget->property("text");
    return v.isValid() ? v.toString() : QString();
}

QString widgetCaption(const QWidget *widget)
{
    if (!widget)
        return {};
    const QVariant caption = widget->property("caption");
    if (caption.isValid() && !caption.toString().isEmpty())
        return caption.toString();
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    // Buddy labels are searched in the whole top-level window, since a label need not share the
    // widget's parent. Mnemonic marks and trailing colons, ASCII or full-width, are cut: "&Code:"
    // gives "Code".
    if (const QWidget *top = widget->window()) {
        const auto labels = top->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (label->buddy() == widget) {
                QString t = label->text();
                t.remove('&');
                t = t.trimmed();
                while (t.endsWith(':') || t.endsWith(QChar(0xFF1A)))
                    t.chop(1);
                return t;
            }
        }
    }
    return widget->objectName();
}

} // namespace zarvo

using zarvo::Decimal;

QString GetMD5(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

namespace {

char pinyinInitial(char32_t cp)
{
    // With its low five bits zero, the key is the smallest value possible for this code point. For
    // U+4E2D it is 0x9C5A0; an entry 0x9C5B9 would be found, and its low bits, 25, give 'Z'.
    const uint32_t key = static_cast<uint32_t>(cp) << 5;
    const uint32_t *begin = zarvo::pinyin::kTable;
    const uint32_t *end = begin + zarvo::pinyin::kTableSize;
    const uint32_t *it = std::lower_bound(begin, end, key);
    // For a character not in the table the search stops at the next larger entry, so the code
    // point is compared again; 0 means no initial.
    if (it == end || (*it >> 5) != static_cast<uint32_t>(cp))
        return 0;
    return static_cast<char>('A' + (*it & 31));
}

} // namespace

QString GetPY(const QString &name)
{
    QString out;
    // UCS-4 makes one code point of a surrogate pair, so characters above U+FFFF can be looked up
    // too.
    const QList<uint> points = name.trimmed().toUcs4();
    out.reserve(points.size());
    for (uint u : points) {
        char32_t cp = u;
        // Shifts the full-width block onto ASCII: 0xFF21 becomes 0x41, 'A'.
        if (cp >= 0xFF01 && cp <= 0xFF5E)   // full-width ASCII forms
            cp = cp - 0xFF01 + 0x21;
        if (cp < 0x80) {
            const char c = static_cast<char>(cp);
            if (c >= 'a' && c <= 'z')
                out += QChar(c - 'a' + 'A');
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                out += QChar(c);
            continue;
        }
        if (const char initial = pinyinInitial(cp))
            out += QChar(initial);
    }
    return out;
}

// Column and operator are inserted as they stand; only the value has its quotes treated, so the
// first two must not come from user input. Condition "a=1" with "=", "b" and " x " becomes "a=1
// and b='x'".
QString &Condition_t(QString &condition, const QString &op, const QString &column,
                     const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return condition;
    if (!condition.trimmed().isEmpty())
        condition += QStringLiteral(" and ");
    const QString o = op.trimmed();
    if (o.compare(QStringLiteral("LIKE"), Qt::CaseInsensitive) == 0)
        condition += column + " LIKE '%" + zarvo::escapeQuotes(v) + "%'";
    else
        condition += column + o + zarvo::quoted(v);
    return condition;
}

// With 2 decimals, 2.341 gives 2.35 by rule 2 and 2.34 by rule 3; -2.341 by rule 2 gives -2.35. A
// negative `decimals` counts as 0.
double convertmon(double value, int rule, int decimals)
{
    Decimal::Round mode = Decimal::Round::HalfAwayFromZero;
    if (rule == 2)
        mode = Decimal::Round::AwayFromZero;
    else if (rule == 3)
        mode = Decimal::Round::TowardZero;
    // Binary noise (0.1 + 0.2 = 0.30000000000000004) goes first, or "up" would add a cent.
    const Decimal clean = Decimal::fromDouble(value).rounded(9);
    return clean.rounded(qMax(0, decimals), mode).toDouble();
}

QString boltos(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

qint64 getno(const QString &text)
{
    const QString t = text.trimmed();
    int start = t.size();
    // isDigit also accepts digits of other scripts, which toLongLong would not read, hence the
    // ASCII limit.
    while (start > 0 && t.at(start - 1).isDigit() && t.at(start - 1).unicode() < 0x80)
        --start;
    // Keeps the last 18 digits of a longer run, as 18 digits always fit a qint64.
    const QString digits = t.mid(start).right(18);
    return digits.isEmpty() ? 0 : digits.toLongLong();
}

// Only the plain space separates; a tab stays part of the code. A text without a space is all
// code, and getname then gives "".
QString GETCODE(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(' ');
    return blank < 0 ? t : t.left(blank);
}

QString getname(const QString &text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(' ');
    return blank < 0 ? QString() : t.mid(blank + 1).trimmed();
}

bool isBlankText(const QString &text) { return text.trimmed().isEmpty(); }

// Leading and trailing blanks count too, as do tabs and the full-width space. An empty text
// passes.
bool hasBlankInside(const QString &text)
{
    for (QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

// Tabs and line breaks fall under the control characters, so a text of several lines is refused.
// An empty text passes.
bool hasSpecialCharacters(const QString &text)
{
    static const QString special = QStringLiteral("'\",;%*?|\\");
    for (QChar c : text) {
        if (special.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// The length test insists on leading zeros, and a day such as 30 February is refused as invalid.
// `date` is written only on success and may be null.
bool isDateText(const QString &text, QDate *date)
{
    const QString t = text.trimmed();
    if (t.size() != 10)
        return false;
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return false;
    if (date)
        *date = d;
    return true;
}

namespace {

// silentAbort must never return, as this function is declared noreturn.
[[noreturn]] void refuse(QWidget *edit, const QString &message)
{
    zarvo::kemo::showMessage(message, 5);
    // Focus is set after the message, so that the box cannot take it away again, and before the
    // abort leaves the function.
    if (edit && edit->isEnabled() && edit->isVisible())
        edit->setFocus();
    zarvo::kemo::silentAbort();
}

QString captionFor(QWidget *edit, const QString &caption)
{
    return caption.isEmpty() ? zarvo::widgetCaption(edit) : caption;
}

} // namespace

// A null `edit` reads as an empty text and is refused, without a focus change.
void CheckBlank(QWidget *edit, const QString &caption)
{
    if (isBlankText(zarvo::widgetText(edit)))
        refuse(edit, captionFor(edit, caption) + QStringLiteral("不能為空!"));
}

void CheckBlankInstr(QWidget *edit, const QString &caption)
{
    if (hasBlankInside(zarvo::widgetText(edit)))
        refuse(edit, captionFor(edit, caption) + QStringLiteral("中不能含有空格!"));
}

// An empty field passes here; a required field needs CheckBlank as well.
void CheckText(QWidget *edit, const QString &caption)
{
    if (hasSpecialCharacters(zarvo::widgetText(edit)))
        refuse(edit, captionFor(edit, caption) + QStringLiteral("中不能含有特殊字符!"));
}

void CheckDate(QWidget *edit, const QString &caption)
{
    if (!isDateText(zarvo::widgetText(edit)))
        refuse(edit, captionFor(edit, caption) + QStringLiteral("日期格式不正確!"));
}

// An empty ZARVO_HOME counts as unset. applicationDirPath needs an application object, so without
// one the current folder is used.
QString programFolder()
{
    const QByteArray home = qgetenv("ZARVO_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString dailyLogPath(const QString &prefix)
{
    return programFolder() + QStringLiteral("/LOG/") + prefix
           + zarvo::today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".TXT");
}

bool NewTxt(const QString &fileName)
{
    // Opening with WriteOnly would truncate, so an existing file must be left unopened to keep its
    // contents.
    if (QFileInfo::exists(fileName))
        return true;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly);
}

// Creates a missing file and folder itself, so NewTxt need not run first. A partial write counts
// as failure.
bool AppendTxt(const QString &fileName, const QString &text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The result is compared with the length of the encoded bytes, which can differ from the
    // number of characters.
    const QByteArray bytes = zarvo::kemo::toCodePage950(text);
    return f.write(bytes) == bytes.size();
}

QString GetGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString GetLocalName() { return QSysInfo::machineHostName(); }

QString GetnewCName() { return QUuid::createUuid().toString(QUuid::Id128).toUpper(); }

// The file is not read; a folder of that name gives 0 too.
int getfilever(const QString &fileName)
{
    return QFileInfo(fileName).isFile() ? int(ZARVO_VERSION_NUMBER) : 0;
}
