/*
 * Runs the windows of the users' chat over one message channel. Sending goes out through TCPsend;
 * what comes back enters through showReceivedMessage and showOnlineUsers, which pass it to the
 * window concerned. The conversation view holds just what was sent or received while it was open;
 * the history window reads older text from SYS_MSG. The windows share the settings path and the
 * pointer to the one online-user window, both kept in function-local statics. A send that throws
 * SilentAbort ends quietly and leaves the typed text in place.
 */
#include "chat.h"

#include "common/dispinfo.h"
#include "common/frame.h"
#include "common/inifile.h"
#include "common/session_globals.h"
#include "common/silentabort.h"
#include "common/sqlliteral.h"
#include "platform/kemo/dataaccess.h"
#include "platform/kemo/dataset.h"
#include "platform/kemo/globals.h"
#include "platform/kemo/utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zarvo::shell {

namespace {

// Empty until setChatSettingsFile is called; code that reads or writes MSG_TOP tests for that
// first and then skips the file.
QString &settingsFile()
{
    static QString path;
    return path;
}

// The window deletes itself on closing and the QPointer then turns null, so a null test is the
// test for "not open" and no close handler has to reset it.
QPointer<tonlineuser> &onlineWindow()
{
    static QPointer<tonlineuser> window;
    return window;
}

// Shared by the online list and the group-send table, so a change of the filter T = 1 alters both.
const QString kActiveUsers = QStringLiteral("SELECT USER_ID, USER_NAME, 0 AS T FROM SYS_USER WHERE (T = 1)");

// Writes through a cursor of its own on the document, which also works in a read-only view because
// read-only limits the user's editing alone. The block is inserted before the text, not after it,
// so the view has no blank first or last paragraph.
void appendColoured(QTextEdit *view, const QString &text, const QColor &colour)
{
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    if (!view->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
}

void scrollToEnd(QTextEdit *view)
{
    view->moveCursor(QTextCursor::End);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

QString timeText() { return zarvo::now().toString(QStringLiteral("hh:mm:ss")); }

} // namespace

QString noMoreRecordsText() { return QStringLiteral("****沒有記錄了****"); }

QString dayHeading(qint64 daysAgo)
{
    switch (daysAgo) {
    case 0: return QStringLiteral("今天");
    case 1: return QStringLiteral("昨天");
    case 2: return QStringLiteral("前天");
    default: return QString::number(daysAgo) + QStringLiteral(" 天前");
    }
}

// Set this before the first chat window is made: the constructor reads MSG_TOP once, while the
// check box's handler looks the path up at each click.
void setChatSettingsFile(const QString &path) { settingsFile() = path; }

// ---- online users ------------------------------------------------------------------------------------

tonlineuser::tonlineuser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onlineuser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("在線用戶"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setGridSize(QSize(110, 64));
    layout->addWidget(m_list);
    auto *refreshButton = new QPushButton(QStringLiteral("刷新 F2"), this);
    refreshButton->setShortcut(QKeySequence(Qt::Key_F2));
    layout->addWidget(refreshButton, 0, Qt::AlignRight);
    connect(refreshButton, &QPushButton::clicked, this, &tonlineuser::refresh);
    // Both kinds of row have the caption "<USER_ID> <USER_NAME>", so the id and name are taken
    // from the text. Qt::UserRole would not do: it holds the leading number for online rows and
    // the user id for the others.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        const QString caption = item->text();
        TDialog_Msg::open(GETCODE(caption), getname(caption));
    });
    resize(420, 320);
}

// Answers nullptr while no window is open, so callers must test the result.
tonlineuser *tonlineuser::instance() { return onlineWindow(); }

// The window exists before the request goes out, because showOnlineUsers drops an answer that
// finds no window. The list is therefore filled later, when the "USER" record arrives, and not on
// return from here.
tonlineuser *openOnlineUsers()
{
    if (!onlineWindow())
        onlineWindow() = new tonlineuser;
    onlineWindow()->show();
    onlineWindow()->raise();
    onlineWindow()->refresh();
    return onlineWindow();
}

void showOnlineUsers(const QString &onlineText)
{
    if (onlineWindow())   // dropped while the window is closed
        onlineWindow()->FillUsers(onlineText);
}

