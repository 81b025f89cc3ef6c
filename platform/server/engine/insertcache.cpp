/*
 * Separates the literals of a statement from its text, so that statements differing only in those
 * values give the same shape with ?1 to ?n and a list of values in that order.
 * parameterizeInsert() parses a plain one-row INSERT and takes out texts, numbers and NULL;
 * parameterizeTexts() walks a wider range of statements and takes out only the quoted texts. Both
 * answer false for what they do not fully recognise. Values may point into the caller's text,
 * which must therefore outlive them, and `end` tells where the next statement starts.
 */
#include "platform/server/engine/insertcache.h"


#include <charconv>
#include <string>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zarvo::sqlite {

namespace {

void setText(SqlValue *out, const char *start, qsizetype size, bool doubled);

// A cursor over one statement. keyword() and symbol() consume only blanks on a mismatch, so
// alternatives can be tried in turn; after a failed identifier() or literal() the parse is given
// up. SQL comments are not skipped, so a statement holding one is refused.
class Scanner {
public:
    Scanner(const char *p, const char *end) : m_p(p), m_end(end) {}

    void blanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n'))
            ++m_p;
    }
    bool keyword(const char *word)
    {
        blanks();
        const char *p = m_p;
        for (; *word; ++word, ++p) {
            // Setting bit 0x20 folds ASCII letters to lower case, so "Insert" matches "INSERT".
            if (p >= m_end || (*p | 0x20) != (*word | 0x20))
                return false;
        }
        // Whole words only: "INTOX" is not INTO.
        if (p < m_end && isIdentChar(*p))
            return false;
        m_p = p;
        return true;
    }
    bool symbol(char c)
    {
        blanks();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    // Appends the identifier to `shape`.
    bool identifier(std::string *shape)
    {
        blanks();
        const char *start = m_p;
        if (m_p >= m_end || !(isAlpha(*m_p) || *m_p == '_'))
            return false;
        while (m_p < m_end && isIdentChar(*m_p))
            ++m_p;
        // The name's case is kept, so T and t give different shapes.
        shape->append(start, m_p - start);
        return true;
    }
    bool literal(SqlValue *out)
    {
        blanks();
        if (m_p >= m_end)
            return false;
        if (*m_p == '\'')
            return text(out);
        if (keyword("NULL")) {
            out->kind = SqlValue::Kind::Null;
            return true;
        }
        // Anything else must be a number, so getdate() is refused here. For 1+2 the 1 is taken,
        // and the caller then fails on the plus sign.
        return number(out);
    }
    bool atStatementEnd()
    {
        blanks();
        if (m_p < m_end && *m_p == ';')
            ++m_p;
        else if (m_p < m_end)
            return false;
        return true;
    }
    const char *position() const { return m_p; }

private:
    static bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isIdentChar(char c) { return isAlpha(c) || isDigit(c) || c == '_'; }

    bool text(SqlValue *out)
    {
        const char *start = ++m_p;   // after the opening quote
        bool doubled = false;
        while (m_p < m_end) {
            if (*m_p == '\'') {
                // Two quotes in a row stand for one inside the text, so the scan goes on behind
                // the pair.
                if (m_p + 1 < m_end && m_p[1] == '\'') {
                    doubled = true;
                    m_p += 2;
                    continue;
                }
                setText(out, start, m_p - start, doubled);   // UTF-8 as written
                ++m_p;
                return true;
            }
            ++m_p;
        }
        return false;
    }
    bool number(SqlValue *out)
    {
        // The sign is kept apart from the digits. The smallest 64-bit integer is therefore
        // refused, as its digits alone exceed the positive range.
        bool negative = false;
        if (*m_p == '-' || *m_p == '+') {
            negative = *m_p == '-';
            ++m_p;
            blanks();
        }
        const char *digits = m_p;
        bool real = false;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        if (m_p < m_end && *m_p == '.') {
            real = true;
            ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        // At least one digit is needed: "5." and ".5" pass, "." does not.
        if (m_p == digits || (m_p == digits + 1 && *digits == '.'))
            return false;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            real = true;
            ++m_p;
            if (m_p < m_end && (*m_p == '-' || *m_p == '+'))
                ++m_p;
            const char *exponent = m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
            if (m_p == exponent)
                return false;
        }
        if (m_p < m_end && isIdentChar(*m_p))
            return false;   // "12abc", "0x1F": SQLite decides
        // strtoll() and strtod() need a closing zero, which the statement does not have after the
        // number; up to 63 characters fit beside it.
        char token[64];
        if (m_p - digits >= qsizetype(sizeof token))
            return false;   // SQLite decides
        std::memcpy(token, digits, size_t(m_p - digits));
        token[m_p - digits] = 0;
        // The conversions set errno only on trouble, so an older ERANGE would otherwise be taken
        // for theirs.
        errno = 0;
        if (!real) {
            char *stop = nullptr;
            const long long v = std::strtoll(token, &stop, 10);
            if (errno == ERANGE || *stop)
                return false;   // too large for an integer: SQLite makes it real, so do we not
            out->kind = SqlValue::Kind::Integer;
            out->integer = negative ? -v : v;
        } else {
            char *stop = nullptr;
            // strtod() follows the C locale setting: where the decimal point is a comma it stops
            // at the ".", and *stop then refuses the value.
            const double v = std::strtod(token, &stop);
            if (errno == ERANGE || *stop)
                return false;
            out->kind = SqlValue::Kind::Real;
            out->real = negative ? -v : v;
        }
        return true;
    }

    const char *m_p;
    const char *m_end;
};

void setText(SqlValue *out, const char *start, qsizetype size, bool doubled)
{
    out->kind = SqlValue::Kind::Text;
    // Without doubled quotes the value points straight into the statement and nothing is copied.
    if (!doubled) {
        out->text = start;
        out->size = int(size);
        return;
    }
    out->unquoted = QByteArray(start, size);
    out->unquoted.replace("''", "'");
    // Points into the heap buffer of `unquoted`, which stays in place when the vector moves its
    // elements. it''s of 5 bytes becomes it's of 4.
    out->text = out->unquoted.constData();
    out->size = int(out->unquoted.size());
}

void appendParameter(std::string *shape, qsizetype number)
{
    // Room for "?" and the 19 digits of the largest 64-bit number, so the result of to_chars()
    // needs no check.
    char digits[24];
    digits[0] = '?';
    const auto r = std::to_chars(digits + 1, digits + sizeof digits, number);
    shape->append(digits, size_t(r.ptr - digits));
}

void appendParameter(QByteArray *shape, qsizetype number)
{
    char digits[24];
    digits[0] = '?';
    const auto r = std::to_chars(digits + 1, digits + sizeof digits, number);
    shape->append(digits, r.ptr - digits);
}

} // namespace

