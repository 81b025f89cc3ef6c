#pragma once
// What a module package's entry does with the call record: find the module's window in the
// package's module table, create it as an MDI child of the main window with the module number as
// its tag and call its InitForm, or run it modally. Each package keeps one table; adding a window
// is one line in it:
//
//     const zarvo::package::ModuleTable &modules()
//     {
//         static const zarvo::package::ModuleTable table = {
//             zarvo::package::mdiWindow<TF3101>(101),
//             zarvo::package::modalWindow<TF3242>(242),
//         };
//         return table;
//     }
//     void VQProc1(const Trecord &record, QWidget *mainForm)
//     {
//         zarvo::package::openModule(modules(), record, mainForm);
//     }

#include "platform/kemo/globals.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace zarvo::package {

struct ModuleWindow {
    int moduleNo = 0;
    std::function<void(const Trecord &record, QWidget *mainForm)> open;
};
using ModuleTable = QVector<ModuleWindow>;

// The tag of a module window (its module number), 0 when it carries none.
int windowTag(const QObject *window);
void setWindowTag(QObject *window, int moduleNo);

// The MDI area of the main window (its central widget or a child), nullptr when it has none.
QMdiArea *mdiAreaOf(QWidget *mainForm);
// Adds `window` as a child of the main window's MDI area, tags it and its frame with
// `moduleNo`, and shows it. The window is deleted when its frame closes.
QMdiSubWindow *addModuleWindow(QWidget *mainForm, QWidget *window, int moduleNo);
// The open module window with this tag, searched from the last child to the first.
QMdiSubWindow *findModuleWindow(QWidget *mainForm, int moduleNo);

// A list, tree or report window: created, added as MDI child, then InitForm(record).
template <class Window>
ModuleWindow mdiWindow(int moduleNo)
{
    return {moduleNo, [moduleNo](const Trecord &record, QWidget *mainForm) {
                auto *window = new Window(nullptr);
                addModuleWindow(mainForm, window, moduleNo);
                window->InitForm(record);
            }};
}

// A window that runs modally (stock-period closing, settings, initialisation): the record's
// first six strings through SetUserParam, then InitForm, exec, and it is released.
template <class Window>
ModuleWindow modalWindow(int moduleNo)
{
    return {moduleNo, [moduleNo](const Trecord &record, QWidget *mainForm) {
                auto *window = new Window(mainForm);
                setWindowTag(window, moduleNo);
                window->SetUserParam(record.moduleText, record.Param2, record.Param3,
                                     record.Param4, record.Param5, record.Param6);
                window->InitForm(record);
                window->exec();
                delete window;
            }};
}

// What a package does with a module number that its table lacks.
enum class UnknownModule { Message, Ignore };

// The package entry: opens record.moduleNo from `table`. A number the table lacks shows
// "模塊未制作" followed by the number (UnknownModule::Message) or opens nothing. true when a
// window was opened.
bool openModule(const ModuleTable &table, const Trecord &record, QWidget *mainForm,
                UnknownModule unknown = UnknownModule::Message);

} // namespace zarvo::package
