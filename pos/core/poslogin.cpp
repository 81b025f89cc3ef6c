/*
 * Checks a cashier's log-in, ties this computer to a terminal number and repairs the local store.
 * PosLogin::login goes either to the local copy or through connectOnline to a server, and both
 * routes end in finish, which checks the till right and fills the session. When the server's
 * terminal row does not match this computer, login returns a list of warehouses instead, and
 * TerminalRegistration takes over: prepare first, then registerTerminal, then a new log-in. The
 * steps share process-wide globals such as g_net(), ftj() and G_UserId(), which must be set before
 * the server is asked.
 */
#include "poslogin.h"

#include "poslog.h"
#include "sysglobal.h"

#include "common/adapter.h"
#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/inifile.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"
#include "platform/server/engine/password.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <ctime>

namespace zarvo::pos {

namespace {

const QString kWrongPassword = QStringLiteral("用戶或密碼錯誤,請重新輸入!");
const QString kNoConnection = QStringLiteral("連接服務器失敗!");

void systemClock(const QDateTime &when)
{
    timespec ts{};
    ts.tv_sec = when.toSecsSinceEpoch();
    (void)clock_settime(CLOCK_REALTIME, &ts);   // only root may; failure is ignored
}

QString singleMachineError(const QString &text)
{
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("系統運行錯誤：") + br + text + br
           + QStringLiteral("請先關閉軟件，重新運行一次即可正常運行，如重新運行后還報錯誤，請按以下方法解決：") + br
           + QStringLiteral("原因可能是以下其中一個：") + br
           + QStringLiteral("1、您是否安裝在中文路徑下？（如：d:\\軟件\\服裝軟件\\）中文路徑可能會造成數據庫無法啟動。") + br
           + QStringLiteral("2、軟件啟動時某些殺軟，防火墻會報毒或開啟(8666端口)之類提示，如果您禁止了，同樣會造成數據庫無法運行。") + br
           + br + QStringLiteral("快速解決辦法：") + br
           + QStringLiteral("重新安裝一份軟件路徑選擇D:\\ZARVO\\下，重新運行軟件，當殺毒軟件報開啟8666端口時選擇允許。") + br;
}

// The ending ",1" marks a single-machine installation, so "shop,1" is not a host with port 1;
// connectOnline accepts typed ports only above 100.
bool isSingleMachineText(const QString &serverText)
{
    return serverText.trimmed().endsWith(QLatin1String(",1"));
}

QString offlineLoginSql(const QString &user)
{
    // The password is checked against the slow hash afterwards; the copy holds no plain digest.
    return QStringLiteral("SELECT * FROM (SELECT 0 AS I,user_id,user_name,pos_qs,password FROM "
                          "SYS_USER where (t=1) and user_id=")
           + quoted(user)
           + QStringLiteral(") A LEFT JOIN (select 0 AS J, AA.CK_ID,AA.CK_NAME,AA.ZD_ID,"
                            "AA.ZD_NAME,AA.DB,AA.T AS ZD_T,AA.ZD_KEY,sys_co.param from SYS_CO "
                            "CROSS JOIN (SELECT D701.*, D1007.CK_NAME FROM D701 INNER JOIN  "
                            "D1007 ON D701.CK_ID = D1007.CK_ID) AA ) CC ON A.I=CC.J ");
}

// The two halves exclude each other through SYS_CO.CK_QS: with a row holding 1 the user sees only
// the warehouses granted in VIEW_CK, without one the list is all of D1007.
QString warehousesSql(const QString &user)
{
    return QStringLiteral("SELECT CK_ID, CK_NAME FROM VIEW_CK WHERE user_id=") + quoted(user)
           + QStringLiteral(" AND EXISTS (SELECT 1 FROM SYS_CO WHERE CK_QS=1) UNION ALL "
                            "SELECT CK_ID, CK_NAME FROM D1007 WHERE NOT EXISTS "
                            "(SELECT 1 FROM SYS_CO WHERE CK_QS=1) ORDER BY CK_ID");
}

} // namespace

// The prefix takes 4 of the 20 characters, so at most 16 of the computer name remain.
QString posComputerName() { return (QStringLiteral("POS:") + GetLocalName()).left(20); }

PosLogin::PosLogin(TFrm_Sys_Global &global, const QString &programFolder)
    : setSystemClock(systemClock), m_global(global), m_folder(programFolder)
{
}

// Shows the text at once and also returns it, so callers need not display it again.
// checkRepairRight uses it for the display alone and drops the answer.
LoginAnswer PosLogin::refuse(const QString &text)
{
    DISPINFO(text, 5);
    LoginAnswer a;
    a.message = text;
    return a;
}

// Chooses the data channel for all later server calls. The single-machine branch sets g_net() and
// leaves it set, so later log-ins take this branch whatever server text is typed, and login skips
// its clock step.
bool PosLogin::connectOnline(const QString &serverText)
{
    if (isSingleMachineText(serverText) || g_net()) {
        g_net() = true;
        G_Server() = QStringLiteral("127.0.0.1");
        TDmServer *server = inProcessServer ? inProcessServer() : nullptr;
        if (!server)
            return false;
        useInProcessServer(server);
        return true;
    }
    const QString text = serverText.trimmed();
    const QString host = text.section(QLatin1Char(','), 0, 0).trimmed();
    // "shop,9000" gives host "shop" and port 9000. A port that is not a number or is 100 or less
    // is ignored, and the port login took from the settings stays in force.
    if (text.contains(QLatin1Char(','))) {
        bool ok = false;
        const int port = text.section(QLatin1Char(','), 1, 1).trimmed().toInt(&ok);
        if (ok && port > 100)
            G_SocketConnPort() = port;
    }
    if (getserver(host, true).isEmpty())
        G_Server() = host;   // tried as typed
    TcpCommandClient &client = G_DBTCP();
    // An open link is reused only when host and port are both unchanged; otherwise it is closed
    // here, so that the block below connects to the new target.
    if (client.connected() && (client.host() != G_Server() || client.port() != G_SocketConnPort()))
        client.disconnect();
    client.setHost(G_Server());
    if (!client.connected()) {
        client.setPort(G_SocketConnPort());
        if (!client.connectToHost(5000))
            return false;
    }
    useTcpServer();
    return true;
}

LoginAnswer PosLogin::login(const QString &serverText, const QString &userText,
                            const QString &password, bool offline)
{
    const QString user = userText.trimmed();
    const bool singleMachine = g_net() || isSingleMachineText(serverText);
    if (!offline && !singleMachine && serverText.trimmed().isEmpty())
        return refuse(QStringLiteral("請輸入服務器名稱或IP地址!"));
    if (user.isEmpty())
        return refuse(QStringLiteral("請輸入用戶號"));

    // Read afresh on each log-in, so a changed settings file takes effect without a restart. The
    // ports are set before connectOnline, because a typed port has to override the one stored
    // here.
    const PosSettings settings = readPosSettings(m_folder);
    G_CheckPXLN() = QStringLiteral("3");
    G_DbName() = settings.dbName;
    G_SocketConnPort() = settings.dataPort;
    G_IndyTcpPort() = settings.msgPort;
    const QString md5 = GetMD5(password);

    if (offline) {
        Dataset row;
        QString error;
        if (!m_global.openLocal(row, offlineLoginSql(user), &error))
            return refuse(QStringLiteral("離線文件錯誤: ") + error);
        // An unknown user and a wrong password take the same path. The SQL also returns only users
        // with t=1, so a user with another t ends here as well.
        const bool passwordOk =
            !row.isEmpty() && verifyPasswordMd5(row.value(0, QStringLiteral("password")).toString(), md5);
        if (!passwordOk) {
            // An empty SYS_CO means that no synchronised data is held, which is also the state
            // after clearOfflineData. That case gets its own message, because typing another
            // password would not help.
            Dataset co;
            m_global.openLocal(co, QStringLiteral("select * from SYS_CO "));
            if (co.isEmpty())
                return refuse(QStringLiteral("系統無離線數據!原因：1、您至少與服務器進行一次同步數據!"
                                             "2、最后一次與服務器同步不成功!"));
            return refuse(kWrongPassword);
        }
        // Only the terminal this computer was registered as, and only while it is in use.
        const QString zdId = row.value(0, QStringLiteral("ZD_ID")).toString();
        if (zdId.isEmpty()
            || row.value(0, QStringLiteral("ZD_KEY")).toString() != settings.terminalKey)
            return refuse(QStringLiteral("本機沒有已注冊的離線終端信息!請先連線登錄并同步數據!"));
        if (row.value(0, QStringLiteral("ZD_T")).toLongLong() != 0)
            return refuse(QStringLiteral("該終端機已被停用!請聯系管理員!"));
        // Set before finish, which puts ftj() back to 0 if the user lacks the till right.
        // G_UserId() is not touched on this route until finish takes it from the stored row.
        ftj() = 1;
        ftjlogin() = false;
        return finish(row, true);
    }

    // These globals are filled before the connection is made and the log-in is sent; they keep the
    // attempted user even when the log-in is then refused.
    G_Pwd() = md5;
    G_MacAdd() = settings.terminalKey;
    G_UserId() = user;
    if (!connectOnline(serverText))
        return refuse(kNoConnection);
    Dataset row;
    if (!ThrGetLogin(row, user, md5, G_DbName(), settings.terminalKey))
        return refuse(kNoConnection);
    // In a single-machine installation a first column named ERRID marks an error report, not a
    // user row. It is tested before the checks below, which would read its columns as log-in data.
    if (g_net() && row.fieldCount() > 0
        && row.field(0).name.compare(QLatin1String("ERRID"), Qt::CaseInsensitive) == 0)
        return refuse(singleMachineError(row.value(0, QStringLiteral("ERRMSG")).toString()));
    if (row.isEmpty())
        return refuse(kWrongPassword);
    // A null ZD_T reads as 0, so a computer without a terminal is not taken for a disabled one and
    // goes on to the registration check.
    if (row.value(0, QStringLiteral("ZD_T")).toLongLong() != 0)
        return refuse(QStringLiteral("該終端機已被停用!請聯系管理員!"));
    if (!g_net()) {
        // The pattern is exactly 19 characters long, so "2024-05-06 07:08:09.123" loses its ".123"
        // before parsing. Text that does not parse leaves both clocks alone.
        const QString serverText19 = row.value(0, QStringLiteral("serverdate")).toString().left(19);
        const QDateTime serverNow =
            QDateTime::fromString(serverText19, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (serverNow.isValid()) {
            zarvo::setServerTime(serverNow);
            // The server time is taken over on each valid answer, but the computer's clock is set
            // only when the day differs; a gap of hours within the same day is left as it is.
            if (serverNow.date() != QDate::currentDate()) {
                if (setSystemClock)
                    setSystemClock(serverNow);
                DISPINFO(QStringLiteral("本機日期和服務器日期不相符!已將本機日期同步為服務器日期:")
                             + serverNow.toString(QStringLiteral("yyyy-MM-dd")),
                         5);
            }
        }
    }
    // The password was right, but this computer is not the terminal the server returned, or there
    // is none. The answer carries the warehouses in the form prepare() takes, and no session is
    // opened: finish is not called and ftj() stays as it was.
    if (row.value(0, QStringLiteral("ZD_KEY")).toString() != settings.terminalKey
        || row.value(0, QStringLiteral("ZD_ID")).toString().isEmpty()) {
        LoginAnswer a;
        Dataset warehouses;
        if (!m_global.OpenDualSql(warehouses, warehousesSql(user), false) || warehouses.isEmpty())
            return refuse(QStringLiteral("您沒有讀寫倉庫的權限,需要管理員授權至少一個以上【倉庫】的讀寫權限!"));
        a.warehouses = warehouses.toResultSet();
        a.outcome = LoginAnswer::NeedsRegistration;
        return a;
    }
    ftj() = 0;
    ftjlogin() = true;
    return finish(row, false);
}

// Common end of both routes. The first character of pos_qs must be "1" or the log-in is refused,
// and then the flags login has just set are reset, so that a refused user leaves no offline state
// behind.
LoginAnswer PosLogin::finish(const Dataset &row, bool offline)
{
    auto text = [&](const char *column) { return row.value(0, QLatin1String(column)).toString(); };
    const QString rights = text("pos_qs");
    if (rights.left(1) != QLatin1String("1")) {
        ftj() = 0;
        ftjlogin() = false;
        return refuse(QStringLiteral("您沒有收銀的權限!請與系統管理員聯系!"));
    }
    LoginAnswer a;
    a.outcome = LoginAnswer::LoggedIn;
    // Handed on unparsed; PosApp::InitAfterLogin applies it to the session.
    a.param = text("PARAM");
    PosSession &s = a.session;
    s.rights = rights;
    s.terminalId = text("ZD_ID");
    s.terminalName = text("ZD_NAME");
    s.warehouseId = text("CK_ID");
    s.warehouseName = text("CK_NAME");
    s.shiftEnabled = row.value(0, QStringLiteral("DB")).toLongLong() != 0;
    s.loggedInOnline = !offline;
    // A new guid for each log-in. It is the key by which PosApp::CloseLoginLog finds the row that
    // writeLoginLog inserts, so both must be given the same value.
    s.loginGuid = GetGuid();
    // The stored spelling of the user id replaces the typed one; an empty column leaves G_UserId()
    // unchanged.
    const QString stored = text("user_id").trimmed();
    if (!stored.isEmpty())
        G_UserId() = stored;
    G_UserName() = text("user_name");
    IniFile ini(settingsPath(m_folder));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("POSID"), s.terminalId + QLatin1Char(' ') + s.terminalName);
    // An empty text stands for shifts being enabled; otherwise the notice itself is stored.
    ini.writeString(QStringLiteral("POS"), QStringLiteral("DB"),
                    s.shiftEnabled ? QString() : QStringLiteral("本機未啟用【當班】功能!"));
    return a;
}

// Inserts the opening row that CloseLoginLog later completes by guid. Offline the till's own time
// is written as a literal; in a single-machine installation the database supplies it through
// getdate().
void PosLogin::writeLoginLog(const QString &user, const QString &guid, bool offline)
{
    if (!offline && !g_net())
        return;   // the server logs a network log-in itself
    const QString time =
        offline ? quoted(zarvo::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                : QStringLiteral("getdate()");
    m_global.ExecDualSql(QStringLiteral("711"), QString(), QString(),
                         QStringLiteral("insert into sys_log_login (user_id, begindate, computer, guid) values (")
                             + quoted(user) + QLatin1Char(',') + time + QLatin1Char(',')
                             + quoted(posComputerName()) + QLatin1Char(',') + quoted(guid)
                             + QLatin1Char(')'),
                         0, false, false, offline ? QStringLiteral("1") : QStringLiteral("0"));
}

// Verifies a user for the repair without logging in: finish is not reached, so no session is made
// and the terminal settings are not written. The connection and the user globals do stay as set
// here.
bool PosLogin::checkRepairRight(const QString &serverText, const QString &userText,
                                const QString &password)
{
    const QString user = userText.trimmed();
    if (user.isEmpty()) {
        refuse(QStringLiteral("請輸入用戶號"));
        return false;
    }
    const PosSettings settings = readPosSettings(m_folder);
    G_CheckPXLN() = QStringLiteral("3");
    G_DbName() = settings.dbName;
    G_SocketConnPort() = settings.dataPort;
    G_IndyTcpPort() = settings.msgPort;
    // The key comes from the network adapter, not from the settings, and no terminal match is
    // tested below, so the check does not depend on this computer being registered. Quotes are
    // removed, the length is held to 29, and a fixed text replaces an empty result.
    QString key = GetAdapterAddress(0).remove(QLatin1Char('\'')).left(29);
    if (key.isEmpty())
        key = QStringLiteral("ZARVO");
    const QString md5 = GetMD5(password);
    G_Pwd() = md5;
    G_MacAdd() = key;
    G_UserId() = user;
    if (!connectOnline(serverText)) {
        refuse(kNoConnection);
        return false;
    }
    Dataset row;
    if (!ThrGetLogin(row, user, md5, G_DbName(), key)) {
        refuse(kNoConnection);
        return false;
    }
    if (row.isEmpty() || row.hasField(QStringLiteral("ERRID"))) {
        refuse(QStringLiteral("【離線數據庫修復】需要權限的驗證，請使用擁有該權限的用戶并錄入正確的密碼!"));
        return false;
    }
    // Index 16 counts from zero, so this is the 17th character of the rights text. A shorter text
    // yields an empty string and is refused.
    if (row.value(0, QStringLiteral("pos_qs")).toString().mid(16, 1) != QLatin1String("1")) {
        refuse(QStringLiteral("您沒有【離線數據庫修復】的權限!請與系統管理員聯系!"));
        return false;
    }
    return true;
}

// ---- registration ----------------------------------------------------------------------------

TerminalRegistration::TerminalRegistration(TFrm_Sys_Global &global, const QString &programFolder)
    : m_global(global), m_folder(programFolder)
{
}

// Must succeed before registerTerminal, which refuses while m_warehouses is empty. False means
// that the terminal list could not be read; a failed number query only leaves the proposal at
// "100".
bool TerminalRegistration::prepare(const ResultSet &warehouses)
{
    if (!opensql(m_terminals, QStringLiteral("D711"),
                 QStringLiteral("SELECT ZD_ID, ZD_NAME, CK_ID, BDATE FROM D701 ORDER BY ZD_ID")))
        return false;
    m_terminals.setCaption(QStringLiteral("ZD_ID"), QStringLiteral("終端號"));
    m_terminals.setCaption(QStringLiteral("ZD_NAME"), QStringLiteral("名稱"));
    m_terminals.setCaption(QStringLiteral("CK_ID"), QStringLiteral("倉庫"));
    m_terminals.setCaption(QStringLiteral("BDATE"), QStringLiteral("注冊日期"));
    m_warehouses.load(warehouses);
    Dataset max;
    m_proposal = QStringLiteral("100");
    if (opensql(max, QStringLiteral("D711"),
                QStringLiteral("SELECT MAX(CAST(ZD_ID AS integer)) + 1 AS a FROM D701"))
        && !max.isEmpty()) {
        // A highest number of 142 proposes 143. An empty table gives null, and a result below 100
        // is passed over because it would not have three digits; both keep "100".
        const QVariant v = max.value(0, QStringLiteral("a"));
        if (!v.isNull() && v.toLongLong() >= 100)
            m_proposal = QString::number(v.toLongLong());
    }
    return true;
}

// Each round keeps 8 of 16 zero-padded hex digits, so a three-digit number yields a key of 3 + 3 *
// 8 = 27 characters. The number in front keeps keys of different terminals apart.
QString TerminalRegistration::newTerminalKey(const QString &number)
{
    QString hex;
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 3; ++i)
        hex += QStringLiteral("%1").arg(random->generate64(), 16, 16, QLatin1Char('0')).left(8);
    return number + hex.toUpper();
}

// Registers a new number or binds this computer to an existing one. Invalid is returned before the
// settings file is touched, so a refused attempt leaves the present registration in place.
TerminalRegistration::Result TerminalRegistration::registerTerminal(
    const QString &numberText, const QString &name, const QString &keyText,
    const QString &warehouseId, bool shifts)
{
    const QString number = numberText.trimmed();
    static const QRegularExpression threeDigits(QStringLiteral("^\\d{3}$"));
    if (!threeDigits.match(number).hasMatch()) {
        DISPINFO(QStringLiteral("編號必須是一個三位的數字!"), 5);
        return Invalid;
    }
    if (m_warehouses.isEmpty()) {
        DISPINFO(QStringLiteral("系統沒有登記倉庫,您在倉庫基礎資料至少定義一個倉庫!"), 5);
        return Invalid;
    }
    if (warehouseId.trimmed().isEmpty()) {
        DISPINFO(QStringLiteral("您必須指定一個終端倉庫!"), 5);
        return Invalid;
    }
    QString key = newTerminalKey(number);
    m_name = name.left(30);
    m_shift = shifts;
    Dataset existing;
    if (!opensql(existing, QStringLiteral("D711"),
                 QStringLiteral("SELECT * FROM D701 WHERE ZD_ID=") + quoted(number)))
        return Invalid;
    Result result = Registered;
    // A taken number can be claimed only with its stored key. The terminal then keeps its stored
    // key, name and shift setting, and the name, warehouse and shift arguments have no effect on
    // its D701 row.
    if (!existing.isEmpty()) {
        const QString typed = keyText.trimmed();
        if (typed.isEmpty()) {
            DISPINFO(QStringLiteral("已存在的終端編號!請重新指定一個編號，或者錄入該終端號的驗證碼(不可為空)!"), 5);
            return Invalid;
        }
        const QString stored = existing.value(0, QStringLiteral("ZD_KEY")).toString();
        if (typed != stored) {
            DISPINFO(QStringLiteral("錄入的驗證碼不符，請重新錄入!"), 5);
            return Invalid;
        }
        key = stored;
        m_shift = existing.value(0, QStringLiteral("DB")).toLongLong() != 0;
        m_name = existing.value(0, QStringLiteral("ZD_NAME")).toString();
        result = Rebound;
    } else {
        const QString answer = ExecSql(
            QStringLiteral("d711"), QStringLiteral("E"), QString(),
            QStringLiteral("insert into d701(CK_ID, ZD_ID, ZD_NAME, ZD_KEY,db, BDATE, EDATE) values (")
                + quoted(warehouseId.trimmed()) + QLatin1Char(',') + quoted(number) + QLatin1Char(',')
                + quoted(m_name) + QLatin1Char(',') + quoted(key) + QLatin1Char(',')
                + (shifts ? QStringLiteral("1") : QStringLiteral("0"))
                + QStringLiteral(",getdate(),getdate());"),
            0xFFFF, false, true, false, true);
        if (answer != QLatin1String("Y"))
            return Invalid;   // ExecSql showed the refusal; nothing else changes
    }
    m_key = key;

    // Bill numbers go on from the terminal's highest saved bill.
    m_nextSeq = 10000000;
    Dataset last;
    if (opensql(last, QStringLiteral("711"),
                QStringLiteral("SELECT MAX(NOID) AS NOID FROM D712 WHERE (NOID LIKE ")
                    + quoted(number + QLatin1Char('%')) + QStringLiteral(")"))
        && !last.isEmpty()) {
        // Characters 0 to 2 are the terminal number and the next 8 the sequence: "10010000042"
        // gives 10000042, so the next is 10000043. Without bills MAX is null, the conversion fails
        // and 10000000 stands.
        const QString noid = last.value(0, QStringLiteral("NOID")).toString();
        bool ok = false;
        const qint64 seq = noid.mid(3, 8).toLongLong(&ok);
        if (ok)
            m_nextSeq = seq + 1;
    }
    // Written only once D701 holds the number with this key, so the file does not name a terminal
    // the server refused.
    IniFile ini(settingsPath(m_folder));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("POSNOID"), QString::number(m_nextSeq));
    ini.writeString(QStringLiteral("POS"), QStringLiteral("macaddress"), m_key);

