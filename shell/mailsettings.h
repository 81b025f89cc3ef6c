#pragma once
// Mail of error reports and messages: the MAIL section of ZARVO.DLL and the mail component tmail
// (SMTP through libcurl; TLS is required: "smtps" on port 465, otherwise STARTTLS). Nothing is
// built in: without a server, a sender and a recipient no mail is sent.
//
// [MAIL] Server, Port (25), Account, Password (enciphered, wrapSecret), Sender, Recipient,
//        CaFile (optional: certificates trusted besides the system's).

#include <QString>
#include <QStringList>

namespace zarvo::shell {

// Secrets of ZARVO.DLL are kept enciphered with the string cipher under the settings key; this
// keeps them from being read at a glance, it is no protection against someone with the file.
QString wrapSecret(const QString &plain);
QString unwrapSecret(const QString &stored);

struct MailSettings {
    QString server;
    int port = 25;
    QString account;
    QString password;
    QString sender;
    QString recipient;
    QString caFile;
    bool isComplete() const
    {
        return !server.trimmed().isEmpty() && !sender.trimmed().isEmpty()
               && !recipient.trimmed().isEmpty();
    }
};

MailSettings loadMailSettings(const QString &settingsPath);

class tmail {
public:
    MailSettings settings;
    QString subject;
    QString body;
    QStringList attachments;

    // Sends the mail; false with errorText on failure.
    bool Send();
    QString errorText;
};

} // namespace zarvo::shell
