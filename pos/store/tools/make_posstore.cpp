// Build step: makes the clean local store ZARVOZBACK and a first ZARVOZ in the given folder from
// the numbered local-store scripts.
#include "pos/store/localstore.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zarvo_make_posstore <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(QStringLiteral("."));
    const QString clean = dir.filePath(QLatin1String(zarvo::pos::kCleanStoreFile));
    const QString store = dir.filePath(QLatin1String(zarvo::pos::kStoreFile));
    QString error;
    if (!zarvo::pos::LocalStore::removeStore(clean, &error)
        || !zarvo::pos::LocalStore::create(clean, &error)
        || !zarvo::pos::LocalStore::copyStore(clean, store, &error)) {
        std::fprintf(stderr, "zarvo_make_posstore: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
