/*
 * Opens module windows by number and finds them again through a dynamic property that holds that
 * number. openModule runs the open function of the matching table entry; for MDI entries this
 * leads to addModuleWindow, which tags both the window and its frame, so findModuleWindow can
 * match on either. Both look up the MDI area with mdiAreaOf, and a main form without one gets a
 * free-standing window.
 */
#include "packageentry.h"

#include "common/dispinfo.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace zarvo::package {

namespace {
const char *const kTag = "tag";
}

int windowTag(const QObject *window)
{
    // A window without the property reads as 0, because an invalid QVariant converts to 0.
    return window ? window->property(kTag).toInt() : 0;
}

void setWindowTag(QObject *window, int moduleNo)
{
    if (window)
        window->setProperty(kTag, moduleNo);
}

QMdiArea *mdiAreaOf(QWidget *mainForm)
{
    if (!mainForm)
        return nullptr;
    if (auto *main = qobject_cast<QMainWindow *>(mainForm))
        if (auto *area = qobject_cast<QMdiArea *>(main->centralWidget()))
            return area;
    if (auto *area = qobject_cast<QMdiArea *>(mainForm))
        return area;
    return mainForm->findChild<QMdiArea *>();
}

QMdiSubWindow *addModuleWindow(QWidget *mainForm, QWidget *window, int moduleNo)
{
    setWindowTag(window, moduleNo);
    QMdiArea *area = mdiAreaOf(mainForm);
    if (!area) {
        // setParent alone would embed the widget in the form; Qt::Window keeps it a top-level
        // window. The nullptr returned below means "no frame", not a failure.
        window->setParent(mainForm, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    setWindowTag(frame, moduleNo);
    window->show();
    frame->show();
    area->setActiveSubWindow(frame);
    return frame;
}

QMdiSubWindow *findModuleWindow(QWidget *mainForm, int moduleNo)
{
    QMdiArea *area = mdiAreaOf(mainForm);
    if (!area)
        return nullptr;
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
    // Backwards, so of several windows with the same number the newest wins.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (windowTag(*it) == moduleNo || windowTag((*it)->widget()) == moduleNo)
            return *it;
    }
    return nullptr;
}

bool openModule(const ModuleTable &table, const Trecord &record, QWidget *mainForm,
                UnknownModule unknown)
{
    for (const ModuleWindow &entry : table) {
        if (entry.moduleNo == record.moduleNo) {
            entry.open(record, mainForm);
            return true;
        }
    }
    if (unknown == UnknownModule::Message)
        DISPINFO(QStringLiteral("模塊未制作") + QString::number(record.moduleNo), 3);
    return false;
}

} // namespace zarvo::package