void tonlineuser::refresh()
{
    try {
        // Sends the request and does not wait for an answer; when the send aborts, the list keeps
        // its present rows.
        TCPsend(G_IDTcpClient(), QStringLiteral("GETUSER"));
    } catch (const SilentAbort &) {
    }
}

// Works in two passes: a row for each line of the online text, then the active users of SYS_USER
// not met in the first pass. The line "7 01 Till" gives the caption "01 Till", the stored number 7
// and the mark "01", so user 01 is not listed again as offline. An online user missing from the
// query still gets a row.
void tonlineuser::FillUsers(const QString &onlineText)
{
    Dataset users;
    opensql(users, QStringLiteral("100"), kActiveUsers);
    m_list->clear();
    const QIcon online = style()->standardIcon(QStyle::SP_DialogYesButton);
    const QIcon offline = style()->standardIcon(QStyle::SP_DialogNoButton);
    QStringList marked;
    for (const QString &line : onlineText.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        const QString name = getname(line);   // "<USER_ID> <USER_NAME>"
        auto *item = new QListWidgetItem(online, name, m_list);
        item->setData(Qt::UserRole, GETCODE(line));
        item->setData(Qt::UserRole + 1, 0);
        // Ids are compared in upper case on both sides, so "a1" online and "A1" in SYS_USER count
        // as one user.
        marked << GETCODE(name).toUpper();
    }
    for (int r = 0; r < users.rowCount(); ++r) {
        const QString id = users.value(r, QStringLiteral("USER_ID")).toString().trimmed();
        if (marked.contains(id.toUpper()))
            continue;
        auto *item = new QListWidgetItem(offline, id + QLatin1Char(' ')
                                                      + users.value(r, QStringLiteral("USER_NAME")).toString(),
                                         m_list);
        item->setData(Qt::UserRole, id);
        item->setData(Qt::UserRole + 1, 1);
    }
    m_list->viewport()->update();
}

// ---- chat window -----------------------------------------------------------------------------------------

TDialog_Msg::TDialog_Msg(const QString &peerId, const QString &peerName, QWidget *parent)
    : QWidget(parent, Qt::Window), m_peerId(peerId), m_peerName(peerName)
{
    // The object name is the key by which find recognises the window; the two must build it alike,
    // or open would make a second window for the same peer.
    setObjectName(QStringLiteral("msg") + peerId);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("與<") + peerName + QStringLiteral(">對話中"));
    auto *outer = new QVBoxLayout(this);
    // All chat controls sit in m_main and the selection panel is its sibling, so groupSend can
    // disable the whole chat with one call while the panel stays usable.
    m_main = new QWidget(this);
    auto *layout = new QVBoxLayout(m_main);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTextEdit(m_main);
    m_view->setReadOnly(true);
    layout->addWidget(m_view, 3);
    auto *tools = new QHBoxLayout;
    auto *history = new QPushButton(QStringLiteral(" 消息記錄"), m_main);
    m_top = new QCheckBox(QStringLiteral("窗口總在最前(使用手寫版請勾選)"), m_main);
    tools->addWidget(history);
    tools->addWidget(m_top);
    tools->addStretch();
    layout->addLayout(tools);
    m_input = new QTextEdit(m_main);
    m_input->setAcceptRichText(false);
    layout->addWidget(m_input, 1);
    m_hint = new QLabel(m_main);
    m_hint->setStyleSheet(QStringLiteral("color: red"));
    auto *buttons = new QHBoxLayout;
    auto *group = new QPushButton(QStringLiteral("群發 F4"), m_main);
    group->setShortcut(QKeySequence(Qt::Key_F4));
    auto *ok = new QPushButton(QStringLiteral("確定"), m_main);
    auto *cancel = new QPushButton(QStringLiteral("取消"), m_main);
    buttons->addWidget(m_hint, 1);
    buttons->addWidget(group);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    outer->addWidget(m_main);

    m_panel = new QWidget(this);
    auto *panel = new QVBoxLayout(m_panel);
    panel->addWidget(new QLabel(QStringLiteral("請勾選群發的用戶"), m_panel));
    m_users = new QTableWidget(0, 3, m_panel);
    m_users->setHorizontalHeaderLabels({QStringLiteral("選擇"), QStringLiteral("用戶編號"), QStringLiteral("用戶名稱")});
    m_users->verticalHeader()->hide();
    m_users->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panel->addWidget(m_users);
    auto *panelButtons = new QHBoxLayout;
    auto *panelOk = new QPushButton(QStringLiteral("確定"), m_panel);
    auto *panelCancel = new QPushButton(QStringLiteral("取消"), m_panel);
    panelButtons->addStretch();
    panelButtons->addWidget(panelOk);
    panelButtons->addWidget(panelCancel);
    panel->addLayout(panelButtons);
    m_panel->hide();
    outer->addWidget(m_panel);

    bool top = false;
    if (!settingsFile().isEmpty())
        top = IniFile(settingsFile()).readBool(QStringLiteral("SYS"), QStringLiteral("MSG_TOP"), false);
    m_top->setChecked(top);
    // Done before the window is first shown, since changing a window flag hides a widget that is
    // already visible.
    if (top)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    connect(m_top, &QCheckBox::clicked, this, [](bool on) {
        if (!settingsFile().isEmpty())
            IniFile(settingsFile()).writeBool(QStringLiteral("SYS"), QStringLiteral("MSG_TOP"), on);
    });
    // The history window gets no parent, so it outlives this chat window and frees itself on
    // closing. Each click opens another one.
    connect(history, &QPushButton::clicked, this, [this] {
        auto *red = new TDialog_MsgRed(m_peerId, m_peerName);
        red->show();
    });
    // The hint of groupSend lasts until the input changes; the clear() in appendOwn removes it as
    // well.
    connect(m_input, &QTextEdit::textChanged, m_hint, [this] { m_hint->clear(); });
    connect(ok, &QPushButton::clicked, this, &TDialog_Msg::send);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(group, &QPushButton::clicked, this, &TDialog_Msg::groupSend);
    connect(panelOk, &QPushButton::clicked, this, &TDialog_Msg::groupSendOk);
    connect(panelCancel, &QPushButton::clicked, this, &TDialog_Msg::groupSendCancel);
    resize(480, 420);
}

