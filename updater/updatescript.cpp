/*
 * Applies an update's SQL script to every account set of the installation and remembers per set
 * that it was applied. RunUpdateScript picks the file, decides whether this computer may run it,
 * and cuts it up with SplitScript. The engine settings then choose where the list of sets comes
 * from, a PostgreSQL server or the data folder. A record keyed by file name and digest is written
 * into each set along with the script, so a run repeated after a failure passes over the sets
 * already done.
 */
#include "updater/updatescript.h"

#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zarvo::update {
namespace {

// Appends one time-stamped line, creating the log folder when needed. If the file cannot be opened
// the text is dropped silently, so logging does not change the outcome of the run.
void logFailure(const QString &programFolder, const QString &text)
{
    const QDir dir(programFolder);
    dir.mkpath(QStringLiteral("log"));
    QFile log(dir.filePath(QStringLiteral("log/upsql.log")));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text
                   + QLatin1Char('\n')).toUtf8());
}

} // namespace

// Cuts at GO lines in upper or lower case, with blanks around them allowed. "A;;", "GO", "go", "B"
// on four lines gives "A" and "B": the empty piece between the two GO lines is dropped.
QStringList SplitScript(const QString &script)
{
    static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::MultilineOption);
    QStringList parts;
    for (const QString &part : script.split(go)) {
        QString trimmed = part.trimmed();
        // RunUpdateScript joins the parts with ";" itself, so one left here would make an empty
        // statement. The trim inside the loop also catches "A; ;".
        while (trimmed.endsWith(u';'))
            trimmed = trimmed.chopped(1).trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts;
}

QString InstallationDataFolder(const QString &programFolder)
{
    const QDir program(programFolder);
    const QString iniPath = program.filePath(QStringLiteral("zarvod.ini"));
    if (!QFile::exists(iniPath))
        return program.filePath(QStringLiteral("data"));
    IniFile ini(iniPath);
    const QString set = ini.readString(QStringLiteral("server"), QStringLiteral("DataDir"),
                                       QStringLiteral("data"));
    // "data" becomes the folder of that name under the program folder, while an absolute path is
    // taken unchanged.
    return QDir::isRelativePath(set) ? program.filePath(set) : set;
}