    if (DISPINFO(QStringLiteral("成功注冊終端信息!請重新登錄! 是否清除離線數據？\r\n"
                                "如果現在開始正式使用，請選擇[是],如果有未上傳的離線數據，請選取擇[否]"),
                 2)
        == QLatin1Char('y')) {
        // The second message appears only when something was kept, since those bills and
        // hand-overs still have to be uploaded.
        int bills = 0, handOvers = 0;
        if (clearOfflineData(m_global, &bills, &handOvers) && (bills > 0 || handOvers > 0))
            DISPINFO(QStringLiteral("離線數據已清除，未上傳的離線單據%1張、交班記錄%2條已保留，請于連線后上傳!")
                         .arg(bills)
                         .arg(handOvers),
                     5);
    }
    return result;
}

// Keeps the rows with t=0, the ones pendingUploads counts, and deletes the others. They are
// counted before the delete, and the counts are handed out even if the delete then fails.
bool TerminalRegistration::clearOfflineData(TFrm_Sys_Global &global, int *keptBills,
                                            int *keptHandOvers)
{
    const RepairCounts kept = pendingUploads(global);
    if (keptBills)
        *keptBills = kept.bills;
    if (keptHandOvers)
        *keptHandOvers = kept.handOvers;
    return global.ExecDualSql(
               QStringLiteral("711"), QStringLiteral("E"), QString(),
               QStringLiteral("delete from sys_co;delete from db_info;"
                              "delete from d712a where noid in (select noid from d712 where t<>0);"
                              "delete from d712 where t<>0;delete from d703 where t<>0;"
                              "delete from sys_user;delete from d701;delete from d1007;"),
               0, false, false, QStringLiteral("2"))
           == QLatin1String("Y");
}