bool parameterizeInsert(const char *begin, const char *end, ParameterizedInsert *out,
                        std::string *scratch)
{
    Scanner s(begin, end);
    // Built in a plain buffer (QByteArray's appends cost more than the scan), the caller's when
    // it lends one.
    std::string local;
    std::string &shape = scratch ? *scratch : local;
    // Filled in place to reuse its memory, so after a false answer it may hold a part of the
    // values while out->shape is still the earlier one.
    std::vector<SqlValue> &values = out->values;
    shape.clear();
    values.clear();
    values.reserve(32);
    // Keywords and blanks are written in one fixed form: "insert into T (A, B) values (1, 'x')"
    // gives "INSERT INTO T (A,B) VALUES (?1,?2)".
    shape += "INSERT INTO ";
    if (!s.keyword("INSERT") || !s.keyword("INTO") || !s.identifier(&shape))
        return false;
    if (s.symbol('(')) {
        shape += " (";
        bool firstColumn = true;
        do {
            if (!firstColumn)
                shape += ',';
            firstColumn = false;
            if (!s.identifier(&shape))
                return false;
        } while (s.symbol(','));
        if (!s.symbol(')'))
            return false;
        shape += ')';
    }
    if (!s.keyword("VALUES") || !s.symbol('('))
        return false;
    shape += " VALUES (";
    do {
        values.emplace_back();
        if (!s.literal(&values.back()))
            return false;
        if (values.size() > 1)
            shape += ',';
        appendParameter(&shape, qsizetype(values.size()));
    } while (s.symbol(','));
    // A second row, an ON CONFLICT or a RETURNING clause ends up here and is refused.
    if (!s.symbol(')') || !s.atStatementEnd())
        return false;
    shape += ')';
    // An unchanged shape leaves the QByteArray alone and spares an allocation.
    if (out->shape.size() != qsizetype(shape.size())
        || std::memcmp(out->shape.constData(), shape.data(), shape.size()) != 0)
        out->shape = QByteArray(shape.data(), qsizetype(shape.size()));
    out->end = s.position();
    return true;
}