// The match is exact, including case and blanks, so ids should arrive trimmed, as
// showReceivedMessage passes them. Answers nullptr when no window fits.
TDialog_Msg *TDialog_Msg::find(const QString &peerId)
{
    const QString name = QStringLiteral("msg") + peerId;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *chat = qobject_cast<TDialog_Msg *>(w); chat && chat->objectName() == name)
            return chat;
    return nullptr;
}

// The name counts just when a window is made; one that is already open keeps its title and its
// peer name.
TDialog_Msg *TDialog_Msg::open(const QString &peerId, const QString &peerName)
{
    TDialog_Msg *chat = find(peerId);
    if (!chat)
        chat = new TDialog_Msg(peerId, peerName);
    chat->show();
    chat->raise();
    chat->activateWindow();
    return chat;
}

// The order of the fields is the one showReceivedMessage reads: 0 "MSG", 1 receiver, 2 sender, 3
// "name hh:mm:ss", 4 text. Change both together. A SilentAbort passes through to the caller, which
// must then leave out appendOwn.
void TDialog_Msg::sendTo(const QString &userId, const QString &text)
{
    TCPsend(G_IDTcpClient(), QStringLiteral("MSG"), userId, G_UserId(),
            QString(G_UserName()) + QLatin1Char(' ') + timeText(), text);
}

// Called after a successful send, as clearing the input discards the user's only copy of the text.
void TDialog_Msg::appendOwn(const QString &text)
{
    appendColoured(m_view, QString(G_UserName()) + QLatin1Char(' ') + timeText() + QLatin1Char('\n') + text, Qt::black);
    m_input->clear();
    scrollToEnd(m_view);
    m_input->setFocus();
}

void TDialog_Msg::send()
{
    // Trimming serves the test for blank text alone; the message goes out with its blanks and line
    // breaks as typed.
    const QString text = m_input->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    try {
        sendTo(m_peerId, text);
    } catch (const SilentAbort &) {
        return;   // the channel was reset; the text stays in the input
    }
    appendOwn(text);
}

