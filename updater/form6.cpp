/*
 * The updater's window, usable by hand or as an automatic run. The constructor reads the settings
 * and fills in the address; SetRunParams may then replace the code and mode, and has to be called
 * before the start timer fires to affect the automatic run. Showing the window starts that timer,
 * and timerFired calls Download and Update in turn, the same methods the buttons use. These run on
 * the window's own thread, so they process events now and then to keep it painted.
 */
#include "updater/form6.h"

#include "common/dispinfo.h"
#include "common/inifile.h"
#include "common/machinename.h"
#include "updater/download.h"
#include "updater/resdb.h"
#include "updater/shortcuts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zarvo::update {
namespace {

// Removes every slash at the end, so that the path appended by the caller starts with exactly one.
QString trimmedHost(QString url)
{
    url = url.trimmed();
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

// Code "server" with host "srv" and port 8600 gives "srv:8600/update". Otherwise base "b/", digit
// "1" and code "3" give "b/Downloads/update13.rar".
QString startAddress(const QString &updateUrl, const QString &code, const QString &digit,
                     const QString &updateHost, int updatePort)
{
    if (code.compare(u"server", Qt::CaseInsensitive) == 0)
        return updateHost.trimmed() + u':' + QString::number(updatePort) + QStringLiteral("/update");
    return emptyBoxAddress(updateUrl, code, digit) + QStringLiteral(".rar");
}

// The digit goes before the code. This form has no ".rar", which startAddress adds.
QString emptyBoxAddress(const QString &updateUrl, const QString &code, const QString &digit)
{
    return trimmedHost(updateUrl) + QStringLiteral("/Downloads/update") + digit + code;
}

} // namespace zarvo::update

using namespace zarvo::update;

// The code and digit are needed before the address can be built, so they are read first.
TForm6::TForm6(const QString &programFolder, QWidget *parent)
    : QWidget(parent), m_folder(programFolder)
{
    setWindowTitle(QStringLiteral("自動更新 及 桌面圖標修復"));
    setObjectName(QStringLiteral("Form6"));
    // 1.
    m_digit = languageDigit();
    // 2.
    zarvo::IniFile ini(settingsPath());
    m_code = ini.readString(QStringLiteral("sys"), QStringLiteral("UpdateYw"));

    m_title = new QLabel(QStringLiteral("自 動 更 新 繫 統"), this);
    m_title->setAlignment(Qt::AlignCenter);
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setMinimumHeight(48);
    // The label receives the mouse events itself, so the window has to watch them to be dragged by
    // its title.
    m_title->installEventFilter(this);

    m_address = new QLineEdit(this);
    m_download = new QPushButton(QStringLiteral("開始下載"), this);
    auto *note = new QLabel(
        QStringLiteral("更新前請關閉運行中的繫統與收銀繫統，確定全部都關閉後點擊【開始更新】"), this);
    note->setWordWrap(true);
    m_update = new QPushButton(QStringLiteral("開始更新"), this);
    auto *repair = new QLabel(QStringLiteral("<a href=\"repair\">1、殺毒軟件誤殺 造成桌面圖標丟失或點擊打不開時 "
                                             ",點擊這裡進行修復</a>"),
                              this);
    auto *restore = new QLabel(QStringLiteral("<a href=\"restore\">2、數據庫還原繫統,單機版有效 "
                                              "（請在工程師指導下進行）</a>"),
                               this);
    m_check = new QCheckBox(QStringLiteral("啟動時自動檢測是否有新版本"), this);
    m_check->setChecked(ini.readBool(QStringLiteral("sys"), QStringLiteral("Update"), true));

    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(new QLabel(QStringLiteral("從地址："), this));
    addressRow->addWidget(m_address, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(addressRow);
    layout->addWidget(m_download);
    layout->addWidget(note);
    layout->addWidget(m_update);
    layout->addWidget(repair);
    layout->addWidget(restore);
    layout->addWidget(m_check);
    resize(520, 330);

    // 3.
    m_address->setText(startAddress(ini.readString(QStringLiteral("sys"), QStringLiteral("UpdateUrl")),
                                    m_code, m_digit,
                                    ini.readString(QStringLiteral("sys"), QStringLiteral("updatehost")),
                                    ini.readInteger(QStringLiteral("sys"), QStringLiteral("updateport"), 8600)));

    connect(m_download, &QPushButton::clicked, this, [this] { Download(); });
    connect(m_update, &QPushButton::clicked, this, [this] { Update(); });
    connect(repair, &QLabel::linkActivated, this, [this] { RepairShortcuts(); });
    connect(restore, &QLabel::linkActivated, this, [this] { OpenRestore(); });

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TForm6::timerFired);

    // Starts a program in the given folder, detached so that it outlives this window. It is a
    // member handed to RunUpdate, so the way of launching can be replaced.
    m_launch = [](const QString &program, const QString &folder) {
        return QProcess::startDetached(program, {}, folder);
    };
}

QString TForm6::settingsPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("ZARVO.DLL"));
}

