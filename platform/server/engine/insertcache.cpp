#include "platform/server/engine/insertcache.h"


#include <cerrno>
#include <cstdlib>

namespace zarvo::sqlite {

namespace {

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
            if (p >= m_end || (*p | 0x20) != (*word | 0x20))
                return false;
        }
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
    bool identifier(QByteArray *out)
    {
        blanks();
        const char *start = m_p;
        if (m_p >= m_end || !(isAlpha(*m_p) || *m_p == '_'))
            return false;
        while (m_p < m_end && isIdentChar(*m_p))
            ++m_p;
        *out = QByteArray(start, m_p - start);
        return true;
    }
    bool literal(QVariant *out)
    {
        blanks();
        if (m_p >= m_end)
            return false;
        if (*m_p == '\'')
            return text(out);
        if (keyword("NULL")) {
            *out = QVariant();
            return true;
        }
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

    bool text(QVariant *out)
    {
        QByteArray bytes;
        ++m_p;   // opening quote
        while (m_p < m_end) {
            if (*m_p == '\'') {
                if (m_p + 1 < m_end && m_p[1] == '\'') {
                    bytes += '\'';
                    m_p += 2;
                    continue;
                }
                ++m_p;
                *out = QVariant(bytes);   // UTF-8 as written
                return true;
            }
            bytes += *m_p++;
        }
        return false;
    }
    bool number(QVariant *out)
    {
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
        const QByteArray token(digits, m_p - digits);
        errno = 0;
        if (!real) {
            char *stop = nullptr;
            const long long v = std::strtoll(token.constData(), &stop, 10);
            if (errno == ERANGE || *stop)
                return false;   // too large for an integer: SQLite makes it real, so do we not
            *out = QVariant(qlonglong(negative ? -v : v));
        } else {
            char *stop = nullptr;
            const double v = std::strtod(token.constData(), &stop);
            if (errno == ERANGE || *stop)
                return false;
            *out = QVariant(negative ? -v : v);
        }
        return true;
    }

    const char *m_p;
    const char *m_end;
};

} // namespace

bool parameterizeInsert(const char *begin, const char *end, ParameterizedInsert *out)
{
    Scanner s(begin, end);
    QByteArray table;
    if (!s.keyword("INSERT") || !s.keyword("INTO") || !s.identifier(&table))
        return false;
    QByteArray shape = "INSERT INTO " + table;
    if (s.symbol('(')) {
        shape += " (";
        QByteArray column;
        do {
            if (!s.identifier(&column))
                return false;
            if (!shape.endsWith('('))
                shape += ',';
            shape += column;
        } while (s.symbol(','));
        if (!s.symbol(')'))
            return false;
        shape += ')';
    }
    if (!s.keyword("VALUES") || !s.symbol('('))
        return false;
    shape += " VALUES (";
    QVector<QVariant> values;
    do {
        QVariant v;
        if (!s.literal(&v))
            return false;
        values.append(v);
        if (values.size() > 1)
            shape += ',';
        shape += '?' + QByteArray::number(values.size());
    } while (s.symbol(','));
    if (!s.symbol(')') || !s.atStatementEnd())
        return false;
    shape += ')';
    out->shape = shape;
    out->values = values;
    out->end = s.position();
    return true;
}

} // namespace zarvo::sqlite
