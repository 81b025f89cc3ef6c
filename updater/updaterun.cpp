/*
 * Runs one update under the exclusive in-use lock: recover an interrupted swap, install the
 * archive, run the database script, then start the shell. Each step returns early on failure with
 * a message for the window, so the script runs only after files were really unpacked. The lock
 * spans everything up to the launch.
 */
#include "updater/updaterun.h"

#include "common/runninglock.h"
#include "updater/updateinstall.h"
#include "updater/updatescript.h"

#include <QDir>

namespace zarvo::update {

QString languageDigit(const QLocale &locale)
{
    // Both parts must match: Chinese in Traditional script gives "1".
    return locale.language() == QLocale::Chinese && locale.script() == QLocale::SimplifiedHanScript
        ? QStringLiteral("0")
        : QStringLiteral("1");
}

bool FinishInterruptedUpdate(const QString &programFolder)
{
    RunningLock lock;
    // False covers a refused lock as well as nothing to undo.
    if (!lock.acquire(programFolder, RunningLock::Mode::Exclusive))
        return false;
    return RecoverUpdateJournal(programFolder);
}

UpdateRun RunUpdate(const QString &programFolder, const QString &code, const QString &net,
                    bool serverHere, const Launcher &launch)
{
    UpdateRun run;
    const QString failed = QStringLiteral("更新失敗!【更新文件不完整下載】或【軟件正在運行中】均會造成更新失敗!\r\n"
                                          "請確認系統都關閉后點擊 【開始更新】按鈕..\r\n");
    RunningLock lock;
    if (!lock.acquire(programFolder, RunningLock::Mode::Exclusive)) {
        run.blocked = true;
        run.message = QStringLiteral("更新前請關閉 <收銀系統>或<管理系統>,請確認都關閉后再點擊 [開始更新]!");
        return run;
    }
    // A half-swapped folder has to be settled before new files go in; the answer does not matter
    // here.
    RecoverUpdateJournal(programFolder);
    const InstallResult installed = InstallUpdate(programFolder);
    if (!installed.error.isEmpty()) {
        run.message = failed + installed.error;
        return run;
    }
    run.caption = QStringLiteral("解壓文件:%1").arg(installed.unpacked);
    // Not an archive of this system: nothing was installed, so no script and no restart.
    if (installed.unpacked < 0) {
        run.message = failed + run.caption;
        return run;
    }
    const ScriptRun script = RunUpdateScript(programFolder, net, serverHere);
    if (script.outcome == ScriptRun::Outcome::Failed) {
        run.message = failed + script.error;
        return run;
    }
    lock.release();   // the shell takes it shared as it starts
    // Set before the launch, so a shell that fails to start leaves ok true, started false and a
    // message.
    run.ok = true;
    if (code != u"99" && launch) {
        run.started = launch(QDir(programFolder).filePath(QStringLiteral("zarvoc")), programFolder);
        if (!run.started)
            run.message = failed + QStringLiteral("zarvoc");
    }
    return run;
}

} // namespace zarvo::update
