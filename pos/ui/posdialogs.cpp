/*
 * Builds the dialogs around the till's log-in and passes what is typed in them to the core
 * classes. Log-in loads its fields from the stored settings, sends server, user and password to
 * PosLogin and, on success, sets up the session through PosApp before the dialog is accepted. An
 * answer that asks for registration opens the terminal dialog with the warehouses it brought and
 * ends that attempt, so a second log-in is needed. The repair dialog opens only after a right
 * check on the same three fields, and its OK ends the program. m_busy keeps keys and buttons from
 * starting a second action while one is running.
 */
#include "posdialogs.h"

#include "pos/core/posapp.h"
#include "pos/core/sysglobal.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "platform/kemo/datasetmodel.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/ui/netsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zarvo::pos {

namespace {

// These two texts fill the server field when no address can be typed there. n_serverChange
// compares the field with them, so they must stay the same strings that readSettings sets, or a
// caption would be saved as a server name.
const QString kSingleMachineText = QStringLiteral("單機版");
const QString kResolvedText = QStringLiteral("由供應商服務器解析IP地址");

} // namespace

// ---- TREG_ZD ------------------------------------------------------------------------------------

TREG_ZD::TREG_ZD(TFrm_Sys_Global &global, const QString &programFolder, QWidget *parent)
    : TFrm_Base_Dialog(parent), m_registration(global, programFolder)
{
    setObjectName(QStringLiteral("REG_ZD"));
    setWindowTitle(QStringLiteral("注冊終端信息"));
    auto *layout = new QVBoxLayout(Panel());
    layout->addWidget(new QLabel(
        QStringLiteral("表格中列出已注冊的終端機信息，請為本機注冊一個未使用的3位數字號碼："), Panel()));
    Grid = new QTableView(Panel());
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->setModel(new DatasetModel(&m_list, Grid));
    layout->addWidget(Grid);
    auto *form = new QFormLayout;
    Edt_Number = new QLineEdit(QStringLiteral("888"), Panel());
    // The mask takes digits only, in three places. text() leaves out unfilled places, so an entry
    // of two digits reaches registerTerminal as two characters.
    Edt_Number->setInputMask(QStringLiteral("999"));
    Edt_Name = new QLineEdit(QStringLiteral("8號收銀機"), Panel());
    Edt_Name->setMaxLength(30);
    Edt_Key = new QLineEdit(Panel());
    Edt_Key->setPlaceholderText(QStringLiteral("（新注冊留空，還原終端號請填寫）"));
    Cmb_Warehouse = new QComboBox(Panel());
    Chk_Shift = new QCheckBox(QStringLiteral("使用 當班/交班 功能(多人換班收銀)"), Panel());
    form->addRow(QStringLiteral("終端號："), Edt_Number);
    form->addRow(QStringLiteral("名    稱："), Edt_Name);
    form->addRow(QStringLiteral("驗 證 碼："), Edt_Key);
    form->addRow(QStringLiteral("倉    庫："), Cmb_Warehouse);
    form->addRow(QString(), Chk_Shift);
    layout->addLayout(form);
    resize(520, 420);
}

// Has to succeed before the dialog is run. On false the widgets keep their constructor values, and
// tlogin::login does not show the dialog at all.
bool TREG_ZD::PrepareRegistration(const ResultSet &warehouses)
{
    if (!m_registration.prepare(warehouses))
        return false;
    // The grid shows the dialog's own copy of the terminal list. setDataset comes after the copy
    // so that the model takes up the new rows.
    m_list.copyFrom(m_registration.terminals());
    static_cast<DatasetModel *>(Grid->model())->setDataset(&m_list);
    Cmb_Warehouse->clear();
    const Dataset &w = m_registration.warehouses();
    // The visible text is the id and the name, while the id alone is the item data: 01 and Main
    // show as "01 Main" but give back "01". btn_okClick reads the data, so a space inside an id or
    // name does no harm.
    for (int r = 0; r < w.rowCount(); ++r)
        Cmb_Warehouse->addItem(w.value(r, QStringLiteral("CK_ID")).toString() + QLatin1Char(' ')
                                   + w.value(r, QStringLiteral("CK_NAME")).toString(),
                               w.value(r, QStringLiteral("CK_ID")));
    // With no warehouse the index is -1 and currentData() is invalid, so registerTerminal receives
    // an empty warehouse id.
    Cmb_Warehouse->setCurrentIndex(Cmb_Warehouse->count() > 0 ? 0 : -1);
    Edt_Number->setText(m_registration.proposedNumber());
    return true;
}