void TDialog_Msg::groupSend()
{
    if (m_input->toPlainText().trimmed().isEmpty()) {
        m_hint->setText(QStringLiteral("請先編寫將要發送的消息!"));
        m_input->setFocus();
        return;
    }
    // Queried afresh at each opening, so new users appear and earlier ticks are gone.
    Dataset users;
    opensql(users, QStringLiteral("100"), kActiveUsers);
    m_users->setRowCount(users.rowCount());
    for (int r = 0; r < users.rowCount(); ++r) {
        auto *tick = new QTableWidgetItem;
        // The user can tick the box although the table forbids editing, because ticking needs just
        // the checkable and enabled flags.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        m_users->setItem(r, 0, tick);
        m_users->setItem(r, 1, new QTableWidgetItem(users.value(r, QStringLiteral("USER_ID")).toString().trimmed()));
        m_users->setItem(r, 2, new QTableWidgetItem(users.value(r, QStringLiteral("USER_NAME")).toString()));
    }
    m_panel->show();
    // With the chat disabled the input cannot be edited, so the text tested above is still not
    // blank when groupSendOk reads it.
    m_main->setEnabled(false);
}

void TDialog_Msg::groupSendCancel()
{
    m_panel->hide();
    m_main->setEnabled(true);
}

void TDialog_Msg::groupSendOk()
{
    // Comes first because the chat must be enabled again before appendOwn can give the input the
    // focus. It hides the panel but leaves the rows and ticks for the loop below.
    groupSendCancel();
    const QString text = m_input->toPlainText();
    try {
        // The peer's own row is passed over and the peer is served after the loop, so it gets the
        // message once, ticked or not. With peer 01 and ticks on 01, 11 and 12, the order is 11,
        // 12, 01.
        for (int r = 0; r < m_users->rowCount(); ++r) {
            const QString id = m_users->item(r, 1)->text();
            if (m_users->item(r, 0)->checkState() == Qt::Checked
                && id.compare(m_peerId.trimmed(), Qt::CaseInsensitive) != 0)
                sendTo(id, text);
        }
        sendTo(m_peerId, text);
    } catch (const SilentAbort &) {
        return;
    }
    appendOwn(text);
}

// Leaves the input alone, so a reply being typed survives an incoming message.
void TDialog_Msg::appendReceived(const QString &header, const QString &text)
{
    appendColoured(m_view, header + QLatin1Char('\n') + text, Qt::blue);
    scrollToEnd(m_view);
}

// QStringList::value gives an empty string for a missing index, so a short record cannot fail
// here, and one without a sender is dropped. Field 3 is "name hh:mm:ss": whole it heads the
// message, and its first part names a newly opened window.
void showReceivedMessage(const QStringList &fields)
{
    const QString sender = fields.value(2).trimmed();
    if (sender.isEmpty())
        return;
    TDialog_Msg *chat = TDialog_Msg::open(sender, GETCODE(fields.value(3)));
    chat->appendReceived(fields.value(3), fields.value(4));
    chat->input()->setFocus();
    QApplication::alert(chat);
}

// ---- history ----------------------------------------------------------------------------------------------

