/*
 * Turns start arguments and server texts into plain structs, without looking up a host or opening
 * a connection.
 */
#include "commandline.h"

namespace zarvo::shell {

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    for (int i = 1; i <= 4 && i < arguments.size(); ++i) {
        const QString arg = arguments.at(i).toUpper().trimmed();
        if (arg.contains(QLatin1String("-IP=")))
            result.server = arg.mid(4);
        if (arg.contains(QLatin1String("-NET=")) && arg.size() > 5) {
            // Other characters leave net unset, which differs from false: "-NET=0" gives false,
            // "-NET=X" no value.
            if (arg.at(5) == QLatin1Char('0'))
                result.net = false;
            else if (arg.at(5) == QLatin1Char('1'))
                result.net = true;
        }
        if (arg.contains(QLatin1String("-DB=")))
            result.dbName = arg.mid(4);
        if (arg.contains(QLatin1String("-CAPTION=")))
            result.caption = arg.mid(9);
    }
    return result;
}

namespace {

// The whole rest after the first comma must be a number from 101 to 65535. "host,2000" gives 2000;
// "host,1" gives none, so the single-machine mark is not taken for a port.
std::optional<int> portOf(const QString &text)
{
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    bool ok = false;
    const int port = text.mid(comma + 1).trimmed().toInt(&ok);
    if (!ok || port <= 100 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

ServerTarget parseServerBox(const QString &text)
{
    ServerTarget target;
    const QString trimmed = text.trimmed();
    target.singleMachine = trimmed.endsWith(QLatin1String(",1"));
    target.host = trimmed.section(QLatin1Char(','), 0, 0).trimmed();
    target.port = portOf(trimmed);
    return target;
}

ServerTarget parseCommandLineServer(const QString &text)
{
    ServerTarget target = parseServerBox(text);
    target.singleMachine = false;
    // The comma alone decides, even when portOf refused the number behind it.
    if (text.contains(QLatin1Char(',')))
        target.resolve = false;
    return target;
}

} // namespace zarvo::shell