// An Invalid result leaves through abortAction, so the code after it runs only for the other
// results and OK does not go through.
void TREG_ZD::btn_okClick()
{
    const auto result = m_registration.registerTerminal(
        Edt_Number->text(), Edt_Name->text(), Edt_Key->text(),
        Cmb_Warehouse->currentData().toString(), Chk_Shift->isChecked());
    if (result == TerminalRegistration::Invalid) {
        // The cursor goes to the key field only when a key was typed and the registration holds
        // none. Blanks alone count as no key.
        if (m_registration.terminalKey().isEmpty() && !Edt_Key->text().trimmed().isEmpty())
            Edt_Key->setFocus();
        ui::abortAction();
    }
    // For a rebound terminal the values held by the registration replace what the user typed, so
    // the widgets agree with it.
    if (result == TerminalRegistration::Rebound) {
        Chk_Shift->setChecked(m_registration.shiftFlag());
        Edt_Name->setText(m_registration.terminalName());
    }
}

// QDialog sends both accept and reject through here, so the warehouse list is emptied on either
// way out. btn_okClick has read the chosen warehouse by then.
void TREG_ZD::done(int result)
{
    Cmb_Warehouse->clear();
    TFrm_Base_Dialog::done(result);
}

// ---- TFrm_db ------------------------------------------------------------------------------------

TFrm_db::TFrm_db(TFrm_Sys_Global &global, QWidget *parent)
    : TFrm_Base_Dialog(parent), m_global(global)
{
    setObjectName(QStringLiteral("Frm_db"));
    setWindowTitle(QStringLiteral("數據修復"));
    auto *layout = new QVBoxLayout(Panel());
    // Counted once, while the dialog is being built; the label does not follow later changes.
    const RepairCounts counts = pendingUploads(global);
    Lbl_Pending = new QLabel(QStringLiteral("本機待上傳的離線單據共 %1 張，交班記錄共 %2 條。")
                                 .arg(counts.bills)
                                 .arg(counts.handOvers),
                             Panel());
    // Either count is enough for red: no bills but 2 hand-over records add up to 2. Only 0 and 0
    // give the plain style.
    Lbl_Pending->setStyleSheet(counts.bills + counts.handOvers > 0 ? QStringLiteral("color:red;")
                                                                   : QString());
    layout->addWidget(Lbl_Pending);
    for (const QString &text :
         {QStringLiteral("離線文件損壞時，上傳數據、當班交班或銷售時會出現英文的錯誤提示。"),
          QStringLiteral("替換離線文件將刪除本機全部離線數據（原文件會按時間另存一份備份）。"),
          QStringLiteral("請先上傳離線單據和交班記錄，再進行替換!")}) {
        auto *label = new QLabel(text, Panel());
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    btn_ok->setText(QStringLiteral("替換離線文件 F2"));
    resize(460, 220);
}

// The result is only kept for replaced(); the program ends on success and on failure alike.
void TFrm_db::btn_okClick()
{
    m_replaced = repairLocalStore(m_global);
    // Without a hook the quit is queued, so it takes effect once this handler has returned to the
    // event loop.
    if (endApplication)
        endApplication();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// F2 takes the same path as the OK button. The return keeps the base class from handling the key a
// second time.
void TFrm_db::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        ClickOk();
        return;
    }
    TFrm_Base_Dialog::FormKeyDown(event);
}

// ---- tlogin -------------------------------------------------------------------------------------