TDialog_MsgRed::TDialog_MsgRed(const QString &peerId, const QString &peerName, QWidget *parent)
    : QWidget(parent, Qt::Window), m_peerId(peerId), m_peerName(peerName)
{
    setObjectName(QStringLiteral("msgred") + peerId);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("信息記錄"));
    auto *layout = new QVBoxLayout(this);
    m_view = new QTextEdit(this);
    m_view->setReadOnly(true);
    layout->addWidget(m_view);
    auto *bar = new QHBoxLayout;
    m_size = new QComboBox(this);
    m_size->addItems({QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")});
    auto *olderButton = new QPushButton(QStringLiteral(" 上一頁"), this);
    auto *newerButton = new QPushButton(QStringLiteral("下一頁 "), this);
    bar->addWidget(m_size);
    bar->addStretch();
    bar->addWidget(olderButton);
    bar->addWidget(newerButton);
    layout->addLayout(bar);
    connect(olderButton, &QPushButton::clicked, this, &TDialog_MsgRed::older);
    connect(newerButton, &QPushButton::clicked, this, &TDialog_MsgRed::newer);
    resize(480, 460);
    // Has to follow the filling of m_size, which LoadPage reads for the row limit. Later changes
    // of the page size take effect at the next page turned.
    LoadPage(peerId, peerName);
    scrollToEnd(m_view);
}

// Pages by id, not by offset, so messages arriving meanwhile do not shift the pages. With ids 1 to
// 120 and size 50 the first page is 71 to 120 and sets the tags 71 and 120; 'B' then asks for
// id<71 and shows 21 to 70, and 'E' from there asks for id>70.
void TDialog_MsgRed::LoadPage(const QString &peerId, const QString &peerName, QChar direction)
{
    const QString n = QString::number(m_size->currentText().toInt());   // 50, 100, 200 or 300 only
    const QString me = quoted(G_UserId());
    const QString peer = quoted(peerId);
    // Takes both directions of the conversation: written by me to the peer, or by the peer to me.
    const QString pair = QStringLiteral("(((USER_ID = ") + me + QStringLiteral(") AND (SEND_ID = ") + peer
                         + QStringLiteral(")) OR ((USER_ID = ") + peer + QStringLiteral(") AND (SEND_ID = ") + me
                         + QStringLiteral(")))");
    QString sql;
    // The newer page can take the first n rows in ascending order. The other pages need the n
    // highest ids below the limit, so the inner query sorts descending and the outer one restores
    // reading order.
    if (direction == QLatin1Char('E'))
        sql = QStringLiteral("SELECT * FROM SYS_MSG WHERE id>") + QString::number(m_newerTag)
              + QStringLiteral("  and  ") + pair + QStringLiteral(" ORDER BY ID LIMIT ") + n;
    else
        sql = QStringLiteral("SELECT * FROM (SELECT * FROM SYS_MSG WHERE ")
              + (direction == QLatin1Char('B') ? QStringLiteral("id<") + QString::number(m_olderTag)
                                                     + QStringLiteral("  and  ")
                                               : QString())
              + pair + QStringLiteral(" order by id DESC LIMIT ") + n + QStringLiteral(") A ORDER BY ID");
    Dataset rows;
    opensql(rows, QStringLiteral("100"), sql);
    // Past either end both tags return to 0, so a following 'E' asks for id>0 and begins with the
    // oldest messages.
    if (rows.isEmpty()) {
        m_olderTag = 0;
        m_newerTag = 0;
        m_view->clear();
        appendColoured(m_view, noMoreRecordsText(), Qt::black);
        return;
    }
    m_view->clear();
    // Relies on both queries ending in ascending ID order: the first row carries the lowest id of
    // the page, the last row the highest.
    m_olderTag = rows.value(0, QStringLiteral("ID")).toLongLong();
    m_newerTag = rows.value(rows.rowCount() - 1, QStringLiteral("ID")).toLongLong();
    const QDate day = zarvo::today();
    // Starts at -1 so that a first message from today, with 0 days, differs and gets its heading.
    qint64 previous = -1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString bdate = rows.value(r, QStringLiteral("BDATE")).toString();
        // Only the first ten characters of BDATE, the yyyy-MM-dd part, are parsed, so the time of
        // day does not affect the count. A message two days old gives 2 and the heading "前天".
        const qint64 days = QDate::fromString(bdate.left(10), Qt::ISODate).daysTo(day);
        if (days != previous)
            appendColoured(m_view, QString(24, QLatin1Char(' ')) + dayHeading(days), Qt::red);
        previous = days;
        const bool fromPeer = rows.value(r, QStringLiteral("USER_ID")).toString().trimmed().compare(
                                  peerId.trimmed(), Qt::CaseInsensitive) == 0;
        const QString text = rows.value(r, QStringLiteral("MSG")).toString();
        if (fromPeer)
            appendColoured(m_view, peerName + QLatin1Char(' ') + bdate + QLatin1Char('\n') + text, Qt::blue);
        else
            appendColoured(m_view, QStringLiteral("我 ") + bdate + QLatin1Char('\n') + text, Qt::black);
    }
}

void closeChatWindows()
{
    // topLevelWidgets returns a list of its own, and delete-on-close defers the deletion to the
    // event loop, so closing windows inside the loop upsets neither the list nor its pointers.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TDialog_Msg *>(w) || qobject_cast<TDialog_MsgRed *>(w) || qobject_cast<tonlineuser *>(w))
            w->close();
}

} // namespace zarvo::shell