QStringList InstallationAccountSets(const QString &programFolder)
{
    QStringList out;
    const QDir data(InstallationDataFolder(programFolder));
    // Sorting by name fixes the order in which sets are updated, and so which ones are done before
    // a failure. A missing folder gives an empty list.
    for (const QString &name : data.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        out << data.filePath(name);
    return out;
}

// Without zarvod.ini the default settings are the answer and error is left untouched. error must
// not be null, as the failure path reads and rewrites it.
bool InstallationEngineSettings(const QString &programFolder, EngineSettings *out, QString *error)
{
    const QString iniPath = QDir(programFolder).filePath(QStringLiteral("zarvod.ini"));
    if (!QFile::exists(iniPath)) {
        *out = EngineSettings();
        return true;
    }
    IniFile ini(iniPath);
    auto setting = [&](const char *key) {
        return ini.readString(QStringLiteral("server"), QLatin1String(key), QString());
    };
    // The prefix also guarantees a non-empty error, which is what RunUpdateScript tests to notice
    // the failure.
    if (!engineSettingsFrom(setting("Engine"), setting("Connection"), setting("PoolSize"), out,
                            error)) {
        *error = QStringLiteral("zarvod.ini: %1").arg(*error);
        return false;
    }
    return true;
}

QString InstallationEngine(const QString &programFolder)
{
    const QString iniPath = QDir(programFolder).filePath(QStringLiteral("zarvod.ini"));
    if (!QFile::exists(iniPath))
        return QStringLiteral("sqlite");
    IniFile ini(iniPath);
    // Trimmed and lowered so that " PostgreSQL " compares equal to "postgresql".
    return ini.readString(QStringLiteral("server"), QStringLiteral("Engine"), QStringLiteral("sqlite"))
        .trimmed()
        .toLower();
}

ScriptRun RunUpdateScript(const QString &programFolder, const QString &net, bool serverHere)
{
    const QDir dir(programFolder);
    ScriptRun run;
    const QString u = dir.filePath(QStringLiteral("u.sql"));
    const QString update = dir.filePath(QStringLiteral("update.sql"));
    // u.sql wins when both exist. Both are removed together later, so update.sql does not get a
    // turn of its own on the next run.
    const QString scriptPath = QFile::exists(u) ? u : update;
    if (!QFile::exists(scriptPath))
        return run;
    const QString netValue = net.trimmed();
    // "1" runs whatever serverHere says, "0" needs serverHere, and any other value, blank
    // included, deletes the script.
    if (!(netValue == u"1" || (netValue == u"0" && serverHere))) {
        QFile::remove(u);
        QFile::remove(update);
        run.outcome = ScriptRun::Outcome::Deleted;
        return run;
    }

    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        run.outcome = ScriptRun::Outcome::Failed;
        run.error = QStringLiteral("Cannot read %1: %2").arg(scriptPath, file.errorString());
        logFailure(programFolder, run.error);
        return run;
    }
    const QByteArray bytes = file.readAll();
    const QString name = QFileInfo(scriptPath).fileName();
    // Taken over the raw bytes, so an edit of even one space makes it a new script that runs again
    // on every set.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QStringList parts = SplitScript(QString::fromUtf8(bytes));
    // Built once, so all sets get the same APPLIED time. The three-value arg fills the places in a
    // single pass, so a "%2" inside the name is not replaced.
    const QString record =
        QStringLiteral("INSERT INTO SYS_UPDATE_SCRIPT (NAME, DIGEST, APPLIED) VALUES (%1, %2, %3)")
            .arg(quoted(name), quoted(digest),
                 quoted(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));

    EngineSettings settings;
    QString setsError;
    QStringList sets;
    if (InstallationEngineSettings(programFolder, &settings, &setsError))
        sets = settings.isPostgres() ? postgresAccountSets(settings.connection, &setsError)
                                     : InstallationAccountSets(programFolder);
    if (!setsError.isEmpty()) {
        run.outcome = ScriptRun::Outcome::Failed;
        run.error = setsError;
        logFailure(programFolder, run.error);
        return run;
    }
    // A failure stops the loop but leaves earlier sets done. With three sets and the second
    // failing, applied holds the first; the next run skips that one and tries the second and
    // third.
    for (const QString &set : sets) {
        QString error;
        // Moved forward first, so that the set has the current schema and the record table.
        if (!createAccountSet(settings, set, QString(), &error)) {
            run.error = QStringLiteral("%1: %2").arg(QFileInfo(set).fileName(), error);
            break;
        }
        auto engine = makeEngine(settings);
        if (!engine->open(set, &error)) {
            run.error = QStringLiteral("%1: %2").arg(QFileInfo(set).fileName(), error);
            break;
        }
        ResultSet rs;
        if (!engine->query(QStringLiteral("SELECT COUNT(*) FROM SYS_UPDATE_SCRIPT WHERE NAME = %1 "
                                          "AND DIGEST = %2").arg(quoted(name), quoted(digest)),
                           &rs, &error)) {
            run.error = QStringLiteral("%1: %2").arg(QFileInfo(set).fileName(), error);
            break;
        }
        if (rs.rowCount() > 0 && rs.rows[0][0].toInt() > 0) {
            run.skipped << set;
            continue;
        }
        // The record goes last in the same batch, so script and record stand or fall together:
        // parts A and B are sent as A, B, record. Any answer but "Y" is taken as the error text.
        const QString answer = engine->runBatch((QStringList(parts) << record).join(u";\n"));
        if (answer != u"Y") {
            run.error = QStringLiteral("%1: %2").arg(QFileInfo(set).fileName(), answer);
            break;
        }
        run.applied << set;
    }
    if (!run.error.isEmpty()) {
        run.outcome = ScriptRun::Outcome::Failed;
        logFailure(programFolder, QStringLiteral("%1 %2").arg(name, run.error));
        return run;
    }
    // Reached only when no set failed; until then the files must stay for the retry.
    QFile::remove(u);
    QFile::remove(update);
    run.outcome = ScriptRun::Outcome::Ran;
    return run;
}

} // namespace zarvo::update