// Mode and Third are taken over even when they are empty; only Code is optional.
void TForm6::SetRunParams(const QString &Code, const QString &Mode, const QString &Third)
{
    // An empty first argument keeps UpdateYw.
    if (!Code.isEmpty()) {
        m_code = Code;
        zarvo::IniFile ini(settingsPath());
        // The address contains the code, so it is rebuilt here; otherwise the box would still
        // point to the package of the previous code.
        m_address->setText(startAddress(ini.readString(QStringLiteral("sys"), QStringLiteral("UpdateUrl")),
                                        m_code, m_digit,
                                        ini.readString(QStringLiteral("sys"), QStringLiteral("updatehost")),
                                        ini.readInteger(QStringLiteral("sys"), QStringLiteral("updateport"), 8600)));
    }
    m_mode = Mode;
    m_third = Third;
}

// Waits in a nested event loop, so the window stays alive, and clicks or a close may be handled
// before this returns. With m_waitScale at 0 it only processes the pending events.
void TForm6::pause(int ms)
{
    const int wait = int(ms * m_waitScale);
    if (wait <= 0) {
        QApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
}

void TForm6::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window gets a show event each time it reappears; the flag keeps the automatic run to one
    // per window.
    if (!m_timerStarted) {
        m_timerStarted = true;
        m_timer->start(int(1000 * m_waitScale));
    }
}

// Outside AUTO mode, or without a code, it only reports that it is done and leaves the window to
// the user. At a scale of 1 the download starts about three seconds after showing: one from the
// timer and two from the pauses. autoRunDone is emitted on every path and does not tell whether
// the update succeeded.
void TForm6::timerFired()
{
    m_timer->stop();
    pause(1000);
    if (m_code.isEmpty() || m_mode.compare(u"AUTO", Qt::CaseInsensitive) != 0) {
        emit autoRunDone();
        return;
    }
    pause(1000);
    m_downloaded = false;
    QApplication::processEvents();
    // Code "99" goes straight to Update without downloading anything.
    if (m_code != u"99") {
        Download();
        QApplication::processEvents();
        // Cleared above and set only by a completed download, so both a failure and a NET command
        // end the run here.
        if (!m_downloaded) {
            emit autoRunDone();
            return;
        }
    }
    Update();
    emit autoRunDone();
}

