// zarvoc: the back office.
#include "startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return zarvo::shell::runMainBlock(QApplication::arguments());
}
