/*
 * Runs event code under one catch-all and routes what escapes to a replaceable handler, or to a
 * console warning and an error box when none is installed.
 */
#include "guard.h"

#include "common/dispinfo.h"
#include "common/silentabort.h"

#include <QDebug>

#include <typeinfo>

namespace zarvo::ui {

namespace {

UnhandledErrorHandler &handlerSlot()
{
    static UnhandledErrorHandler handler;
    return handler;
}

void defaultHandler(const QString &className, const QString &message)
{
    qWarning().noquote() << "unhandled" << className << message;
    DISPINFO(message, 4);
}

} // namespace

void setUnhandledErrorHandler(UnhandledErrorHandler handler)
{
    handlerSlot() = std::move(handler);
}

void reportUnhandled(std::exception_ptr error)
{
    QString cls = QStringLiteral("Exception");
    QString msg;
    // Rethrowing is the way to get a typed object out of an exception_ptr; anything that is not a
    // std::exception keeps the generic class name.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        cls = QString::fromLatin1(typeid(e).name());
        msg = QString::fromUtf8(e.what());
    } catch (...) {
        msg = QStringLiteral("未知錯誤");
    }
    const UnhandledErrorHandler &h = handlerSlot();
    if (h)
        h(cls, msg);
    else
        defaultHandler(cls, msg);
}

bool guarded(const std::function<void()> &f)
{
    // SilentAbort has to be caught before the catch-all, or a refused check would be reported as
    // an error.
    try {
        f();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (...) {
        reportUnhandled(std::current_exception());
        return false;
    }
}

void abortAction()
{
    abortSilently();
}

} // namespace zarvo::ui