// Returns true only when the archive and its signature have both arrived. The button's caption
// doubles as the status line.
bool TForm6::Download()
{
    zarvo::IniFile ini(settingsPath());
    // 1.
    if (m_address->text().trimmed().isEmpty())
        m_address->setText(emptyBoxAddress(ini.readString(QStringLiteral("sys"), QStringLiteral("UpdateUrl")),
                                           m_code, m_digit));
    // 2.
    const bool automatic = m_mode.compare(u"AUTO", Qt::CaseInsensitive) == 0;
    const QString busy = automatic ? QStringLiteral("系統自動升級中(約 1 分鐘).請勿關閉本窗口!")
                                   : QStringLiteral("正在下載!請稍候......");
    m_download->setText(busy);
    QApplication::processEvents();
    // 3.
    const QString command = m_address->text().trimmed().toUpper();
    // The address box also accepts a command. "net=1", in any case and with blanks around it,
    // stores NET as "1" and downloads nothing, hence the false.
    if (command == u"NET=0" || command == u"NET=1") {
        const bool single = command == u"NET=1";
        if (!ini.writeString(QStringLiteral("sys"), QStringLiteral("NET"), single ? QStringLiteral("1")
                                                                                   : QStringLiteral("0")))
            m_download->setText(QStringLiteral("寫入設置文件失敗!請確認程序目錄可寫!"));
        else
            m_download->setText(single ? QStringLiteral("已轉成單機版本!") : QStringLiteral("已轉成網絡版本!"));
        return false;
    }
    // 4.
    UpdateSource source;
    // Both sources are filled in, but FetchUpdate takes the TCP route whenever updatehost is set,
    // and the address in the box then plays no part.
    source.url = m_address->text().trimmed();
    source.tcpHost = ini.readString(QStringLiteral("sys"), QStringLiteral("updatehost")).trimmed();
    source.tcpPort = ini.readInteger(QStringLiteral("sys"), QStringLiteral("updateport"), 8600);
    QElapsedTimer shown;
    shown.start();
    const DownloadResult r = FetchUpdate(m_folder, source, [&](qint64 received, qint64 total) {
        // Data can arrive in many small blocks, so the caption changes at most once every 100 ms.
        if (shown.elapsed() < 100)
            return;
        shown.restart();
        // 300 of 1200 bytes shows 25%. Without a known total, 2048 bytes shows 2 KB.
        m_download->setText(total > 0 ? QStringLiteral("%1 %2%").arg(busy).arg(received * 100 / total)
                                      : QStringLiteral("%1 %2 KB").arg(busy).arg(received / 1024));
        QApplication::processEvents();
    });
    if (!r.ok) {
        m_download->setText(QStringLiteral("更新文件下載失敗!點擊重新下載!"));
        // The caption stays general, and the actual cause can be read in the tooltip.
        m_download->setToolTip(r.error);
        return false;
    }
    m_download->setText(QStringLiteral("文件下載完成!"));
    m_download->setToolTip(QString());
    m_downloaded = true;
    if (!source.tcpHost.isEmpty())
        pause(2000);
    return true;
}

// Returns true only after a successful run, when the window has been closed. Otherwise a message
// is shown and the window stays open for another try.
bool TForm6::Update()
{
    zarvo::IniFile ini(settingsPath());
    // The name is held only for the run: a server started later must still get it.
    zarvo::MachineName name(zarvo::serverMachineName());
    // A claim that fails is taken as a sign that the server is present on this machine, and
    // RunUpdate is told so.
    const bool serverHere = !name.claim();
    const UpdateRun run = RunUpdate(m_folder, m_code, ini.readString(QStringLiteral("sys"), QStringLiteral("NET")),
                                    serverHere, m_launch);
    if (run.blocked) {
        DISPINFO(run.message, 5);   // "系統提示"
        return false;
    }
    if (!run.caption.isEmpty())
        setWindowTitle(run.caption);
    // A run that is ok but started no program counts as a failure, except for code "99", where ok
    // is enough.
    if (!run.ok || (!run.started && m_code != u"99")) {
        DISPINFO(run.message, 4);
        return false;
    }
    // Keeps the window and its new caption visible for five seconds before closing, scaled like
    // the other waits.
    if (m_code == u"99")
        pause(5000);
    // Passes through closeEvent, so the check box is saved here too.
    close();
    return true;
}

void TForm6::RepairShortcuts()
{
    // m_desktop takes precedence over the system's desktop folder when it is set.
    const QString desktop = m_desktop.isEmpty() ? GetShellFolder(QStringLiteral("Desktop")) : m_desktop;
    DISPINFO(RepairDesktopShortcuts(m_folder, desktop), 5);
}

void TForm6::OpenRestore()
{
    // exec() returns only when the dialog is closed, so it can live on the stack.
    tRES_DB restore(m_folder, this);
    restore.exec();
}

// Saves the start-up check on every close, whether by the user, by Escape or by Update.
void TForm6::closeEvent(QCloseEvent *event)
{
    zarvo::IniFile ini(settingsPath());
    ini.writeBool(QStringLiteral("sys"), QStringLiteral("Update"), m_check->isChecked());   // failure ignored
    QWidget::closeEvent(event);
}

void TForm6::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget does not close on Escape by itself, unlike a QDialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The press stores the pointer's offset from the window corner, and each move subtracts it. With
// the pointer at (500,300) and the corner at (420,280) the offset is (80,20), so moving the
// pointer to (510,300) puts the corner at (430,280). The frame's corner is used because move()
// places the frame.
bool TForm6::eventFilter(QObject *watched, QEvent *event)
{
    // The title drags the window.
    if (watched == m_title) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton)
                m_dragFrom = e->globalPosition().toPoint() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->buttons() & Qt::LeftButton)
                move(e->globalPosition().toPoint() - m_dragFrom);
        }
    }
    // The event is passed on rather than swallowed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}
