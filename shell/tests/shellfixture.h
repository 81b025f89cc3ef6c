/*
 * Gives GUI tests a temporary program folder and a record of the message boxes they cause.
 * Constructing a ProgramFolder points ZARVO_HOME at the folder and writes the settings;
 * makeAccountSet then builds a database through the engine, and writeAccountSetFile lists it for
 * the log-in dialog. catchMessages has to run before the code under test, because it installs the
 * handler that fills the list hasMessage and allMessages search. That list is shared by the whole
 * process, so a test clears it before the step whose messages it checks.
 */
#pragma once

#include "common/sqlliteral.h"
// A program folder for the shell's GUI tests: ZARVO_HOME, the resource file, ZARVO.DLL, the
// account-set file and real account sets made by the engine, with test users.

#include "shell/accountsets.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace shelltest {

struct Message {
    QString text;
    int kind = 0;
};

// Every message box of the test lands here (answered "y").
inline QVector<Message> &messages()
{
    // A static inside an inline function is one object for the whole program, so the handler and
    // the tests see the same list.
    static QVector<Message> list;
    return list;
}

inline void catchMessages()
{
    // Answers at once, so no test waits for a click. The third argument plays no part in the
    // answer or the record.
    zarvo::setMessageBoxHandler([](const QString &text, int kind, const QString &) {
        messages().append({text, kind});
        return QChar('y');
    });
}

inline bool hasMessage(const QString &text)
{
    // Compares the whole text and ignores the kind; a box with one extra character does not count.
    for (const Message &m : messages())
        if (m.text == text)
            return true;
    return false;
}

inline QString allMessages()
{
    // Meant for failure output: kinds 1 and 0 with texts a and b give "1:a | 0:b".
    QStringList texts;
    for (const Message &m : messages())
        texts << QString::number(m.kind) + QLatin1Char(':') + m.text;
    return texts.join(QLatin1String(" | "));
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QString quote(const QString &text)
{
    return zarvo::quoted(text);
}

// Adds a user with a password and the given read right on every module the administrator has,
// and rows for the administration package's modules.
inline QString addUserSql(const QString &id, const QString &name, const QString &password,
                          const QString &reader)
{
    // Digested twice: md5Text gives the form the tests pass to ThrGetLogin, and hashPasswordMd5
    // turns that into the stored value.
    const QString hash = zarvo::hashPasswordMd5(zarvo::md5Text(password));
    QString sql = QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, POS) "
                                 "VALUES (%1, %2, %3, 1, 1);\n")
                      .arg(quote(id), quote(name), quote(hash));
    // Gives admin the three rights rows first, because the last statement copies admin's rows to
    // the new user. NOT EXISTS lets this text run once per added user in the same batch without
    // doubling them.
    for (const char *module : {"902", "903", "904"}) {
        sql += QStringLiteral("INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, "
                              "Reader_bm, Reader_me, new, modify, deleted, printed, excel, ot1, "
                              "ot2, ot3) SELECT 'admin', '%1', '900', '1', '0', '0', '1', '1', "
                              "'1', '1', '1', '1', '0', '0' WHERE NOT EXISTS (SELECT 1 FROM "
                              "SYS_USER_RIGHT WHERE USER_ID='admin' AND MOD_ID='%1');\n")
                   .arg(QLatin1String(module));
    }
    // The reader value goes into Reader_all while Reader_bm and Reader_me stay '0', so passing "0"
    // leaves the user no read right at all. The statement ends without a semicolon; a caller that
    // appends more SQL adds the separator.
    sql += QStringLiteral("INSERT INTO SYS_USER_RIGHT (USER_ID, MOD_ID, dll_id, Reader_all, "
                          "Reader_bm, Reader_me, new, modify, deleted, printed, excel, ot1, ot2, "
                          "ot3, Param2) SELECT %1, MOD_ID, dll_id, %2, '0', '0', '1', '1', '1', "
                          "'1', '1', '1', '0', '0', Param2 FROM SYS_USER_RIGHT WHERE "
                          "USER_ID='admin'")
               .arg(quote(id), quote(reader));
    return sql;
}

// The folder is deleted with this object, so it has to outlive whatever still works in it.
// ZARVO_HOME belongs to the process, so a second instance redirects the first one's users.
class ProgramFolder {
public:
    ProgramFolder()
    {
        qputenv("ZARVO_HOME", m_dir.path().toLocal8Bit());
        QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/zarvores.dll"), path("zarvores.dll"));
        // Written as the programs write it (code page 950).
        zarvo::IniFile ini(path("ZARVO.DLL"));
        ini.writeString(QStringLiteral("sys"), QStringLiteral("APP_Title"), QStringLiteral("測試門市"));
        ini.writeInteger(QStringLiteral("sys"), QStringLiteral("NET"), 1);
        ini.writeInteger(QStringLiteral("sys"), QStringLiteral("update"), 0);
        ini.writeInteger(QStringLiteral("Login"), QStringLiteral("DATAPORT"), 0);
        ini.writeInteger(QStringLiteral("Login"), QStringLiteral("MSGPORT"), 0);
    }

    QString home() const { return m_dir.path(); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Account set <data>/<name>.db with the sample rows of the test utility, the users 01 (all rights, password pw01) and 02
    // (no read right anywhere, password pw02).
    bool makeAccountSet(const QString &folder, const QString &name, QString *error)
    {
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
        if (!zarvo::createAccountSet(file, QStringLiteral("admin-pw"), error))
            return false;
        auto engine = zarvo::makeSqliteEngine();
        if (!engine->open(file, error))
            return false;
        // User 01 gets reader "1" and user 02 gets "0". Both blocks sit in one batch, so the
        // second finds admin's rows already added by the first.
        const QString answer = engine->runBatch(
            zarvo::testutil::TestAccountSet::sampleRowsSql() + QStringLiteral(";\n") + addUserSql(QStringLiteral("01"), QStringLiteral("測試員"), QStringLiteral("pw01"),
                       QStringLiteral("1"))
            + QStringLiteral(";\n")
            + addUserSql(QStringLiteral("02"), QStringLiteral("無權限"), QStringLiteral("pw02"),
                         QStringLiteral("0")));
        // A batch answers "Y" on success; another answer is handed on as the error text, so
        // `error` must not be null.
        if (answer != QLatin1String("Y")) {
            *error = answer;
            return false;
        }
        engine->close();
        return true;
    }

    void writeAccountSetFile(const QString &database)
    {
        // Two entries: the first names the given database, the second names NOPE, which exists
        // only if a test makes it.
        QString error;
        zarvo::shell::writeAccountSets(
            zarvo::shell::accountSetFilePath(home()),
            {{QStringLiteral("01"), QStringLiteral("演示帳套"), database, QStringLiteral("3"),
              QStringLiteral("8388608")},
             {QStringLiteral("02"), QStringLiteral("測試帳套"), QStringLiteral("NOPE"),
              QStringLiteral("3"), QStringLiteral("0")}},
            &error);
    }

private:
    QTemporaryDir m_dir;
};

inline QString outputFolder()
{
    QString folder = qEnvironmentVariable("ZARVO_TEST_OUTPUT");
    // An unset variable and one set to nothing both lead to the system's temporary folder.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

} // namespace shelltest