tlogin::tlogin(PosApp &app, QWidget *parent)
    : TFrm_Base_Dialog(parent), m_app(app), m_login(app.global(), app.programFolder())
{
    setObjectName(QStringLiteral("login"));
    setWindowTitle(QStringLiteral("用戶登錄"));
    // PosLogin asks for the in-process server through this callback, so the server is requested
    // only when a log-in calls for it.
    m_login.inProcessServer = [this] { return m_app.ensureServer(); };
    auto *layout = new QVBoxLayout(Panel());
    ZD = new QLabel(Panel());
    ZD->setObjectName(QStringLiteral("ZD"));
    layout->addWidget(ZD);
    auto *form = new QFormLayout;
    n_server = new QLineEdit(Panel());
    n_server->setMaxLength(30);
    usercode = new QLineEdit(Panel());
    usercode->setMaxLength(12);
    // textEdited comes from the user's edits and not from setText, so the handler does not call
    // itself. setText moves the cursor to the end, hence the saved position: typing b between A
    // and C gives ABC with the cursor still behind the B.
    connect(usercode, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = usercode->cursorPosition();
        usercode->setText(t.toUpper());
        usercode->setCursorPosition(pos);
    });
    userpassword = new QLineEdit(Panel());
    userpassword->setMaxLength(12);
    userpassword->setEchoMode(QLineEdit::Password);
    userpassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The password is lowered as it is typed or pasted, so PosLogin receives "ab1" for "Ab1".
    connect(userpassword, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = userpassword->cursorPosition();
        userpassword->setText(t.toLower());
        userpassword->setCursorPosition(pos);
    });
    form->addRow(QStringLiteral("服務器："), n_server);
    form->addRow(QStringLiteral("用戶號："), usercode);
    form->addRow(QStringLiteral("密    碼："), userpassword);
    layout->addLayout(form);
    DBDATETIME = new QLabel(Panel());
    Lbl_Pending = new QLabel(Panel());
    DB = new QLabel(Panel());
    layout->addWidget(DBDATETIME);
    layout->addWidget(Lbl_Pending);
    layout->addWidget(DB);
    btn_ok->setText(QStringLiteral("連線 F2"));
    btn_ok->setProperty("tag", 1);
    btn_offline = new QPushButton(QStringLiteral("離線登錄(F3)"), this);
    btn_offline->setProperty("tag", 2);
    btn_db = new QPushButton(QStringLiteral("數據修復"), this);
    btn_set = new QPushButton(QStringLiteral("網絡設置"), this);
    // Both go in at position 0, so the later one stands first: repair, then network settings. The
    // index of btn_ok is asked for after that, because the two inserts shift it.
    ButtonRow()->insertWidget(0, btn_set);
    ButtonRow()->insertWidget(0, btn_db);
    ButtonRow()->insertWidget(ButtonRow()->indexOf(btn_ok) + 1, btn_offline);
    connect(btn_offline, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            if (login(true))
                accept();
        });
    });
    connect(btn_db, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn_dbClick(); }); });
    connect(btn_set, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn_setClick(); }); });
    // Fires on every change of the text, by setText too. readSettings therefore blocks the signal
    // while it fills the field.
    connect(n_server, &QLineEdit::textChanged, this, [this] { n_serverChange(); });
    resize(420, 300);
}

// Editing the user code does not trigger a save by itself, so this last call stores it, also when
// the dialog was cancelled.
tlogin::~tlogin() { n_serverChange(); }

void tlogin::FormCreate()
{
    TFrm_Base_Dialog::FormCreate();
    m_busy = false;
    readSettings();
}

// Runs when the form is created and again after the network settings are accepted, so everything
// it sets must be right on a second pass too.
void tlogin::readSettings()
{
    const PosSettings s = readPosSettings(m_app.programFolder());
    QString zd;
    // The warehouse goes in brackets before the terminal id, as in "(Main)001"; without a
    // warehouse name the id stands alone.
    if (!s.warehouseName.isEmpty())
        zd = QLatin1Char('(') + s.warehouseName + QLatin1Char(')');
    ZD->setText(zd + s.posId);
    DBDATETIME->setText(s.syncTime);
    Lbl_Pending->setVisible(!s.syncTime.isEmpty());
    // The local bills are counted only if a synchronisation time is stored; otherwise the label
    // stays hidden and the table is not queried.
    if (!s.syncTime.isEmpty()) {
        Dataset c;
        m_app.global().openLocal(c, QStringLiteral("select count(*) as c from d712 WHERE T=0"));
        Lbl_Pending->setText(QStringLiteral("待上傳離線單據共 %1 張")
                                 .arg(c.isEmpty() ? 0 : c.value(0, QStringLiteral("c")).toLongLong()));
    }
    m_resolved = s.getipadd1.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
    // A stored shift text wins. Otherwise the first db_info row supplies the user and the start
    // time, cut to 16 characters, which drops the seconds from a yyyy-MM-dd hh:mm:ss text.
    if (!s.shiftText.isEmpty()) {
        DB->setText(s.shiftText);
    } else {
        Dataset shift;
        m_app.global().openLocal(shift, QStringLiteral("select * from db_info "));
        DB->setText(shift.isEmpty()
                        ? QString()
                        : shift.value(0, QStringLiteral("USER_ID")).toString() + QStringLiteral("   ")
                              + shift.value(0, QStringLiteral("BDATE")).toString().left(16));
    }
    usercode->setText(s.lastUser);
    // Without the blocker each setText below would run n_serverChange and write to the ini file
    // while it is only being displayed.
    const QSignalBlocker block(n_server);
    // The single-machine case is tested first and so wins over a resolved address. The offline
    // button is both hidden and disabled because FormKeyDown tests the one and login the other.
    if (g_net()) {
        btn_set->hide();
        btn_set->setEnabled(false);
        btn_offline->hide();
        btn_offline->setEnabled(false);
        n_server->setEnabled(false);
        n_server->setText(kSingleMachineText);
    } else if (m_resolved) {
        n_server->setEnabled(false);
        n_server->setText(kResolvedText);
    } else {
        n_server->setEnabled(!s.getipadd3);
        n_server->setText(s.lastServer);
    }
}

