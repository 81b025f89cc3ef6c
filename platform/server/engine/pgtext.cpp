/*
 * Splits an SQL text into upper-case words per statement and decides by those words whether it may
 * run, without parsing the grammar. checkText calls scan once, stops at the first reason to refuse
 * and otherwise reports the number of statements. scan steps over literals, comments and
 * dollar-quoted bodies, so a semicolon or a COMMIT inside them counts for nothing. A text left
 * open at its end is refused, since whatever is put after it would be read as part of it.
 */
#include "platform/server/engine/pgtext.h"

#include <QStringList>

namespace zarvo::pg {

namespace {

bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The first words of every statement and the words outside literals, comments and quoted names.
struct Scan {
    QList<QStringList> statements;   // upper-case words, per statement
    QString unterminated;
};

Scan scan(const QString &sql)
{
    Scan out;
    QStringList current;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto endStatement = [&] {
        // A blank statement, as in "a;;b", adds no entry, so each list kept has a first word.
        if (!current.isEmpty())
            out.statements.append(current);
        current.clear();
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'') {   // 'text' with '' inside; E'..' escapes a quote with a backslash too
            // The E must be a word of its own: in E'a\'b' the backslash keeps the literal open,
            // while a longer word that ends in e gives no escapes.
            const bool escapes = i > 0 && (sql.at(i - 1) == u'e' || sql.at(i - 1) == u'E')
                && (i < 2 || !wordChar(sql.at(i - 2)));
            ++i;
            for (;;) {
                if (i >= n) {
                    out.unterminated = QStringLiteral("literal");
                    return out;
                }
                if (escapes && sql.at(i) == u'\\') {
                    // This may step past the end when the text stops after a backslash; the test
                    // at the top of the loop catches it.
                    i += 2;
                    continue;
                }
                if (sql.at(i) == u'\'') {
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // The mark stands for the whole literal, so its content can never match a refused
            // word.
            current.append(QStringLiteral("'"));
            continue;
        }
        if (c == u'"') {
            // A doubled quote inside a name is read as two adjoining names, which still ends at
            // the right place.
            const qsizetype close = sql.indexOf(u'"', i + 1);
            if (close < 0) {
                out.unterminated = QStringLiteral("quoted name");
                return out;
            }
            current.append(sql.mid(i + 1, close - i - 1).toUpper());
            i = close + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql.at(i) == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
                    ++depth;
                    i += 2;
                } else if (sql.at(i) == u'*' && i + 1 < n && sql.at(i + 1) == u'/') {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (depth > 0) {
                out.unterminated = QStringLiteral("comment");
                return out;
            }
            continue;
        }
        if (c == u'$') {   // $tag$ ... $tag$
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            // A tag may be empty, as in $$, but may not start with a digit: $1 is a parameter and
            // is read as a word below.
            if (j < n && sql.at(j) == u'$' && !(j > i + 1 && sql.at(i + 1).isDigit())) {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                if (close < 0) {
                    out.unterminated = QStringLiteral("dollar-quoted text");
                    return out;
                }
                current.append(QStringLiteral("'"));
                i = close + tag.size();
                continue;
            }
        }
        if (c == u';') {
            endStatement();
            ++i;
            continue;
        }
        // "$" belongs to a word once it has begun, so the dollars in a$b$c do not open a quoted
        // body.
        if (wordChar(c)) {
            qsizetype j = i;
            while (j < n && wordChar(sql.at(j)))
                ++j;
            current.append(sql.mid(i, j - i).toUpper());
            i = j;
            continue;
        }
        if (!c.isSpace())
            current.append(QString(c));
        ++i;
    }
    endStatement();
    return out;
}

} // namespace

TextCheck checkText(const QString &sql, SessionScope scope)
{
    TextCheck check;
    const Scan s = scan(sql);
    if (!s.unterminated.isEmpty()) {
        check.refused = QStringLiteral("SQL 語句不完整: 未結束的 %1").arg(s.unterminated);
        return check;
    }
    check.statements = int(s.statements.size());
    for (const QStringList &words : s.statements) {
        const QString &first = words.first();
        const QString second = words.size() > 1 ? words.at(1) : QString();
        // ROLLBACK TO is let through because it goes back to a savepoint and leaves the
        // transaction open.
        if (first == u"BEGIN" || first == u"START" || first == u"COMMIT" || first == u"END"
            || first == u"ABORT" || (first == u"ROLLBACK" && second != u"TO")
            || (first == u"PREPARE" && second == u"TRANSACTION")
            || (first == u"RELEASE" && second == u"ZARVO_GROUPED_BATCH")) {
            check.refused =
                QStringLiteral("A batch may not begin or end transactions nor attach databases");
            return check;
        }
        if (scope == SessionScope::None)
            continue;
        // What would stay on the connection for the next caller.
        if (first == u"SET" || first == u"RESET" || first == u"DISCARD" || first == u"LISTEN"
            || first == u"UNLISTEN" || first == u"PREPARE" || first == u"DEALLOCATE"
            || first == u"LOAD") {
            check.refused = refusedPragmaText(QStringList(words.mid(0, 3)).join(u' '));
            return check;
        }
        // These are looked for at any position, since a SELECT can call set_config; a quoted name
        // matches as well.
        for (const QString &w : words) {
            if (w == u"SET_CONFIG" || w == u"SEARCH_PATH" || w == u"PG_TEMP") {
                check.refused = refusedPragmaText(w.toLower());
                return check;
            }
        }
        if (scope == SessionScope::Shared && first == u"CREATE") {
            // Three words after CREATE are enough to reach TEMP in CREATE OR REPLACE TEMP VIEW,
            // where it is word 3.
            for (int k = 1; k < words.size() && k < 4; ++k) {
                if (words.at(k) == u"TEMP" || words.at(k) == u"TEMPORARY") {
                    check.refused = refusedTemporaryObjectText();
                    return check;
                }
            }
        }
    }
    return check;
}

} // namespace zarvo::pg
