/*
 * Shows the log-in dialog, picks the server and account set, and fills the session's globals from
 * the server's answer. The constructor reads the account sets once per process and calls
 * readSettings, which can run again after the network settings change. OK goes through
 * btn_okClick, which parses the command line and checks the boxes, then tryLogin, which connects,
 * queries, sets the globals and hands the data to the main form. A false from tryLogin keeps the
 * dialog open for another attempt. Throughout, g_net() being true means single-machine mode, false
 * a remote server.
 */
#include "logindialog.h"

#include "loginrules.h"
#include "mainform.h"
#include "platform/kemo/ui/netsettings.h"
#include "platform/kemo/ui/resourcelibrary.h"

#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/session_globals.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/params.h"
#include "platform/kemo/ui/guard.h"
#include "platform/kemo/utils.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <ctime>

namespace zarvo::shell {

namespace {

// These two texts are also markers: serverBoxIsEditable compares the server box with them so that
// they are not saved as a server name.
const QString kSingleMachineText = QStringLiteral("單機版");
const QString kResolvedText = QStringLiteral("由供應商服務器解析IP地址");

// loaded stands for the account sets alone; the picture can be null while it is true.
struct LoginCache {
    bool loaded = false;
    QVector<AccountSetEntry> entries;
    QPixmap picture;
};

// Built on first use, because a QPixmap must not be created before the application object exists,
// as a global at file level would be.
LoginCache &cache()
{
    static LoginCache instance;
    return instance;
}

// Sets the computer's clock where the program may; failure is ignored.
void setSystemClock(const QDateTime &when)
{
    // Seconds since the epoch count in UTC, so the time zone of the computer does not matter here.
    timespec ts{};
    ts.tv_sec = when.toSecsSinceEpoch();
    ts.tv_nsec = 0;
    (void)clock_settime(CLOCK_REALTIME, &ts);
}

QString errorMessage(const QString &text)
{
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("系統運行錯誤：") + br + text + br
           + QStringLiteral("請先關閉軟件，重新運行一次即可正常運行，如重新運行后還報錯誤，請按以下方法解決：") + br
           + QStringLiteral("原因可能是以下其中一個：") + br
           + QStringLiteral("1、您是否安裝在中文路徑下？（如：d:\\軟件\\Fenmar軟件\\）中文路徑可能會造成數據庫無法啟動。")
           + br
           + QStringLiteral("2、軟件啟動時某些殺軟，防火墻會報毒或開啟(8666端口)之類提示，如果您禁止了，同樣會造成數據庫無法運行。")
           + br + br + QStringLiteral("快速解決辦法：") + br
           + QStringLiteral("重新安裝一份軟件路徑選擇D:\\ZARVO\\下，重新運行軟件，當殺毒軟件報開啟8666端口時選擇允許。")
           + br;
}

} // namespace

// The next dialog reads the files again. A dialog already open keeps its own m_entries until its
// next readSettings.
void tlogin::resetCache() { cache() = LoginCache(); }

// The arguments are only stored here; btn_okClick parses them anew at each attempt.
tlogin::tlogin(TMainForm *mainForm, const QStringList &arguments, QWidget *parent)
    : QDialog(parent), m_main(mainForm), m_arguments(arguments)
{
    setObjectName(QStringLiteral("tlogin"));
    setWindowTitle(QStringLiteral("用戶登錄"));
    auto *grid = new QGridLayout(this);
    m_picture = new QLabel(this);
    m_picture->setMinimumHeight(90);
    m_picture->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_picture, 0, 0, 1, 4);

    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("DBGridEh1"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("帳套號"), QStringLiteral("帳套名稱")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumHeight(110);
    grid->addWidget(m_list, 1, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("服務器"), this), 2, 0);
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("Edt_Server"));
    m_server->setMaxLength(30);
    grid->addWidget(m_server, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("用戶"), this), 3, 0);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("Edt_User"));
    m_user->setMaxLength(12);
    // textEdited is raised by typing but not by setText, so this does not call itself. setText
    // moves the cursor to the end, hence the saved position: without it, a letter typed in the
    // middle would throw the cursor to the end.
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int position = m_user->cursorPosition();
        m_user->setText(text.toUpper());
        m_user->setCursorPosition(position);
    });
    grid->addWidget(m_user, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("密碼"), this), 4, 0);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edt_Pass"));
    m_password->setMaxLength(12);
    m_password->setEchoMode(QLineEdit::Password);
    // 1. No input method for the password box.
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData
                                    | Qt::ImhNoPredictiveText | Qt::ImhPreferLowercase);
    // Same scheme as in the user box, but to lower case, so tryLogin hashes a typed password in
    // lower case.
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int position = m_password->cursorPosition();
        m_password->setText(text.toLower());
        m_password->setCursorPosition(position);
    });
    grid->addWidget(m_password, 4, 1, 1, 3);

    m_set = new QPushButton(g_net() ? QStringLiteral("數據庫設置") : QStringLiteral("網絡連接設定"),
                            this);
    m_set->setObjectName(QStringLiteral("Btn_set"));
    // An auto-default button becomes the default when it has the focus; switched off here and on
    // Cancel, this leaves Enter to OK.
    m_set->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("確定"), this);
    m_ok->setObjectName(QStringLiteral("Btn_ok"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_cancel"));
    m_cancel->setAutoDefault(false);
    grid->addWidget(m_set, 5, 0, 1, 2);
    grid->addWidget(m_ok, 5, 2);
    grid->addWidget(m_cancel, 5, 3);
    connect(m_ok, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn_okClick(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_set, &QPushButton::clicked, this, [this] { ui::guarded([this] { Btn_setClick(); }); });
    // textChanged also fires when readSettings fills the box, so m_filled holds back writing until
    // the loaded values are in place.
    connect(m_server, &QLineEdit::textChanged, this, [this] {
        if (m_filled)
            writeChoice();
    });

    // 2. The account sets and the picture, once per process.
    LoginCache &c = cache();
    // The read goes into a local list first. If it fails, the cache stays unloaded and the next
    // dialog tries again.
    if (!c.loaded) {
        QString error;
        QVector<AccountSetEntry> entries;
        // Leaving here skips readSettings, so the account list stays empty and btn_okClick cannot
        // get past its check for a chosen account set.
        if (!readAccountSets(accountSetFilePath(m_main->programFolder()), &entries, &error)) {
            DISPINFO(QStringLiteral("打開配置文件失敗!"), 5);
            return;
        }
        c.entries = entries;
        c.loaded = true;
        ResourceLibrary library;
        // loaded is already true at this point: a missing picture is reported once and not looked
        // for again in this process.
        if (library.load(ResourceLibrary::defaultPath(m_main->programFolder())))
            c.picture = library.picture(QStringLiteral("LOGIN"));
        else
            DISPINFO(QStringLiteral("裝入資源文件失敗!"), 5);
    }
    if (!c.picture.isNull())
        m_picture->setPixmap(c.picture);
    readSettings();
}

tlogin::~tlogin() = default;

// Brings settings, account list and boxes into line with the files. It runs at construction and
// again after the network settings are accepted, so it must cope with a list that is already
// filled and a row already chosen.
void tlogin::readSettings()
{
    // Stops the server box's handler from writing half-loaded values back; set again on the last
    // line.
    m_filled = false;
    // 3. The dialog's keys of ZARVO.DLL.
    m_settings = loadShellSettings(settingsFilePath(m_main->programFolder()));
    gcopyadd() = m_settings.gcopyadd;
    gdelete() = m_settings.gdel;
    G_SocketConnPort() = m_settings.dataPort;
    // Only a port of 0 is filled in, so a message port set earlier in the session, for example by
    // a log-in's MSGPORT, survives a reload.
    if (G_IndyTcpPort() == 0)
        G_IndyTcpPort() = m_settings.msgPort;
    m_set->setVisible(m_settings.showNetSet);

    // The id has to be taken before m_entries is cleared, since currentAccountSet checks its row
    // against that list. Row numbers cannot be kept: with "03" chosen in row 2, hiding "02" moves
    // it to row 1, and only the id still finds it.
    const QString currentId = currentAccountSet() >= 0 ? m_entries.at(currentAccountSet()).id
                                                       : QString();
    m_entries.clear();
    for (const AccountSetEntry &entry : cache().entries) {
        if (m_settings.hideTest && entry.id.trimmed() == QLatin1String("02"))
            continue;
        m_entries.append(entry);
    }
    m_list->setRowCount(m_entries.size());
    for (int row = 0; row < m_entries.size(); ++row) {
        m_list->setItem(row, 0, new QTableWidgetItem(m_entries.at(row).id));
        m_list->setItem(row, 1, new QTableWidgetItem(m_entries.at(row).name));
    }

    // 4. The last choice.
    const UserSettings user = loadUserSettings(m_main->userSettingsPath());
    // setText does not pass through the typing handler, so upper case and the box's limit of 12
    // characters are applied here.
    m_user->setText(user.user.toUpper().left(12));
    // A selection made in this dialog wins over the one saved in the user's file.
    selectAccountSetById(currentId.isEmpty() ? user.jtId : currentId);

    // 5. The server box.
    if (g_net()) {
        m_server->setText(kSingleMachineText);
        m_server->setReadOnly(true);
    } else if (m_settings.resolvesThroughMaker()) {
        // As in single-machine mode, the box shows a fixed text and is locked; the saved server is
        // not shown.
        m_server->setText(kResolvedText);
        m_server->setReadOnly(true);
    } else {
        m_server->setText(user.server);
        // The saved server is shown in this case, but getipadd3 can still lock the box, and a
        // locked box is not written back.
        m_server->setReadOnly(m_settings.getipadd3);
    }
    m_set->setText(g_net() ? QStringLiteral("數據庫設置") : QStringLiteral("網絡連接設定"));
    m_filled = true;
}

// Returns an index that is valid for m_entries, or -1 when no row is current, so callers need only
// test the sign.
int tlogin::currentAccountSet() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_entries.size() ? row : -1;
}

void tlogin::selectAccountSet(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_list->selectRow(index);
}

// Ids are compared exactly. An unknown id falls back to the first account set, and with an empty
// list selectAccountSet ignores the 0.
void tlogin::selectAccountSetById(const QString &id)
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id) {
            selectAccountSet(row);
            return;
        }
    }
    selectAccountSet(0);
}

