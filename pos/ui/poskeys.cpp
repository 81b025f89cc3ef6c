// The cashier screen's key handler FormKeyDown: what comes before any key, then every key with
// its right, and the input line's typing and Enter.

#include "posmainform.h"

#include "billgrid.h"
#include "tillactions.h"

#include "pos/core/posapp.h"
#include "pos/core/sysglobal.h"

#include "common/dispinfo.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/setpassword.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace zarvo::pos {

namespace {
const QString kNoRight = QStringLiteral("您無權使用該功能!");

// Tells text for the input line from command keys. Enter and Delete carry no printable text, and
// Space is left out because it clears the line.
bool isTypedCharacter(const QKeyEvent *e)
{
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint() && e->key() != Qt::Key_Space;
}
} // namespace

// The input lines and the grid have their keys offered to FormKeyDown first. True stops the key
// there; false lets it go on, which is how digits and signs get into the line edit.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == TMCOLOR || watched == TMBLACK || watched == DBGridEh)) {
        auto *e = static_cast<QKeyEvent *>(event);
        bool used = false;
        ui::guarded([&] { used = FormKeyDown(e); });
        return used;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == pngkhlogo) {
        runGridSettings();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == Lbl_Welcome || watched == WELCOM_BLACK || watched == IMAGE_BLACK)) {
        setHelp(m_actions->terminalSettings(*this));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Handles keys that reach the window itself, with the same rule: only what FormKeyDown did not use
// goes to the base class.
void TMainForm::keyPressEvent(QKeyEvent *event)
{
    bool used = false;
    ui::guarded([&] { used = FormKeyDown(event); });
    if (!used)
        QMainWindow::keyPressEvent(event);
}

// True means refused, with the message already in the help line, so callers act inside "if
// (!refuseRight(n))".
bool TMainForm::refuseRight(int right)
{
    if (m_app.session().hasRight(right))
        return false;
    setHelp(kNoRight);
    return true;
}

// The order of the tests decides what a key means: saving, then a shown payment summary, then Ctrl
// keys, then a finished bill, then the command keys. True means the key is used up.
bool TMainForm::FormKeyDown(QKeyEvent *e)
{
    IdleSeconds = 0;
    // The handler is detached while it runs: a key arriving meanwhile is dropped.
    if (m_inKey)
        return true;
    // The destructor clears the flag on each return and on an exception. The flag stays set while
    // a dialog opened by a key is running, and ToggleColourMode reads it as well.
    struct Detach {
        bool &flag;
        explicit Detach(bool &f) : flag(f) { flag = true; }
        ~Detach() { flag = false; }
    } detach(m_inKey);

    const int key = e->key();
    // Only these three modifiers count. The keypad flag is masked out, so digits from the number
    // pad pass as plain keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (savingBusy)
        return true;
    // The key that closes the summary does nothing else. The lines are emptied in both modes, but
    // in practice mode ResetBill is skipped, so the other bill data stays.
    if (summaryShown()) {
        m_bill.lines.clear();
        m_bill.current = -1;
        m_bill.ApplyThresholdRebate();
        if (!m_practice)
            m_bill.ResetBill();
        hideSummary();
        refreshBill();
        return true;
    }
    // Ctrl combinations not listed here fall through to the modifier test below and return false,
    // so copy and paste still reach the input line.
    if (mods & Qt::ControlModifier) {
        if (key == Qt::Key_H) {
            if (calculator)
                calculator();
            else
                startCalculator();
            return true;
        }
        if (key == Qt::Key_D) {
            if (billDateDialog)
                billDateDialog();
            else
                runBillDate();
            return true;
        }
        if (key == Qt::Key_Q) {
            if (DISPINFO(QStringLiteral("是否退出收銀系統?"), 2) == QLatin1Char('y'))
                close();
            return true;
        }
    }
    // Shift is let through only when it produces a character, such as a star on the digit row.
    // Shift with a function key is not treated as that function key.
    if (mods != Qt::NoModifier && !(mods == Qt::ShiftModifier && isTypedCharacter(e)))
        return false;
    // A finished bill is still on display. F9, if printing is on, and F10 act on that bill, so F10
    // does not open the terminal settings here; any other key clears the bill first.
    if (resetOnNextKey) {
        if (key == Qt::Key_F9 && m_printEnabled) {
            setHelp(m_actions->printShownBill(*this, shownNoid, false));
            return true;
        }
        if (key == Qt::Key_F10) {
            setHelp(m_actions->printShownBill(*this, shownNoid, true));
            return true;
        }
        resetBill();
        setHelp(QString());
        // A typed character goes on into the emptied input line.
        return !isTypedCharacter(e);
    }
    if (key == Qt::Key_F9 && m_printEnabled) {
        setHelp(m_actions->reprintLastBill(*this));
        return true;
    }

    switch (key) {
    case Qt::Key_F1:
        Pnl_cli_3_B->setVisible(Pnl_cli_3_B->isHidden());
        return true;
    case Qt::Key_F2:
        logOut();
        return true;
    case Qt::Key_F3:
        if (!refuseRight(7))
            findBill();
        return true;
    case Qt::Key_PageUp:
        lastBill();
        return true;
    case Qt::Key_F4:
        if (!m_app.session().shiftEnabled)
            setHelp(QStringLiteral("本機未啟用當班功能!"));
        else
            setHelp(m_actions->handOver(*this));
        return true;
    case Qt::Key_F5:
        synchronise();
        return true;
    case Qt::Key_F6:
        setHelp(m_actions->togglePrint(*this));
        return true;
    case Qt::Key_F7:
        if (!refuseRight(10))
            setPracticeMode(!m_practice);
        return true;
    case Qt::Key_F8:
        if (!refuseRight(7))
            todaysSales();
        return true;
    // Reached only with printing off, as the test above takes F9 otherwise. The key is used up
    // without effect.
    case Qt::Key_F9:
        return true;
    case Qt::Key_F10:
        if (!refuseRight(13))
            setHelp(m_actions->terminalSettings(*this));
        return true;
    case Qt::Key_F11:
        if (!refuseRight(9)) {
            if (TFrm_Sys_Global::isOffline()) {
                setHelp(QStringLiteral("離線狀態下不可以進行密碼更改!"));
            } else {
                ui::tset_password dialog(true, this);
                dialog.SetUserId(G_UserId().get());
                execDialog(dialog);
            }
        }
        return true;
    case Qt::Key_F12:
        nextSkin();
        return true;
    case Qt::Key_ScrollLock:
        ToggleColourMode();
        inputLine()->setFocus();
        return true;
    case Qt::Key_Pause:
        if (gridSettings)
            gridSettings();
        else
            runGridSettings();
        return true;
    case Qt::Key_Home:
        if (lockScreen)
            lockScreen();
        else
            runLockScreen();
        return true;
    case Qt::Key_End:
        if (!refuseRight(2))
            setHelp(m_actions->openCashDrawer(*this));
        return true;
    case Qt::Key_Insert:
        if (!refuseRight(2)) {
            resetBill();
            m_actions->showOnCustomerDisplay(*this, QStringLiteral("2"), LAB_TOL02->text());
        }
        return true;
    case Qt::Key_Delete:
        if (!refuseRight(2))
            deleteLine();
        return true;
    case Qt::Key_Up:
        moveLine(-1);
        return true;
    case Qt::Key_Down:
        moveLine(1);
        return true;
    case Qt::Key_Space:
        inputLine()->clear();
        setHelp(QString());
        return true;
    case Qt::Key_PageDown:
        if (!refuseRight(5))
            holdOrRecall();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterPressed();
        return true;
    default:
        break;
    }
    return false;
}

// The text is put back only if the filter changed it, since setText moves the cursor to the end.
// It does not emit textEdited, so there is no second call. An empty hint leaves the current help
// message alone.
void TMainForm::typed(const QString &text)
{
    const QString kept = TTillInput::filterTyped(text, savingBusy);
    if (kept != text)
        inputLine()->setText(kept);
    const QString hint = TTillInput::hintFor(kept);
    if (!hint.isEmpty())
        setHelp(hint);
}

// The input object interprets the line and this method carries out its result. Settling returns at
// once and leaves the line to that action. Otherwise the line is set first and a top-up comes
// last, when the line and the bill on screen are already up to date.
void TMainForm::enterPressed()
{
    QLineEdit *line = inputLine();
    const QString text = line->text();
    const InputResult r = m_input->enter(text);
    if (r.settle) {
        setHelp(m_actions->settle(*this));
        return;
    }
    line->setText(r.nextInput);
    if (r.where == InputResult::HelpLine) {
        setHelp(r.message);
    } else if (r.where == InputResult::Dialog) {
        setHelp(QString());
        // The help line is emptied before the message box opens, so an older message does not stay
        // behind it.
        DISPINFO(r.message, 5);
    } else if (r.changed) {
        setHelp(QString());
    }
    if (r.changed)
        refreshBill();
    if (r.topUp)
        setHelp(m_actions->topUp(*this));
}

// Moves round at both ends: with 3 lines, down from 2 gives 3 and wraps to 0, and up from 0 gives
// -1 and wraps to 2. With no current line (-1), down picks 0 and up picks the last.
void TMainForm::moveLine(int step)
{
    const int n = int(m_bill.lines.size());
    if (n == 0)
        return;
    int next = m_bill.current + step;
    if (next < 0)
        next = n - 1;
    else if (next >= n)
        next = 0;
    m_bill.current = next;
    DBGridEh->selectRow(next);
    DBGridEh->viewport()->update();
}

void TMainForm::deleteLine()
{
    BillLine *line = m_bill.currentLine();
    if (!line)
        return;
    // The rebate line belongs to ApplyThresholdRebate, which runs again after each deletion, so it
    // cannot be removed by hand.
    if (line->wlId == kRebateGoods) {
        setHelp(QStringLiteral("【滿額折現】項由系統維護,不可自行刪除!"));
        return;
    }
    // The redemption is also held in the bill's own fields; they are zeroed along with the line so
    // that no redeemed amount or points remain without it.
    if (line->wlId == kRedemptionGoods) {
        m_bill.redemptionAmount = Decimal();
        m_bill.redemptionPoints = Decimal();
    }
    m_bill.lines.removeAt(m_bill.current);
    // Deleting the last of 3 lines moves the mark from 2 to 1; deleting the only line leaves -1,
    // meaning no current line.
    if (m_bill.current >= m_bill.lines.size())
        m_bill.current = int(m_bill.lines.size()) - 1;
    // The remaining lines may no longer reach the same rebate, so it is worked out before the
    // display is refreshed.
    m_bill.ApplyThresholdRebate();
    refreshBill();
}

// The first reason that applies is the one shown. The right is asked for directly and not through
// refuseRight, because this case has its own message.
void TMainForm::synchronise()
{
    const PosSession &s = m_app.session();
    if (!s.offlineAllowed)
        setHelp(QStringLiteral("服務器設定終端不可使用離線功能!"));
    else if (TFrm_Sys_Global::isOffline())
        setHelp(QStringLiteral("系統是離線狀態,不可使用同步功能!"));
    else if (m_app.settings().net == 1)
        setHelp(QStringLiteral("單機版本不可使用同步功能!"));
    else if (!s.hasRight(15))
        setHelp(QStringLiteral("您無權使用同步功能!"));
    else
        setHelp(m_actions->synchronise(*this));
}

} // namespace zarvo::pos
