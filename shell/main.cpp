// zarvoc: the back office.
#include "startup.h"

#include "common/silentabort.h"
#include "platform/kemo/ui/guard.h"

#include <QApplication>

namespace {

// An exception that leaves an event handler goes to the application's handler, not past Qt.
class ShellApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const SilentAbort &) {
        } catch (...) {
            zarvo::ui::reportUnhandled(std::current_exception());
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    ShellApplication app(argc, argv);
    return zarvo::shell::runMainBlock(QApplication::arguments());
}
