/*
 * Supplies the fallback for each till action. Only the print switch changes anything, by flipping
 * the flag the screen holds; the others answer a fixed notice, an empty text or nothing.
 */
#include "tillactions.h"

#include "posmainform.h"

namespace zarvo::pos {

namespace {
const QString kNotBuilt = QStringLiteral("該功能尚未提供!");
}

// Virtual, since the screen destroys replacement actions through a pointer to this base.
TillActions::~TillActions() = default;

QString TillActions::togglePrint(TMainForm &screen)
{
    screen.setPrintEnabled(!screen.printEnabled());
    // The flag is read again after the change, so the text reports the state the screen really
    // has.
    return QStringLiteral("打印開關已") + (screen.printEnabled() ? QStringLiteral("開") : QStringLiteral("關"))
           + QStringLiteral("!");
}

QString TillActions::reprintLastBill(TMainForm &) { return kNotBuilt; }

QString TillActions::printShownBill(TMainForm &, const QString &, bool) { return kNotBuilt; }

QString TillActions::terminalSettings(TMainForm &) { return kNotBuilt; }

QString TillActions::openCashDrawer(TMainForm &) { return kNotBuilt; }

void TillActions::showOnCustomerDisplay(TMainForm &, const QString &, const QString &) {}

QString TillActions::settle(TMainForm &) { return kNotBuilt; }

QString TillActions::topUp(TMainForm &) { return kNotBuilt; }

QString TillActions::handOver(TMainForm &) { return kNotBuilt; }

QString TillActions::loggedIn(TMainForm &) { return {}; }

QString TillActions::synchronise(TMainForm &) { return kNotBuilt; }

} // namespace zarvo::pos