bool tlogin::serverBoxIsEditable() const
{
    return !g_net() && !m_server->isReadOnly() && m_server->text() != kSingleMachineText
           && m_server->text() != kResolvedText;
}

// Saves account set, user and server, with an empty string for a set that is not chosen or a
// server the user could not edit.
void tlogin::writeChoice()
{
    const int index = currentAccountSet();
    writeLoginChoice(m_main->userSettingsPath(), index >= 0 ? m_entries.at(index).id : QString(),
                     m_user->text(), serverBoxIsEditable() ? m_server->text() : QString());
}

// accept() and reject() both end here, so the last choice is saved on Cancel as well as after a
// log-in. If the settings were never loaded, m_filled guards the user's file.
void tlogin::done(int result)
{
    if (m_filled)
        writeChoice();
    QDialog::done(result);
}

void tlogin::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Up and Ctrl+Down step through the account sets and wrap around: with three sets, Up
    // from row 0 goes to row 2 and Down from row 2 to row 0. With none selected, Up takes the last
    // and Down the first. Other keys go on to QDialog.
    if (event->modifiers() & Qt::ControlModifier && !m_entries.isEmpty()) {
        const int count = m_entries.size();
        const int row = currentAccountSet();
        if (event->key() == Qt::Key_Up) {
            selectAccountSet(row <= 0 ? count - 1 : row - 1);
            return;
        }
        if (event->key() == Qt::Key_Down) {
            selectAccountSet(row < 0 || row >= count - 1 ? 0 : row + 1);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void tlogin::Btn_setClick()
{
    const int index = currentAccountSet();
    if (g_net()) {
        G_DbName() = QStringLiteral("master");
        if (index >= 0)
            G_CheckPXLN() = m_entries.at(index).edition;
        // The database settings dialog of the framework is not part of this installation:
        // the single-machine account sets live in the program folder's data folder.
        DISPINFO(QStringLiteral("帳套文件位於: ") + m_main->dataFolder(), 3);
        return;
    }
    // The network settings, to the right of this dialog; OK re-reads the settings.
    TFrm_Net net(settingsFilePath(m_main->programFolder()), this);
    net.init(x() + width(), y() - 55);
    // A set hook replaces exec() entirely, and its own result decides whether the settings are
    // read again; the comparison with Accepted belongs to exec() alone.
    if (netDialogHook ? netDialogHook(net) : net.exec() == QDialog::Accepted)
        readSettings();
}

void tlogin::btn_okClick()
{
    // m_busy turns away a second OK while tryLogin is still running.
    if (m_cancel->hasFocus() || m_busy)
        return;
    // 1. The command line.
    G_DbName() = QString();
    // Both names must be empty before the command line is applied. tryLogin takes a filled
    // G_Server for one given on the command line, so the server of a failed attempt would
    // otherwise win over whatever the user has since typed in the box.
    G_Server() = QString();
    m_caption.clear();
    const CommandLine line = parseCommandLine(m_arguments);
    if (!line.server.isEmpty())
        G_Server() = line.server;
    // Without a mode on the command line the current one stays. It has to be applied before the
    // checks, because single-machine mode needs no server name.
    if (line.net)
        g_net() = *line.net;
    if (!line.dbName.isEmpty())
        G_DbName() = line.dbName;
    m_caption = line.caption;

    // 2. Checks.
    if (!g_net() && m_server->text().trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("請輸入服務器名稱或IP地址!"), 5);
        m_server->setFocus();
        return;
    }
    if (m_user->text().trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("請輸入用戶號"), 5);
        m_user->setFocus();
        return;
    }
    const int index = currentAccountSet();
    // An entry without a database name counts as not chosen, even when its row is selected. Past
    // this check tryLogin can rely on a valid index.
    if (index < 0 || m_entries.at(index).databaseName.trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("沒有選擇帳套!"), 4);
        return;
    }

    // 3. One log-in at a time, with the wait cursor.
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool loggedIn = false;
    try {
        // An exception must not leave the dialog busy or the wait cursor on, so both are reset
        // before it is thrown on to the guard around the click handler.
        loggedIn = tryLogin();
    } catch (...) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        m_busy = false;
        throw;
    }
    // Override cursors form a stack; the loop empties it, including any that were pushed during
    // the log-in and not popped.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_busy = false;
    if (loggedIn)
        accept();
}

