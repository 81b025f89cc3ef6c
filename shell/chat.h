#pragma once
// Chat between the users of a network installation: the online-user list tonlineuser, the chat
// window TDialog_Msg (one per peer, found by its name "msg" + peer id) and the history window
// TDialog_MsgRed. All are top-level windows of their own, freed when closed.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace zarvo::shell {

class tonlineuser : public QWidget {
    Q_OBJECT
public:
    explicit tonlineuser(QWidget *parent = nullptr);
    // Rebuilds the list: the lines "<n> <USER_ID> <USER_NAME>" online (picture 0), then every
    // other active user (picture 1).
    void FillUsers(const QString &onlineText);
    void refresh();   // "GETUSER" on the message channel
    QListWidget *list() const { return m_list; }
    static tonlineuser *instance();

private:
    QListWidget *m_list;
};

class TDialog_Msg : public QWidget {
    Q_OBJECT
public:
    TDialog_Msg(const QString &peerId, const QString &peerName, QWidget *parent = nullptr);
    QString peerId() const { return m_peerId; }
    QString peerName() const { return m_peerName; }
    QTextEdit *conversation() const { return m_view; }
    QTextEdit *input() const { return m_input; }
    QLabel *hint() const { return m_hint; }
    QTableWidget *selection() const { return m_users; }
    QWidget *selectionPanel() const { return m_panel; }

    void send();           // OK
    void groupSend();      // "群發 F4": the selection panel
    void groupSendOk();    // the panel's OK: the ticked users other than the peer, then the peer
    void groupSendCancel();
    void appendReceived(const QString &header, const QString &text);
    // The window of a peer, or nullptr.
    static TDialog_Msg *find(const QString &peerId);
    static TDialog_Msg *open(const QString &peerId, const QString &peerName);

private:
    void appendOwn(const QString &text);
    void sendTo(const QString &userId, const QString &text);
    QString m_peerId;
    QString m_peerName;
    QTextEdit *m_view;
    QTextEdit *m_input;
    QLabel *m_hint;
    QCheckBox *m_top;
    QWidget *m_main;
    QWidget *m_panel;
    QTableWidget *m_users;
};

class TDialog_MsgRed : public QWidget {
    Q_OBJECT
public:
    TDialog_MsgRed(const QString &peerId, const QString &peerName, QWidget *parent = nullptr);
    // Direction: none (the newest page), 'B' older, 'E' newer.
    void LoadPage(const QString &peerId, const QString &peerName, QChar direction = QChar());
    QTextEdit *view() const { return m_view; }
    QComboBox *pageSize() const { return m_size; }
    qint64 olderTag() const { return m_olderTag; }
    qint64 newerTag() const { return m_newerTag; }
    void older() { LoadPage(m_peerId, m_peerName, QLatin1Char('B')); }
    void newer() { LoadPage(m_peerId, m_peerName, QLatin1Char('E')); }

private:
    QString m_peerId;
    QString m_peerName;
    QTextEdit *m_view;
    QComboBox *m_size;
    qint64 m_olderTag = 0;
    qint64 m_newerTag = 0;
};

QString noMoreRecordsText();   // "****沒有記錄了****"
QString dayHeading(qint64 daysAgo);
// The queue handler's "MSG": into the sender's window (opened when there is none), flashed.
void showReceivedMessage(const QStringList &fields);
// "&6 在    線": the one online-user window, with a "GETUSER" request.
tonlineuser *openOnlineUsers();
// The queue handler's "USER": refills the online-user window when it is open.
void showOnlineUsers(const QString &onlineText);
// Log-off and closing: every chat, history and online-user window.
void closeChatWindows();
// Where the stay-on-top choice MSG_TOP is kept (ZARVO.DLL); empty: not kept.
void setChatSettingsFile(const QString &path);

} // namespace zarvo::shell