// ---- repair ------------------------------------------------------------------------------------

RepairCounts pendingUploads(TFrm_Sys_Global &global)
{
    // A query that fails leaves its count at 0, the same value as nothing pending.
    RepairCounts counts;
    Dataset d;
    if (global.openLocal(d, QStringLiteral("select count(*) as c from d712 WHERE T=0")) && !d.isEmpty())
        counts.bills = int(d.value(0, QStringLiteral("c")).toLongLong());
    if (global.openLocal(d, QStringLiteral("select count(*) as c from d703 WHERE T=0")) && !d.isEmpty())
        counts.handOvers = int(d.value(0, QStringLiteral("c")).toLongLong());
    return counts;
}

// Replaces the local store by the clean copy, but only after a backup has been made. The
// connection is closed on the way and not reopened, whether the repair succeeds or fails, so the
// program has to be restarted; both messages ask for that.
bool repairLocalStore(TFrm_Sys_Global &global, QString *backupPath)
{
    const QString failed = QStringLiteral("替換文件失敗! 為保證離線文件還能鏈接! 請重新運行系統!");
    const QDir dir(global.programFolder());
    const QString store = global.storePath();
    const QString clean = dir.filePath(QLatin1String(kCleanStoreFile));
    const QString backup =
        store + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString error;
    // The dated backup first, through the backup API while the store is still open; a store
    // too damaged for it is copied file by file. Without a backup nothing is replaced.
    bool saved = QFileInfo::exists(store) ? false : true;
    if (!saved && global.isLocalDbConnected())
        saved = global.store().backupTo(backup, &error);
    // Closed only after the backup API had its turn, since that needs the open store, and before
    // the files are copied or replaced.
    global.ConnectLocalDb(false);
    if (!saved) {
        saved = QFile::copy(store, backup);
        // SQLite may hold committed changes in -wal, so it belongs to the backup. The suffix goes
        // after the dated name, which keeps the copied files together as one database; one failed
        // copy makes the whole backup count as failed.
        for (const char *suffix : {"-wal", "-shm"})
            if (saved && QFileInfo::exists(store + QLatin1String(suffix)))
                saved = QFile::copy(store + QLatin1String(suffix), backup + QLatin1String(suffix));
    }
    if (!saved || !QFileInfo::exists(clean)) {
        appendPosLog(global.programFolder(), QStringLiteral("離線文件修復失敗: ") + error + QStringLiteral("\r\n"));
        DISPINFO(failed, 4);
        return false;
    }
    if (backupPath)
        *backupPath = backup;
    // The clean copy lands beside the store first and replaces it (with its -wal/-shm) at once.
    if (!LocalStore::copyStore(clean, store, &error)) {
        appendPosLog(global.programFolder(), QStringLiteral("離線文件修復失敗: ") + error + QStringLiteral("\r\n"));
        DISPINFO(failed, 4);
        return false;
    }
    DISPINFO(QStringLiteral("替換文件成功! 系統將自動關閉，請重新運行!"), 5);
    return true;
}

} // namespace zarvo::pos
