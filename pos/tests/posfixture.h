/*
 * Builds a throwaway till folder and the data a test needs on both sides: a server account set and
 * rows for the local store. PosFolder points ZARVO_HOME at its temporary directory and fills in
 * the clean store and settings; the account set is made on request. Message boxes are caught by a
 * handler that records them in a shared list and returns a preset answer. That list and answer
 * belong to the process, so they carry over from one test to the next until a test resets them.
 */
#pragma once
// A till's program folder for the tests: ZARVO_HOME, ZARVOZBACK from the build, ZARVO.DLL, and
// the account set data/CL.db made by the engine with the sample rows, cashiers and terminals.
//
// Users (password "pw" + id): 01 every till right; 02 no sell right; 03 sells, no repair right.
// Terminals: 101 "一號機" in warehouse 02 with key K101, 104 "四號機" disabled with key K104.

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/server/engine.h"
#include "platform/server/engine/accountset.h"
#include "platform/server/engine/password.h"
#include "platform/testutil/testaccountset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace postest {

struct Message {
    QString text;
    int kind = 0;
};

// A static inside an inline function gives all sources of a test program the same list.
inline QVector<Message> &messages()
{
    static QVector<Message> list;
    return list;
}
// Returned by reference so that a test can assign it. The answer holds for every later box until
// it is changed; it does not fall back to 'y'.
inline QChar &nextAnswer()
{
    static QChar answer = QLatin1Char('y');
    return answer;
}

// Has to run before the code under test shows a box; from then on the handler answers at once and
// nothing waits for a user.
inline void catchMessages()
{
    zarvo::setMessageBoxHandler([](const QString &text, int kind, const QString &) {
        messages().append({text, kind});
        return nextAnswer();
    });
}

inline QString lastMessage() { return messages().isEmpty() ? QString() : messages().last().text; }

// One line for failure output: a kind 4 and a kind 5 message give "4:first | 5:second".
inline QString allMessages()
{
    QStringList texts;
    for (const Message &m : messages())
        texts << QString::number(m.kind) + QLatin1Char(':') + m.text;
    return texts.join(QLatin1String(" | "));
}

// The password passes through two steps, md5Text and then hashPasswordMd5 on its result;
// syncedRowsSql() does the same, so both sides hold matching passwords. The statement ends in ";"
// so that several can be joined into one batch.
inline QString userSql(const QString &id, const QString &name, const QString &rights)
{
    const QString hash = zarvo::hashPasswordMd5(zarvo::md5Text(QStringLiteral("pw") + id));
    return QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, POS, POS_QS) "
                          "VALUES (%1, %2, %3, 1, 1, %4);\n")
        .arg(zarvo::quoted(id), zarvo::quoted(name), zarvo::quoted(hash), zarvo::quoted(rights));
}

// One character per right: user 02 below differs by a 0 in the first place, user 03 by a 0 in the
// last.
inline const QString kAllRights = QStringLiteral("11111111111111111");

class PosFolder {
public:
    PosFolder()
    {
        // The variable is set for the whole process, so with two folders the one made last is in
        // force.
        qputenv("ZARVO_HOME", m_dir.path().toLocal8Bit());
        QFile::copy(QStringLiteral(ZARVO_BIN_DIR "/ZARVOZBACK"), path("ZARVOZBACK"));
        // QFile::copy takes over the permissions of the build's file, which may be read-only, so
        // the owner's read and write are set explicitly.
        QFile::setPermissions(path("ZARVOZBACK"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        zarvo::IniFile ini(path("ZARVO.DLL"));
        ini.writeInteger(QStringLiteral("sys"), QStringLiteral("NET"), 1);
        ini.writeString(QStringLiteral("POS"), QStringLiteral("macaddress"), QStringLiteral("K101"));
    }

    QString home() const { return m_dir.path(); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // <folder>/CL.db with sample rows, users and terminals; `extra` runs after.
    static bool makeAccountSet(const QString &folder, QString *error, const QString &extra = {})
    {
        QDir().mkpath(folder);
        const QString db = QDir(folder).filePath(QStringLiteral("CL.db"));
        if (!zarvo::createAccountSet(db, QStringLiteral("admin-pw"), error))
            return false;
        auto engine = zarvo::makeSqliteEngine();
        if (!engine->open(db, error))
            return false;
        // `extra` is part of the same batch and comes last, so it can change the users and
        // terminals inserted before it.
        const QString answer = engine->runBatch(
            zarvo::testutil::TestAccountSet::sampleRowsSql() + QStringLiteral(";\n")
            + userSql(QStringLiteral("01"), QStringLiteral("收銀甲"), kAllRights)
            + userSql(QStringLiteral("02"), QStringLiteral("無收銀"), QStringLiteral("01111111111111111"))
            + userSql(QStringLiteral("03"), QStringLiteral("收銀丙"), QStringLiteral("11111111111111110"))
            + QStringLiteral("INSERT INTO D701 (ZD_ID, ZD_NAME, ZD_KEY, CK_ID, BDATE, EDATE, T, DB) VALUES "
                             "('101', '一號機', 'K101', '02', '2026-01-01 00:00:00', '2026-01-01 00:00:00', 0, 1),"
                             "('104', '四號機', 'K104', '02', '2026-01-01 00:00:00', '2026-01-01 00:00:00', 1, 0);\n"
                             "UPDATE SYS_CO SET param='1,1,1,1,1,1,1,1';\n")
            + extra);
        engine->close();
        // The engine answers "Y" for success; anything else is passed on as the error text.
        if (answer != QLatin1String("Y")) {
            *error = answer;
            return false;
        }
        return true;
    }

    bool makeAccountSet(QString *error, const QString &extra = {})
    {
        return makeAccountSet(file(QStringLiteral("data")), error, extra);
    }

    // The synchronised copy the offline log-in needs: users with the server's hashes, the
    // company parameters, this terminal and its warehouse.
    static QString syncedRowsSql(const QString &terminalKey, int disabled = 0)
    {
        const QString hash = zarvo::hashPasswordMd5(zarvo::md5Text(QStringLiteral("pw01")));
        const QString hash3 = zarvo::hashPasswordMd5(zarvo::md5Text(QStringLiteral("pw03")));
        // User 02 is left out, and 03 has the rights '01111' here, unlike in the account set. The
        // first arg() call fills %1 to %4 together, which leaves %5 for `disabled`.
        return QStringLiteral("INSERT INTO SYS_USER (USER_ID, USER_NAME, PASSWORD, T, pos_qs) VALUES "
                              "('01', '收銀甲', %1, 1, %2), ('03', '收銀丙', %3, 1, '01111');"
                              "INSERT INTO SYS_CO (PARAM) VALUES ('1,1,1,1,1,1,1,1');"
                              "INSERT INTO D701 (CK_ID, ZD_ID, ZD_NAME, ZD_KEY, BDATE, EDATE, db, T) VALUES "
                              "('02', '101', '一號機', %4, '2001-01-01', '2001-01-01', 1, %5);"
                              "INSERT INTO D1007 (CK_ID, CK_NAME) VALUES ('02', '門市');")
            .arg(zarvo::quoted(hash), zarvo::quoted(kAllRights), zarvo::quoted(hash3),
                 zarvo::quoted(terminalKey))
            .arg(disabled);
    }

private:
    // Deletes the folder with everything in it on destruction, so stores opened in it should be
    // closed before then.
    QTemporaryDir m_dir;
};

} // namespace postest
