#pragma once
// The start-up of the back office: InitSystem, the updater's replacement and hand-over, and the
// main block.

#include <QString>
#include <QStringList>

namespace zarvo::ui {
class TFrm_Sys_Loading;
}

namespace zarvo::shell {

class TMainForm;
class TFrm_sys_Global;
using ui::TFrm_Sys_Loading;

// The program folder: ZARVO_HOME when set, else the executable's folder.
QString shellProgramFolder();

// Settings, skin, version text, the server module of a single-machine installation and the
// update check. `splash` may be null (no steps shown).
void InitSystem(TMainForm &main, TFrm_sys_Global &global, TFrm_Sys_Loading *splash,
                const QString &programFolder);

// The main block; answers the exit code.
int runMainBlock(const QStringList &arguments);

} // namespace zarvo::shell
