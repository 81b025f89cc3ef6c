/*
 * Signs a 200000-byte file with a fresh key pair, then checks that the signature holds for the
 * untouched file and is refused for another public key, an empty signature or key, missing
 * signature and key files, and one changed byte.
 */
#include "updater/updatesign.h"

#include <QFile>
#include <QPair>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo::update;

class TestUpdateSign : public QObject {
    Q_OBJECT

private slots:
    void signedFileVerifiesAndTamperingFails()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("update"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, 'u'));
        f.close();
        const auto [pub, sec] = MakeSigningKeys();
        const QByteArray sig = SignFile(path, sec);
        QCOMPARE(sig.size(), kSignatureBytes);
        QString why;
        QVERIFY2(VerifyFile(path, sig, pub, &why), qPrintable(why));

        const auto [otherPub, otherSec] = MakeSigningKeys();
        Q_UNUSED(otherSec);
        QVERIFY(!VerifyFile(path, sig, otherPub, &why));
        QVERIFY(!VerifyFile(path, QByteArray(), pub, &why));
        QVERIFY(!VerifyFile(path, sig, QByteArray(), &why));
        QVERIFY(!VerifyFileWith(path, tmp.filePath(QStringLiteral("none.sig")),
                                tmp.filePath(QStringLiteral("none.pub")), &why));

        // ReadWrite keeps the contents where WriteOnly alone would truncate them, so just the byte
        // at 123456 turns from 'u' to 'v'. This comes last because the other checks need the file
        // as signed.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(123456);
        f.write("v");
        f.close();
        QVERIFY(!VerifyFile(path, sig, pub, &why));
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateSign)
#include "test_updatesign.moc"
