#pragma once
// The till's main window TMainForm, the cashier screen: the bill of TPosBill in a grid, the
// information panel, the help panel, the colour and the black-and-white layout, the payment
// summary, the practice banner, and the key handler FormKeyDown. The bill logic is in pos/core;
// devices, receipts, settings, settlement and shifts are reached through TillActions.

#include "pos/core/bill.h"
#include "pos/core/payment.h"
#include "pos/core/tillinput.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QDialog;
class QFrame;
class QLabel;
class QProcess;
class QSystemTrayIcon;
class QLineEdit;
class QTableView;
class QTextEdit;
class QTimer;

namespace zarvo::pos {

class BillGridModel;
class GridFooter;
class PosApp;
class TillActions;

// A Windows colour number ("$00C08080", "12615808", "clWhite" is not one): blue in the high byte.
QColor windowsColour(const QString &text, const QColor &fallback = QColor());
QString windowsColourText(const QColor &colour);   // "$00BBGGRR"

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(PosApp &app, QWidget *parent = nullptr);
    ~TMainForm() override;

    PosApp &app() { return m_app; }
    TPosBill &bill() { return m_bill; }
    TTillInput &input() { return *m_input; }
    TillActions &actions() { return *m_actions; }
    // The other parts of the till replace the actions (the screen owns them).
    void setActions(std::unique_ptr<TillActions> actions);

    // The log-in dialog at start and after log-out; false when it was cancelled.
    bool ShowLogin();
    // Shows the session of the last log-in (InitAfterLogin's display part).
    void showSession();
    void logOut();                    // F2
    void idleTick();                  // the lock timer's second

    // Bars of both layouts.
    QWidget *Pnl_top = nullptr, *Pnl_bom = nullptr, *pnl_top_B = nullptr, *Pnl_bom_B = nullptr;
    QLabel *pngkhlogo = nullptr, *IMAGE_BLACK = nullptr, *WELCOM_BLACK = nullptr, *MakerLogo = nullptr;
    QLineEdit *TMCOLOR = nullptr, *TMBLACK = nullptr;
    QLabel *HELP_COLOR = nullptr, *HELP_BLACK = nullptr;
    QLineEdit *Edi_col = nullptr;     // hidden carrier of a new colour pair
    QFrame *Bevel4 = nullptr, *Panel1 = nullptr;
    // The bill grid with its footer.
    QTableView *DBGridEh = nullptr;
    BillGridModel *GridModel = nullptr;
    GridFooter *Footer = nullptr;
    // Information panel.
    QWidget *Panel2 = nullptr;
    QLabel *Lbl_Terminal = nullptr;
    QLabel *Lbl_BillNo = nullptr;
    QLabel *Lbl_Warehouse = nullptr;
    QLabel *Lbl_Shift = nullptr;
    QLabel *Lbl_Cashier = nullptr;
    QLabel *Lbl_Salesperson = nullptr;
    QLabel *Lbl_Date = nullptr;
    QLabel *Lbl_Online = nullptr;     // "連線"
    QLabel *Lbl_Offline = nullptr;    // "離線"
    QLabel *Lbl_Print = nullptr;      // "開" / "關"
    QLabel *Lbl_PA01 = nullptr, *Lbl_PA02 = nullptr, *Lbl_PA03 = nullptr;
    QLabel *Lbl_Card = nullptr, *Lbl_MemberName = nullptr, *Lbl_Grade = nullptr,
           *Lbl_MemberDiscount = nullptr, *Lbl_Points = nullptr, *Lbl_Stored = nullptr;
    QWidget *Pnl_Stored = nullptr;
    QLabel *LAB_TOL02 = nullptr, *Lab_sl = nullptr, *LAB_YH = nullptr;
    QLabel *Lbl_Welcome = nullptr;    // the colour bar's welcome link
    QLabel *Lbl_Version = nullptr;
    // Help panel, payment summary, practice banner.
    QWidget *Pnl_cli_3_B = nullptr;
    QWidget *Panel4 = nullptr;
    QLabel *FONT_HENGTH_MB = nullptr;
    QWidget *P_top = nullptr;
    QWidget *PnlRows[7] = {};
    QLabel *LABZ[7] = {};
    QWidget *Panel6 = nullptr, *Panel7 = nullptr;
    QTextEdit *LogView = nullptr;     // unhandled errors, hidden
    QTimer *LockTimer = nullptr;
    int IdleSeconds = 0;