bool parameterizeTexts(const char *begin, const char *end, ParameterizedInsert *out)
{
    // Used for the first word only; the walk below starts again at `begin`, so leading blanks stay
    // in the shape.
    Scanner s(begin, end);
    if (!s.keyword("INSERT") && !s.keyword("REPLACE") && !s.keyword("UPDATE")
        && !s.keyword("DELETE"))
        return false;
    constexpr int kMaxParameters = 999;
    // Wider than Scanner's test: "$" and bytes from 0x80 up also belong to names in SQLite.
    const auto identChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '_' || c == '$' || (static_cast<unsigned char>(c) & 0x80);
    };
    // Built locally, so a false answer leaves *out untouched.
    QByteArray shape;
    shape.reserve(512);
    std::vector<SqlValue> values;
    const char *p = begin;
    // Whatever lies between `copied` and p goes into the shape unchanged, numbers included:
    // "UPDATE T SET A='x', B=5" gives "UPDATE T SET A=?1 , B=5", and another B gives another
    // shape.
    const char *copied = begin;   // start of the text not yet copied into the shape
    while (p < end && *p != ';') {
        const char c = *p;
        if (c == '\'') {
            if (p > begin && identChar(p[-1]))
                return false;   // X'41' or a name glued to a text: SQLite decides
            bool doubled = false;
            const char *q = p + 1;
            for (;; ++q) {
                if (q >= end)
                    return false;
                if (*q == '\'') {
                    if (q + 1 < end && q[1] == '\'') {
                        doubled = true;
                        ++q;
                        continue;
                    }
                    break;
                }
            }
            if (values.size() >= kMaxParameters)
                return false;
            values.emplace_back();
            setText(&values.back(), p + 1, q - p - 1, doubled);
            shape.append(copied, p - copied);
            appendParameter(&shape, qsizetype(values.size()));
            shape += ' ';   // keeps a following digit out of the parameter's number
            p = q + 1;
            copied = p;
        } else if (c == '"' || c == '`' || c == '[') {
            // Quoted names are stepped over whole, so a quote or ";" inside one neither opens a
            // text nor ends the statement. A doubled closing mark stays inside the name, except
            // for "]", which has no such escape.
            const char close = c == '[' ? ']' : c;
            const char *q = p + 1;
            for (;; ++q) {
                if (q >= end)
                    return false;
                if (*q == close) {
                    if (close != ']' && q + 1 < end && q[1] == close) {
                        ++q;
                        continue;
                    }
                    break;
                }
            }
            p = q + 1;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            // Skipped for the same reason: the apostrophe in "-- don't" must not open a text.
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            const char *q = p + 2;
            while (q + 1 < end && !(q[0] == '*' && q[1] == '/'))
                ++q;
            if (q + 1 >= end)
                return false;
            p = q + 2;
        } else if (c == '?' || c == ':' || c == '@' || c == '$' || c == '#') {
            return false;   // a parameter of its own (unbound: NULL) would clash with ours
        } else {
            ++p;
        }
    }
    shape.append(copied, p - copied);
    if (p < end)
        ++p;   // the ";"
    out->shape = shape;
    out->values = std::move(values);
    out->end = p;
    return true;
}

} // namespace zarvo::sqlite
