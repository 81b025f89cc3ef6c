#pragma once
// Fixture of the retail window tests: the shared window-test fixture (fresh account set with the
// sample rows, server module in process, logged-in administrator, message boxes answered and
// recorded), a few helpers and screenshots.

#include "platform/kemo/ui/testsupport/uitestfixture.h"

#include "platform/kemo/ui/basedialog.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace zarvo::retailtest
{

class Env : public zarvo::testutil::UiTestEnv
{
public:
    ~Env() { stop(); }

    bool start(const QString &extraSql = {})
    {
        zarvo::testutil::UiTestOptions options;
        options.password = QStringLiteral("retail-test-pw");
        options.extraSql = extraSql;
        return UiTestEnv::start(options);
    }
    // The texts of the boxes shown since the last call (without their kinds); clears them.
    QStringList texts()
    {
        QStringList out;
        for (const zarvo::testutil::UiShown &s : shown)
            out << s.text;
        shown.clear();
        return out;
    }
    QString cell(const QString &sql) { return scalar(sql).toString(); }
};

inline Trecord record(int module)
{
    return zarvo::testutil::uiRecord(module, false);
}

// Presses OK on the next modal base dialog that opens (a list's filter shown from InitForm).
inline void acceptNextModal()
{
    zarvo::testutil::whenModalShowing([](QWidget *w) {
        if (auto *dialog = qobject_cast<zarvo::ui::TFrm_Base_Dialog *>(w))
            dialog->ClickOk();
    });
}

// Shows `w` as the active window, so that focus moves are real.
inline void activate(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Saves a picture of `w` as <test output folder>/<name> (copied by hand to docs/screenshots).
inline bool screenshot(QWidget *w, const QString &name)
{
    return w->grab().save(QDir(zarvo::testutil::UiTestEnv::outputFolder()).filePath(name));
}

} // namespace zarvo::retailtest
