#pragma once
// The shell's command line ("-IP=", "-NET=", "-DB=", "-CAPTION=") and the server box of the
// log-in dialog ("host", "host,port", anything ending with ",1").

#include <QString>
#include <QStringList>

#include <optional>

namespace zarvo::shell {

struct CommandLine {
    QString server;             // "-IP=": "" when not given
    std::optional<bool> net;    // "-NET=": true single-machine ("1"), false network ("0")
    QString dbName;             // "-DB="
    QString caption;            // "-CAPTION="
};

// Arguments 1 to 4 (argument 0 is the program), each upper-cased and trimmed.
CommandLine parseCommandLine(const QStringList &arguments);

// Where a network log-in goes.
struct ServerTarget {
    bool singleMachine = false;   // the text ends with ",1"
    QString host;                 // host part (before the first ",")
    std::optional<int> port;      // a port above 100
    bool resolve = true;          // resolve the host through getserver
};

// The server box: the host is resolved; a port after "," above 100 replaces the data port.
ServerTarget parseServerBox(const QString &text);
// A host from the command line: a port after "," is read first and leaves the host unresolved.
ServerTarget parseCommandLineServer(const QString &text);

} // namespace zarvo::shell