    // The active layout's input line and help line.
    QLineEdit *inputLine() const;
    QLabel *helpLine() const;
    void setHelp(const QString &text);
    QString helpText() const;

    bool colourLayout() const;
    void ToggleColourMode();
    void Edi_colChange();
    QColor panelColour() const { return m_panelColour; }
    QColor highlightColour() const { return m_highlightColour; }

    // Recomputes the three totals, shows them and the total on the customer display.
    void RefreshTotals();
    // The grid and the labels after the bill changed (lines, member, salesperson).
    void refreshBill();
    void ShowPaymentSummary(const QString &caption, const TPaymentModel &payment);
    bool summaryShown() const;
    void hideSummary();

    // Clears the bill and its labels (Insert, the next key after an old bill).
    void resetBill();
    bool printEnabled() const { return m_printEnabled; }
    void setPrintEnabled(bool on);
    bool practiceMode() const { return m_practice; }
    void setPracticeMode(bool on);
    // The bill number label: terminal followed by the next sequence.
    void showBillNumber(const QString &noid);
    QString billNumber() const;
    // The last bill's total, cash and change.
    void showLastBill(const QString &total, const QString &cash, const QString &change);

    bool savingBusy = false;          // keys are swallowed while a settlement saves
    bool resetOnNextKey = false;      // an old bill is shown
    QString shownNoid;                // its number
    bool helpVisible() const;

    // The key handler: true when the key was used (it is then not typed).
    bool FormKeyDown(QKeyEvent *event);

    // Hooks of later parts and tests: the bill has lines; the lock screen; the log-in dialog;
    // a dialog run in place of exec (tests answer it and return the result).
    std::function<bool()> billHasLines;
    std::function<void()> lockScreen;
    std::function<bool(class tlogin &)> runLogin;
    std::function<int(QDialog &)> runDialog;
    int execDialog(QDialog &dialog);
    // Ctrl+H, Ctrl+D and Pause (the calculator, the bill date and the grid settings).
    std::function<void()> calculator, billDateDialog, gridSettings;
    // F3's bill search: the chosen bill number, "" when cancelled.
    std::function<QString(const QString &terminal)> chooseBill;

    void findBill();          // F3
    void lastBill();          // Page Up
    void todaysSales();       // F8
    void nextSkin();          // F12
    void holdOrRecall();      // Page Down
    void synchronise();       // F5
    // The lock screen (Home, the idle timer) and the bill date (Ctrl+D) when no hook replaces them.
    void runLockScreen();
    void runBillDate();
    bool checkLockPassword(const QString &md5);
    bool billDateFollowsClock() const { return m_billDateFollowsClock; }
    void runGridSettings();   // Pause, a click on the shop logo
    void startCalculator();   // Ctrl+H
    QStringList skinFiles() const;
    void applySkin(int index);
    int skinIndex() const { return m_skinIndex; }
    void trayDoubleClick();

    // The reload of a saved bill: its goods lines and the pseudo-goods lines, 31 columns each.
    static QString BuildBillReloadSql(const QString &noid);
    // Shows a saved bill (F3, Page Up); false when it does not exist.
    bool showOldBill(const QString &noid);

    // AppException: the handler of unhandled errors.
    void AppException(const QString &className, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBars();
    void buildBillArea(QWidget *area);
    void buildInfoPanel();
    void buildHelpPanel();
    void setOnline(bool online);
    void applyLayoutColours();
    void setGridColours(const QColor &base, const QColor &text, const QColor &header,
                        const QColor &headerText);
    void placeOverlays();
    void typed(const QString &text);
    void enterPressed();
    void showResult(const InputResult &r);
    void moveLine(int step);
    void deleteLine();
    bool refuseRight(int right);
    void wireInputDialogs();
    void setUpTrayAndHotKey();

    PosApp &m_app;
    TPosBill m_bill;
    std::unique_ptr<TTillInput> m_input;
    std::unique_ptr<TillActions> m_actions;
    QWidget *m_billArea = nullptr;
    QColor m_panelColour, m_highlightColour;
    bool m_colour = true;
    bool m_printEnabled = false;
    bool m_practice = false;
    bool m_inKey = false;
    bool m_billDateFollowsClock = true;
    int m_skinIndex = 0;
    QString m_skin;
    QProcess *m_calculator = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    bool m_closed = false;
};

} // namespace zarvo::pos