// Runs the whole log-in and returns true only when every required step has succeeded. It relies on
// btn_okClick for a chosen account set and freshly reset G_DbName and G_Server. Globals are filled
// as it goes, so after a false they hold values of the failed attempt until the next one replaces
// them.
bool tlogin::tryLogin()
{
    const AccountSetEntry entry = m_entries.at(currentAccountSet());
    // 4.
    G_Pwd() = GetMD5(m_password->text());
    G_MacAdd() = QString();
    // As typed for now; the query needs it, and step 12 replaces it with the stored spelling.
    G_UserId() = m_user->text().trimmed();
    // A database named on the command line takes precedence over that of the chosen account set.
    if (G_DbName().isEmpty())
        G_DbName() = entry.databaseName.trimmed();

    // 5. Where the log-in goes.
    const ServerTarget box = parseServerBox(m_server->text());
    if (g_net() || box.singleMachine) {
        // The server box can ask for single-machine mode too, so the flag is set to make the later
        // steps, such as the error check and the log-in log, take the same branch.
        g_net() = true;
        G_Server() = QStringLiteral("127.0.0.1");
        useInProcessServer(m_main->ensureDmServer());
    } else {
        const bool fromCommandLine = !G_Server().isEmpty();
        // A server from the command line goes before the box, and each has its own parser.
        const ServerTarget target = fromCommandLine ? parseCommandLineServer(G_Server()) : box;
        if (target.resolve) {
            const QString address = getserver(target.host, true);
            if (address.isEmpty())
                G_Server() = target.host;   // tried as typed
        } else {
            G_Server() = target.host;
        }
        // A port given with the server replaces the one from the settings; it must be set before
        // the open connection is compared below.
        if (target.port)
            G_SocketConnPort() = *target.port;
        // 6. The data channel.
        TcpCommandClient &client = G_DBTCP();
        // A connection to another server or port (an earlier log-in, the version query) is
        // not the one asked for now.
        if (client.connected()
            && (client.host() != G_Server() || client.port() != G_SocketConnPort()))
            client.disconnect();
        client.setHost(G_Server());
        // A client still connected after the check above already speaks to the wanted host and
        // port, so its connection is used again.
        if (!client.connected()) {
            client.setPort(G_SocketConnPort());
            if (!client.connectToHost(5000)) {
                DISPINFO(QStringLiteral("連接服務器失敗!"), 5);
                return false;
            }
        }
        useTcpServer();
    }

    // 7. The log-in query.
    zarvo::Dataset answer;
    // False means the query itself could not be carried out. Wrong credentials are a different
    // case: the query succeeds but returns no rows, which step 9 handles.
    if (!ThrGetLogin(answer, G_UserId(), G_Pwd(), G_DbName(), G_MacAdd())) {
        DISPINFO(QStringLiteral("連接服務器失敗!"), 5);
        m_password->setFocus();
        return false;
    }
    // 8. The server module of this computer could not open the account set.
    if (g_net() && answer.fieldCount() > 0
        && answer.field(0).name.compare(QLatin1String("ERRID"), Qt::CaseInsensitive) == 0) {
        // Here the answer describes an error instead of a user, recognised by the name of its
        // first column. It has to be caught before the columns below are read as user data.
        DISPINFO(errorMessage(answer.text(QStringLiteral("ERRMSG"))), 5);
        return false;
    }
    // 9. Refused.
    if (answer.isEmpty()) {
        m_password->selectAll();
        m_password->setFocus();
        DISPINFO(QStringLiteral("用戶或密碼錯誤,請重新輸入!"), 5);
        return false;
    }
    answer.first();
    const QString edition = entry.edition.trimmed();
    // 10. Warehouses.
    G_CKCOUNT_C() = false;
    // Only a warning, and only for editions 2 and 3: the log-in goes on.
    if ((edition == QLatin1String("3") || edition == QLatin1String("2"))
        && answer.asInteger(QStringLiteral("CKCOUNT_R")) == 0)
        DISPINFO(QStringLiteral("系統檢測到您對任何倉庫都沒有讀寫權限,您將不能對任何進銷存業務單據進行操作!\r\n"
                                "原因可能是以下其中一個：\r\n"
                                "1、沒有登記任何倉庫基本資料。請在基本資料->>倉庫基本資料 下至少登記一個倉庫\r\n"
                                "2、您啟用了倉庫權限控制，且當前登錄用戶沒有操作倉庫的權限。\r\n"
                                "請在參數設置下去掉倉庫權限控制 或者 在用戶資料里對當前用戶的倉庫權限進行設置!\r\n"),
                 5);
    // Only the value 1 sets these flags; any other number leaves them false.
    G_CKCOUNT_R() = answer.asInteger(QStringLiteral("CKCOUNT_R")) == 1;
    G_CKCOUNT_W() = answer.asInteger(QStringLiteral("CKCOUNT_W")) == 1;
    G_CKCOUNT_C() = answer.asInteger(QStringLiteral("CKCOUNT")) == 1;
    // 11. Number formats.
    auto format = [&](const char *column) {
        return numberFormat(answer.asInteger(QLatin1String(column)));
    };
    G_PriceFormat() = format("PriceLen");
    G_AmountFormat() = format("AmountLen");
    G_QtyFormat() = format("QtyLen");
    // Edition 3 does not use the format just built from QtyLen: it is emptied, and the number
    // itself goes to G_CM, held within 0 to 9, so 12 becomes 9 and -1 becomes 0.
    if (edition == QLatin1String("3")) {
        G_QtyFormat() = QString();
        G_CM() = int(std::clamp<qint64>(answer.asInteger(QStringLiteral("QtyLen")), 0, 9));
    }
    // 12. The user id as the account set keeps it: the box is upper case, the log-in matches
    // without regard to case, and later reads compare exactly.
    const QString storedId = answer.text(QStringLiteral("user_id")).trimmed();
    // With "Admin" stored and "ADMIN" in the box, G_UserId becomes "Admin". If the answer's id
    // differs by more than case, or is empty, the typed one stays.
    G_UserId() = storedId.compare(m_user->text().trimmed(), Qt::CaseInsensitive) == 0
                     ? storedId
                     : m_user->text().trimmed();
    G_UserName() = answer.text(QStringLiteral("user_name"));
    G_CHKCK() = answer.asInteger(QStringLiteral("CK_QS")) == 1;
    G_ckid() = answer.text(QStringLiteral("CK_ID"));
    G_CkName() = answer.text(QStringLiteral("CK_name"));
    // The first ten characters are the date part of a date with time; text that does not parse
    // gives an invalid QDate.
    G_JTdate() = QDate::fromString(answer.text(QStringLiteral("CK_END_DATE")).left(10), Qt::ISODate);
    G_CheckPXLN() = entry.edition;
    G_QJMONTH() = int(answer.asInteger(QStringLiteral("QJ_MONTH")));
    G_SK() = answer.asInteger(QStringLiteral("sk")) != 0;
    // Reads the flag set on the line before, so the two must stay in this order.
    G_SKSTR() = newDocumentState(G_SK(), edition);
    // 13.
    if (const qint64 port = answer.asInteger(QStringLiteral("MSGPORT")); port != 0)
        G_IndyTcpPort() = int(port);
    G_BM() = answer.text(QStringLiteral("BM_ID"));

    // 14. Rights; 15. modules.
    zarvo::Dataset rights;
    // From here on the queries use the stored spelling of the user id, so they must come after
    // step 12.
    if (!MAINGetUserRight(rights, G_UserId()))
        return false;
    zarvo::Dataset modules;
    if (!opensql(modules, QStringLiteral("211"),
                 QStringLiteral("SELECT mod_id,main_id,chs_name,Hint FROM sys_modul  where xh>0 "
                                "ORDER BY main_id,XH "),
                 0, 1, QString(), QString(), false, QStringLiteral("1")))
        return false;

    // 16. Log-in log (single-machine) or the server's clock (network).
    QString guid;
    if (g_net()) {
        guid = GetGuid();
        // The guid in this row is the one InitAfterLogin receives; in network mode that call gets
        // an empty one. The result is not tested, so a refused log row does not turn the user
        // away.
        ExecSql(ErrorDisplay::ByCaller, QString(), QString(), QString(),
                QStringLiteral("insert into sys_log_login (user_id, begindate, computer, guid) "
                               "values (")
                    + quoted(G_UserId()) + QStringLiteral(",getdate(),")
                    + quoted(GetLocalName().left(20)) + QLatin1Char(',') + quoted(guid)
                    + QLatin1Char(')'),
                0xFFFF, false, true, false, true);
    } else {
        const QString serverText = answer.text(QStringLiteral("serverdate"));
        // Nineteen characters cover date and time to the second, which cuts off a fraction such as
        // ".123".
        QDateTime serverNow = QDateTime::fromString(serverText.left(19),
                                                    QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // An answer holding only a date is completed with this computer's time of day. If the date
        // cannot be read either, the value stays invalid and the clock is left alone.
        if (!serverNow.isValid())
            serverNow = QDateTime(QDate::fromString(serverText.left(10), Qt::ISODate),
                                  QTime::currentTime());
        if (serverNow.isValid()) {
            // "Today" follows the server from now on, whether the clock can be set or not.
            zarvo::setServerTime(serverNow);
            const QString serverDate = serverNow.date().toString(QStringLiteral("yyyy-MM-dd"));
            // Only the dates are compared: a clock that is hours off on the same day is not
            // changed and gives no message.
            if (serverNow.date() != QDate::currentDate()) {
                setSystemClock(serverNow);
                DISPINFO(QStringLiteral("本機日期和服務器日期不相符!已將本機日期同步為服務器日期:")
                             + serverDate,
                         5);
            }
        }
    }

    // 17.
    try {
        m_main->InitAfterLogin(entry.name, guid, answer.text(QStringLiteral("PARAM")), modules,
                               rights, entry.version);
    } catch (...) {
        // A malformed company parameter ends in the error report; the dialog stays open.
        ui::reportUnhandled(std::current_exception());
        return false;
    }

    // 18. Favourites.
    zarvo::Dataset favourites;
    // The log-in counts as done only after this read. On failure the dialog stays open although
    // InitAfterLogin has run, so the next attempt can call it a second time.
    if (!opensql(favourites, QStringLiteral("211"),
                 QStringLiteral("SELECT mod_id,t FROM sys_user_cy WHERE (user_id=")
                     + quoted(G_UserId()) + QStringLiteral(")  ORDER BY mod_id")))
        return false;
    m_main->LoadFavourites(favourites);
    return true;
}

// Runs the dialog modally and returns true after a successful log-in. The caption must be copied
// out before the dialog goes out of scope; it is passed on after Cancel too, and a null pointer
// means the caller does not want it.
bool ShowLogin(TMainForm *mainForm, const QStringList &arguments, QString *caption)
{
    tlogin dialog(mainForm, arguments);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (caption)
        *caption = dialog.captionText();
    return ok;
}

} // namespace zarvo::shell
