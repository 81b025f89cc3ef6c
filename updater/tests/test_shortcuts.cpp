/*
 * Checks how shortcut files are written: the quoting of the Exec value by itself, then the repair
 * as a whole on temporary folders. The repair test moves one folder through three states, with no
 * program, with one, and with both beside a broken shortcut, so its steps depend on their order.
 */
#include "updater/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo::update;

namespace {

// Makes an empty file and any missing parent folders. Empty is enough, as the repair is only
// expected to look whether the program exists.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Gives "<missing>" for a file that cannot be read and an empty string for an absent key, so the
// two failures look different.
QString entryLine(const QString &file, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QString();
}

} // namespace

class TestShortcuts : public QObject {
    Q_OBJECT

private slots:
    void execQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/zarvo/zarvoc" << "\"/opt/zarvo/zarvoc\"";
        // A percent sign starts a field code in Exec, so a literal one is doubled.
        QTest::newRow("space and percent") << "/opt/my shop 100%/zarvoc"
                                           << "\"/opt/my shop 100%%/zarvoc\"";
        // Two layers of escaping: quoting puts a backslash before the character, and the entry's
        // string rule doubles that backslash. A quote mark thus has two backslashes before it in
        // the file.
        QTest::newRow("quote dollar backtick") << "/opt/a\"b$c`d/zarvoz"
                                               << "\"/opt/a\\\\\"b\\\\$c\\\\`d/zarvoz\"";
        // One backslash becomes two by quoting and four by the string rule.
        QTest::newRow("backslash") << "/opt/a\\b/zarvoc" << "\"/opt/a\\\\\\\\b/zarvoc\"";
    }
    void execQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(desktopExecValue(program), exec);
    }

    void repairWritesWhatIsPresent()
    {
        QTemporaryDir tmp;
        // The blank in the name shows that Exec is quoted while Path below is not.
        const QString prog = tmp.filePath(QStringLiteral("prog dir"));
        const QString desk = tmp.filePath(QStringLiteral("Desktop"));
        QDir().mkpath(prog);
        QCOMPARE(RepairDesktopShortcuts(prog, desk),
                 QStringLiteral("在軟件的目錄下沒有找到主程序,您可以點擊[下載]->[更新],后再嘗試修復!"));
        QVERIFY(QDir(desk).entryList(QDir::Files).isEmpty());

        touch(prog + QStringLiteral("/zarvoz"));
        QCOMPARE(RepairDesktopShortcuts(prog, desk), QStringLiteral("修復完成!"));
        QCOMPARE(QDir(desk).entryList(QDir::Files), QStringList{QStringLiteral("ZarvoZ.desktop")});
        const QString entry = desk + QStringLiteral("/ZarvoZ.desktop");
        QCOMPARE(entryLine(entry, QStringLiteral("Exec")), u'"' + prog + QStringLiteral("/zarvoz\""));
        QCOMPARE(entryLine(entry, QStringLiteral("Path")), prog);
        // The built-in icon is put beside the program.
        QCOMPARE(entryLine(entry, QStringLiteral("Icon")), prog + QStringLiteral("/zarvoz.svg"));
        QFile icon(prog + QStringLiteral("/zarvoz.svg"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QVERIFY(icon.readAll().startsWith("<svg"));
        // Some desktops start an entry only when its file is executable.
        QVERIFY(QFileInfo(entry).permissions() & QFileDevice::ExeOwner);

        // A broken shortcut is overwritten with the current path.
        QFile broken(entry);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("[Desktop Entry]\nExec=/gone/zarvoz\n");
        broken.close();
        // zarvoc appears only now, so this repair has to replace one shortcut and create the
        // other.
        touch(prog + QStringLiteral("/zarvoc"));
        QCOMPARE(RepairDesktopShortcuts(prog, desk), QStringLiteral("修復完成!"));
        QCOMPARE(entryLine(entry, QStringLiteral("Exec")), u'"' + prog + QStringLiteral("/zarvoz\""));
        QCOMPARE(entryLine(desk + QStringLiteral("/ZarvoC.desktop"), QStringLiteral("Exec")),
                 u'"' + prog + QStringLiteral("/zarvoc\""));
    }
};

QTEST_GUILESS_MAIN(TestShortcuts)
#include "test_shortcuts.moc"
