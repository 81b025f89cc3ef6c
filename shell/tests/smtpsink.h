/*
 * Plays the server side of a mail session far enough for a client to deliver, and keeps what
 * arrives. SinkThread creates the SmtpSink on a worker thread, where incomingConnection greets
 * each client and read answers it line by line. Whether a socket is inside a message body or owes
 * its credentials is kept in dynamic properties on that socket. Finished messages and logins go
 * into lists that the test thread fetches as copies under the mutex.
 */
#pragma once
// A loopback SMTP server for the mail tests: plain greeting, STARTTLS with a self-signed
// certificate, AUTH PLAIN, and the messages it received. Runs on its own thread.

#include <QFile>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace shelltest {

class SmtpSink : public QTcpServer {
public:
    // Both switches are read on the sink's thread without the mutex, so set them before the client
    // connects.
    bool offerTls = true;
    bool refuseRecipient = false;

    explicit SmtpSink(const QString &certFile, const QString &keyFile)
    {
        QFile cert(certFile);
        cert.open(QIODevice::ReadOnly);
        m_cert = QSslCertificate(cert.readAll());
        QFile key(keyFile);
        key.open(QIODevice::ReadOnly);
        m_key = QSslKey(key.readAll(), QSsl::Rsa);
    }

    QStringList messages()
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    QStringList logins()
    {
        QMutexLocker lock(&m_mutex);
        return m_logins;
    }

protected:
    void incomingConnection(qintptr fd) override
    {
        // Replaces QTcpServer's own handling, so nothing is queued for nextPendingConnection.
        // Certificate and key are set now because the handshake may start later on this same
        // socket.
        auto *s = new QSslSocket(this);
        s->setSocketDescriptor(fd);
        s->setLocalCertificate(m_cert);
        s->setPrivateKey(m_key);
        s->setProperty("data", false);
        s->write("220 sink ESMTP\r\n");
        connect(s, &QSslSocket::readyRead, this, [this, s] { read(s); });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
    }

private:
    void read(QSslSocket *s)
    {
        // One readyRead may bring several lines or part of one; an unfinished line stays buffered
        // until its end arrives.
        while (s->canReadLine()) {
            const QByteArray line = s->readLine();
            // Checked before the commands, so a body line reading "QUIT" is stored as text. A line
            // holding only a dot ends the body.
            if (s->property("data").toBool()) {
                if (line == ".\r\n") {
                    s->setProperty("data", false);
                    QMutexLocker lock(&m_mutex);
                    m_messages << QString::fromUtf8(m_current);
                    m_current.clear();
                    s->write("250 queued\r\n");
                } else {
                    m_current += line;
                }
                continue;
            }
            // Upper case serves the comparisons only; credentials are cut from the untouched line,
            // since base64 is case-sensitive.
            const QByteArray word = line.trimmed().toUpper();
            if (word.startsWith("EHLO") || word.startsWith("HELO")) {
                // With TLS on offer, AUTH is announced only once the socket is encrypted, so the
                // client has to send EHLO again after STARTTLS.
                if (!s->isEncrypted() && offerTls)
                    s->write("250-sink\r\n250 STARTTLS\r\n");
                else
                    s->write("250-sink\r\n250 AUTH PLAIN\r\n");
            } else if (word == "STARTTLS") {
                s->write("220 go ahead\r\n");
                // The go-ahead must leave in plain text before the handshake begins.
                s->flush();
                s->startServerEncryption();
            } else if (word == "AUTH PLAIN") {
                s->setProperty("auth", true);
                s->write("334 \r\n");
            } else if (s->property("auth").toBool() || word.startsWith("AUTH PLAIN ")) {
                // The response is either the whole line after a 334 prompt or the rest of "AUTH
                // PLAIN ...", whose prefix with its space is 11 characters long. Whatever it holds
                // is recorded and accepted.
                const QByteArray response = s->property("auth").toBool() ? line.trimmed()
                                                                          : line.trimmed().mid(11);
                s->setProperty("auth", false);
                QMutexLocker lock(&m_mutex);
                m_logins << QString::fromUtf8(QByteArray::fromBase64(response));
                s->write("235 ok\r\n");
            } else if (word.startsWith("MAIL FROM")) {
                s->write("250 ok\r\n");
            } else if (word.startsWith("RCPT TO")) {
                s->write(refuseRecipient ? "550 no such user\r\n" : "250 ok\r\n");
            } else if (word == "DATA") {
                s->setProperty("data", true);
                s->write("354 go\r\n");
            } else if (word == "QUIT") {
                s->write("221 bye\r\n");
                s->disconnectFromHost();
            } else {
                s->write("250 ok\r\n");
            }
        }
    }

    QSslCertificate m_cert;
    QSslKey m_key;
    QMutex m_mutex;
    QStringList m_messages;
    QStringList m_logins;
    QByteArray m_current;
};

// The sink on a thread of its own (the mail component blocks the caller).
class SinkThread {
public:
    SinkThread(const QString &cert, const QString &key)
    {
        // The blocking call below needs a running event loop on the other side; without it the
        // constructor would never return.
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_helper,
            [this, cert, key] {
                // Created on the worker so that the server and its sockets belong to that thread.
                // Port 0 lets the system pick a free one, which port() reports.
                sink = new SmtpSink(cert, key);
                sink->listen(QHostAddress::LocalHost, 0);
            },
            Qt::BlockingQueuedConnection);
    }
    ~SinkThread()
    {
        // Deleted on its own thread, and before quit(), after which a blocking call would find no
        // loop to run it.
        QMetaObject::invokeMethod(&m_helper, [this] { delete sink; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    SmtpSink *sink = nullptr;
    int port() const { return sink->serverPort(); }

private:
    struct Mover {
        Mover(QObject &o, QThread &t) { o.moveToThread(&t); }
    };
    QThread m_thread;
    QObject m_helper;
    // Initialising this member moves m_helper to the thread before the constructor body runs, so
    // it must stay declared after both.
    Mover m_mover{m_helper, m_thread};
};

} // namespace shelltest
