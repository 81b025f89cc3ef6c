/*
 * Loads the numbered SQL files of one dialect from the Qt resources and returns them in number
 * order, passing over files whose name does not fit or that do not open.
 */
#include "platform/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace zarvo::schema {

QVector<Script> scripts(const QString &dialect)
{
    QVector<Script> result;
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]+$"));
    // A name such as "../sqlite" fails the match and never becomes part of the path.
    if (!plain.match(dialect).hasMatch())
        return result;
    static const QRegularExpression fileName(QStringLiteral("^(\\d+)_[A-Za-z0-9_]+\\.sql$"));
    const QDir folder(QStringLiteral(":/zarvo/schema/") + dialect);
    const QStringList files = folder.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QRegularExpressionMatch m = fileName.match(file);
        if (!m.hasMatch())
            continue;
        QFile f(folder.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Script script;
        script.number = m.captured(1).toInt();
        script.name = file.chopped(4);
        script.sql = QString::fromUtf8(f.readAll());
        result.append(script);
    }
    // "10_b.sql" lists before "2_a.sql" by name, so the order is remade by number.
    std::stable_sort(result.begin(), result.end(),
                     [](const Script &a, const Script &b) { return a.number < b.number; });
    return result;
}

} // namespace zarvo::schema