// The user is stored each time, the server only if the field holds a real entry. In the resolved
// case this keeps the stored address intact, and login needs it.
void tlogin::n_serverChange()
{
    const PosSettings s = readPosSettings(m_app.programFolder());
    IniFile ini(secondIniPath(m_app.programFolder(), s.iniFileName));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("user"), usercode->text());
    const QString server = n_server->text();
    if (server != kResolvedText && server != kSingleMachineText)
        ini.writeString(QStringLiteral("POS"), QStringLiteral("server"), server);
}

int tlogin::run(QDialog &dialog)
{
    return runDialog ? runDialog(dialog) : dialog.exec();
}

void tlogin::btn_okClick()
{
    if (!login(false))
        ui::abortAction();
}

bool tlogin::login(bool offline)
{
    // A repeated call is refused while one is running, and offline log-in is refused when its
    // button is disabled.
    if (m_busy || (offline && !btn_offline->isEnabled()))
        return false;
    m_busy = true;
    btn_ok->setEnabled(false);
    btn_offline->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undoes the busy state on every way out, by return or exception. The loop also removes wait
    // cursors that calls below have stacked up, and the offline button comes back only outside
    // single-machine mode.
    struct Restore {
        tlogin *d;
        ~Restore()
        {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            d->btn_ok->setEnabled(true);
            d->btn_offline->setEnabled(!g_net());
            d->m_busy = false;
        }
    } restore{this};
    QString server = n_server->text();
    // The field shows a caption in this case, so the address comes from the settings.
    if (m_resolved)
        server = readPosSettings(m_app.programFolder()).lastServer;
    const LoginAnswer answer = m_login.login(server, usercode->text(), userpassword->text(), offline);
    if (answer.outcome == LoginAnswer::NeedsRegistration) {
        TREG_ZD reg(m_app.global(), m_app.programFolder(), this);
        if (reg.PrepareRegistration(answer.warehouses))
            run(reg);
        return false;   // the user logs in again with the new key
    }
    if (answer.outcome != LoginAnswer::LoggedIn) {
        // The wrong-password case is recognised by its exact message text, so a change of wording
        // in PosLogin has to be made here too.
        if (answer.message == QStringLiteral("用戶或密碼錯誤,請重新輸入!")) {
            userpassword->selectAll();
            userpassword->setFocus();
        }
        return false;
    }
    // The log entry takes the user from G_UserId(), which is read after the session has been set
    // up.
    m_app.InitAfterLogin(answer);
    m_login.writeLoginLog(G_UserId(), answer.session.loginGuid, offline);
    return true;
}

void tlogin::btn_dbClick()
{
    if (m_busy)
        return;
    m_busy = true;
    const bool allowed = m_login.checkRepairRight(n_server->text(), usercode->text(), userpassword->text());
    m_busy = false;
    if (!allowed)
        return;
    TFrm_db repair(m_app.global(), this);
    run(repair);
}

void tlogin::btn_setClick()
{
    if (m_busy)
        return;
    ui::TFrm_Net net(settingsPath(m_app.programFolder()), this);
    net.init(x() + width(), y() - 55);
    // The fields are read again only when the new settings were accepted; a cancel leaves typed
    // entries alone.
    if (run(net) == QDialog::Accepted)
        readSettings();
}

// While a log-in is running, every key is dropped, Escape included, because the base class is not
// called either.
void tlogin::FormKeyDown(QKeyEvent *event)
{
    if (m_busy)
        return;
    if (event->key() == Qt::Key_F3 && btn_offline->isVisible()) {
        ui::guarded([this] {
            if (login(true))
                accept();
        });
        return;
    }
    if (event->key() == Qt::Key_F2) {
        ClickOk();
        return;
    }
    TFrm_Base_Dialog::FormKeyDown(event);
}

// Cancel does nothing during a running log-in, so the dialog cannot close under it.
void tlogin::btn_CancelClick()
{
    if (!m_busy)
        reject();
}

} // namespace zarvo::pos
