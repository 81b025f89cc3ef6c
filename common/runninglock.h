#pragma once
// The in-use lock of a program folder: every running program holds a shared flock on its
// ".running" file; the updater installs only while it holds it exclusively.

#include <QString>

#include <functional>

namespace zarvo {

// The journal of an install in progress; the updater deletes it as the commit.
inline const char *const kUpdateJournalName = ".update-journal";

class RunningLock {
public:
    enum class Mode { Shared, Exclusive };
    RunningLock() = default;
    ~RunningLock() { release(); }
    RunningLock(const RunningLock &) = delete;
    RunningLock &operator=(const RunningLock &) = delete;

    // Takes the lock at once, without waiting; false when another holder stands in the way.
    bool acquire(const QString &programFolder, Mode mode);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// How a program's start went with regard to the updater.
enum class ProgramStart {
    Run,             // lock held shared: go on
    UpdateRunning,   // the updater holds the folder: the program says so and ends
    UpdateCutOff,    // an install was cut off: the updater was started to finish it; the program ends
};

// Starts the updater (zarvou of the folder, no arguments); false when it could not be started.
using UpdaterStarter = std::function<bool(const QString &programFolder)>;
bool startUpdaterProgram(const QString &programFolder);

// Takes lock shared on the program folder; with an unfinished install journal it lets the lock go
// again and starts the updater instead.
ProgramStart enterProgramFolder(RunningLock &lock, const QString &programFolder,
                                const UpdaterStarter &startUpdater = startUpdaterProgram);

} // namespace zarvo
